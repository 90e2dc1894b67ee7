/*
 * Builds small screens on a 1920 x 1080 canvas, runs a frame and compares what the layout check
 * reports with the kinds expected. The table-driven test puts up one screen after another and
 * removes each before the next, while the other tests follow dialogs, text measuring, dropdowns,
 * scrolling, button shades, the safe area and sibling order. Touches are fed in by hand, with
 * frames stepped between press and release so that the widgets see both. Positions count from the
 * middle of the parent unless a test gives other anchors.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/render/Screen.h"
#include "engine/ui/DialogDimmer.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/SafeAreaInset.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTestCanvas.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// The Button goes on the same object as the image, so the image is what the pointer hits and what
// gets shaded. Later siblings are drawn over earlier ones, so the order of calls decides which
// button lies on top.
Button& MakeButton(SceneObject& parent, const std::string& name, Vector2 pos, Vector2 size) {
    auto& image = uitest::MakeImage(parent, name, pos, size);
    return image.sceneObject().AddComponent<Button>();
}

class LayoutCheckTest : public testing_support::EngineFixture {
protected:
    Canvas* canvas = nullptr;
    // The resolution is set before the canvas is made, since the numbers in the tests assume a
    // screen whose middle is at (960, 540) and whose edges are 960 and 540 away from it.
    void SetUp() override {
        EngineFixture::SetUp();
        Screen::SetResolution(1920, 1080);
        canvas = &uitest::MakeCanvas();
    }
    SceneObject& root() { return canvas->sceneObject(); }
    // Reduces findings to short words in the order they were reported. Nothing is merged or
    // sorted: two findings of one kind give two entries, and an expected list must match in order
    // and in number.
    static std::vector<std::string> Kinds(const std::vector<LayoutFinding>& found) {
        std::vector<std::string> out;
        for (const auto& f : found) {
            switch (f.kind) {
                case LayoutFinding::Kind::Overlap: out.push_back("overlap"); break;
                case LayoutFinding::Kind::Covered: out.push_back("covered"); break;
                case LayoutFinding::Kind::TextOverflow: out.push_back("text"); break;
                case LayoutFinding::Kind::OutsideScreen: out.push_back("outside"); break;
                case LayoutFinding::Kind::State: out.push_back("state"); break;
            }
        }
        return out;
    }
    // The frame comes first so that the check sees the screen after its components have reacted to
    // what the test just changed. Calling it therefore also moves the scene on by a frame.
    std::vector<std::string> Check() {
        Step();
        return Kinds(CheckLayout(FontMetrics::Default()));
    }
};

// Each case builds a screen on the canvas and names what the check must find there.
struct Case {
    const char* what;
    // Receives a fresh, empty screen object and puts everything under it, so that removing that
    // object clears the whole case.
    std::function<void(SceneObject&)> build;
    // An empty list means that the check must stay silent, which guards against false alarms.
    std::vector<std::string> found;
};

TEST_F(LayoutCheckTest, finds_overlaps_covered_controls_and_things_off_the_screen_but_not_what_is_meant) {
    const std::vector<Case> cases = {
        {"two buttons side by side", [](SceneObject& r) {
             MakeButton(r, "A", {-200, 0}, {200, 80});
             MakeButton(r, "B", {200, 0}, {200, 80});
         }, {}},
        {"two buttons overlapping at their edges", [](SceneObject& r) {
             // A spans -190 to 10 and B spans -10 to 190, so they share a strip 20 wide. Neither
             // middle is under the other button, which makes this an overlap and not a covered
             // control.
             MakeButton(r, "A", {-90, 0}, {200, 80});
             MakeButton(r, "B", {90, 0}, {200, 80});
         }, {"overlap"}},
        {"a badge button on its button", [](SceneObject& r) {
             auto& big = MakeButton(r, "Big", {0, 0}, {200, 80});
             // The badge spans 70 to 110 and so sticks out past the big button's edge at 100. As a
             // child of that button it is taken as meant to be there.
             MakeButton(big.sceneObject(), "Badge", {90, 30}, {40, 40});
         }, {}},
        {"a button hidden under another at its middle", [](SceneObject& r) {
             MakeButton(r, "Under", {0, 0}, {200, 80});
             // Over spans -80 to 120 and so lies on the middle of Under at 0, the point that makes
             // the finding "covered" instead of "overlap".
             MakeButton(r, "Over", {20, 0}, {200, 80});
         }, {"covered"}},
        {"buttons behind a dimmer that covers the screen", [](SceneObject& r) {
             // These two would be reported on their own, as in the case before. Behind the
             // full-screen dimmer they are out of play, and Close, a child of the dimmer, is the
             // control that remains.
             MakeButton(r, "Under", {0, 0}, {200, 80});
             MakeButton(r, "Beside", {20, 0}, {200, 80});
             auto& dim = uitest::MakeRect(r, "Dimmer", {0.5f, 0.5f}, {}, {1920, 1080});
             dim.sceneObject().AddComponent<Image>().color = {0, 0, 0, 0.6f};
             MakeButton(dim.sceneObject(), "Close", {0, 300}, {80, 80});
         }, {}},
        {"a picture that lets the pointer through drawn over a button's edge", [](SceneObject& r) {
             MakeButton(r, "Tab", {0, 0}, {200, 80});
             // The card reaches from -100 to -20 and the tab from -40 to 40, so the card hides the
             // tab's lowest 20 units. Clicks still pass through it, so this finding is about what
             // is seen, not about what is hit.
             auto& card = uitest::MakeImage(r, "Card", {0, -60}, {300, 80});
             card.raycastTarget = false;
         }, {"covered"}},
        {"a marker on a map button", [](SceneObject& r) {
             MakeButton(r, "Map", {0, 0}, {400, 400});
             // The marker lies wholly inside the map button and hides only a small piece of it,
             // unlike the card above, which crosses its button's edge.
             uitest::MakeImage(r, "Marker", {50, 50}, {20, 20}).raycastTarget = false;
         }, {}},
        {"a price drawn under its coin picture", [](SceneObject& r) {
             auto& price = uitest::MakeRect(r, "Price", {0.5f, 0.5f}, {}, {120, 40});
             auto& text = price.sceneObject().AddComponent<Text>();
             text.text = "800";
             text.fontSize = 28;
             text.alignment = TextAnchor::MiddleCenter;
             uitest::MakeImage(r, "Coin", {0, 0}, {30, 30}).raycastTarget = false;
         }, {"covered"}},
        {"a price beside its coin picture", [](SceneObject& r) {
             auto& price = uitest::MakeRect(r, "Price", {0.5f, 0.5f}, {}, {120, 40});
             auto& text = price.sceneObject().AddComponent<Text>();
             text.text = "800";
             text.fontSize = 28;
             text.alignment = TextAnchor::MiddleCenter;
             // The coin spans -65 to -35 and still cuts into the label's rectangle, which begins
             // at -60. No finding is expected, because the centred digits are narrower than that
             // rectangle and do not reach the coin.
             uitest::MakeImage(r, "Coin", {-50, 0}, {30, 30}).raycastTarget = false;
         }, {}},
        {"two labels written into each other", [](SceneObject& r) {
             // The labels are only 12 units apart at a font size of 28, so their letters run into
             // each other.
             for (float y : {0.0f, 12.0f}) {
                 auto& rect = uitest::MakeRect(r, "Label", {0.5f, 0.5f}, {0, y}, {300, 40});
                 auto& text = rect.sceneObject().AddComponent<Text>();
                 text.text = "Your animal";
                 text.fontSize = 28;
                 text.alignment = TextAnchor::MiddleCenter;
             }
         }, {"overlap"}},
        {"a button past the right edge", [](SceneObject& r) {
             // The right edge lies at 930 + 100 = 1030, which is 70 past the screen's edge at 960.
             MakeButton(r, "Far", {930, 0}, {200, 80});
         }, {"outside"}},
        {"a background larger than the screen", [](SceneObject& r) {
             uitest::MakeImage(r, "Backdrop", {}, {2400, 1400});
         }, {}},
        {"rows of a scroll view outside its masked viewport", [](SceneObject& r) {
             auto& view = uitest::MakeImage(r, "View", {}, {400, 200});
             view.sceneObject().AddComponent<RectMask2D>();
             // The view reaches from -100 to 100. Rows 0 and 1, at 50 and -50, fit inside, while
             // rows 2 to 5 lie wholly below it and are cut away by the mask.
             for (int i = 0; i < 6; ++i)
                 MakeButton(view.sceneObject(), "Row" + std::to_string(i), {0, 50 - 100.0f * static_cast<float>(i)}, {380, 90});
         }, {}},
        {"two toggles that look the same on and off", [](SceneObject& r) {
             // Neither toggle is given a graphic, so nothing drawn tells on from off, and each of
             // the two earns a finding of its own.
             uitest::MakeImage(r, "Male", {-150, 0}, {200, 80}).sceneObject().AddComponent<Toggle>();
             uitest::MakeImage(r, "Female", {150, 0}, {200, 80}).sceneObject().AddComponent<Toggle>().SetIsOnWithoutNotify(false);
         }, {"state", "state"}},
        {"a toggle whose mark shows it on", [](SceneObject& r) {
             auto& back = uitest::MakeImage(r, "Male", {}, {200, 80});
             auto& mark = uitest::MakeImage(back.sceneObject(), "Chosen", {}, {200, 80});
             mark.raycastTarget = false;
             back.sceneObject().AddComponent<Toggle>().graphic = mark;
         }, {}},
        {"a progress bar drawn full at 0 of 2", [](SceneObject& r) {
             auto& track = uitest::MakeImage(r, "Progress", {}, {400, 20});
             auto& fill = uitest::MakeRect(track.sceneObject(), "Fill", {0, 0}, {}, {0, 0});
             auto& slider = track.sceneObject().AddComponent<Slider>();
             slider.setInteractable(false);
             slider.fillRect = fill;
             slider.setMaxValue(2);
             // This has to come last: it stretches the fill over the whole track whatever the
             // slider did to it before, so the picture says full while the value is still 0.
             fill.setAnchorMax({1, 1});  // as built, and never moved since
         }, {"state"}},
        {"a health bar that fills round its centre, and one along its length", [](SceneObject& r) {
             // The bars stand at 100 and -100 and are 30 high, so they do not touch. The single
             // finding expected thus concerns how one of them fills, not where they are.
             for (auto [name, method] : {std::pair{"Radial", Image::FillMethod::Radial360}, std::pair{"Along", Image::FillMethod::Horizontal}}) {
                 auto& bar = uitest::MakeImage(r, name, {0, method == Image::FillMethod::Horizontal ? 100.0f : -100.0f}, {400, 30});
                 bar.type = Image::Type::Filled;
                 bar.fillMethod = method;
                 bar.setFillAmount(0.3f);
             }
         }, {"state"}},
        {"a progress bar at 1 of 2", [](SceneObject& r) {
             auto& track = uitest::MakeImage(r, "Progress", {}, {400, 20});
             auto& fill = uitest::MakeRect(track.sceneObject(), "Fill", {0, 0}, {}, {0, 0});
             fill.setAnchorMax({1, 1});
             auto& slider = track.sceneObject().AddComponent<Slider>();
             slider.setInteractable(false);
             slider.fillRect = fill;
             slider.setMaxValue(2);
             // Here the full anchors are set before the slider is added, and the change of value
             // then moves the fill to match 1 of 2.
             slider.setValue(1);
         }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& screen = SceneObject::Create("Screen", &root());
        screen.AddComponent<UiRect>();
        c.build(screen);
        // An expectation that does not stop the test, so the screen below is still removed and the
        // remaining cases still run.
        EXPECT_EQ(Check(), c.found);
        DestroyImmediate(screen);
    }
}

// A menu row on a canvas drawn over the game's canvas (the bag and shop buttons) stays in play over the
// game's open dialog unless it steps aside while that dialog is open.
TEST_F(LayoutCheckTest, a_row_of_a_canvas_drawn_over_another_canvas_steps_aside_for_its_open_dialog) {
    // The dimmed panel fills the game's canvas and stands for an open dialog with one button of
    // its own.
    auto& dim = uitest::MakeImage(root(), "ExitPanel", {}, {1920, 1080});
    dim.color = {0, 0, 0, 0.6f};
    dim.sceneObject().AddComponent<DialogDimmer>();
    MakeButton(dim.sceneObject(), "Leave", {0, 0}, {300, 90});
    auto& upper = uitest::MakeCanvas("ItemCanvas", 5);
    // Anchored to the top right corner, the row is far from the Leave button in the middle. The
    // finding is about the row staying in play over the dialog, not about two buttons touching.
    auto& row = uitest::MakeRect(upper.sceneObject(), "ItemMenu", {1, 1}, {-200, -60}, {300, 90}).sceneObject();
    MakeButton(row, "Bag", {}, {180, 80});
    EXPECT_EQ(Check(), (std::vector<std::string>{"covered"}));

    // The component sits on the upper canvas and not on the row it switches off, so it can stay
    // active to bring the row back once the dialog has closed.
    upper.sceneObject().AddComponent<HideUnderDialogs>().target = row;
    EXPECT_EQ(Check(), std::vector<std::string>{});
    EXPECT_FALSE(row.activeSelf());
    // Its own canvas's dialogs leave it in play (it opens and closes them).
    dim.sceneObject().SetActive(false);
    auto& bag = uitest::MakeImage(upper.sceneObject(), "BagPanel", {}, {1920, 1080});
    bag.color = {0, 0, 0, 0.6f};
    bag.sceneObject().AddComponent<DialogDimmer>();
    // The panel was created after the row and would be drawn over it, so the row is moved to the
    // end to lie on top. The check then runs the frame in which the row becomes active again.
    row.SetAsLastSibling();
    EXPECT_EQ(Check(), std::vector<std::string>{});
    EXPECT_TRUE(row.activeSelf());
}

TEST_F(LayoutCheckTest, measures_texts_with_the_window_font_in_both_scripts) {
    // Without a font there is nothing to measure with, so the test is skipped instead of failing.
    if (!FontMetrics::Default()) GTEST_SKIP() << "no font on this machine";
    struct TextCase {
        const char* text;
        Vector2 size;
        int fontSize;
        bool overflows;
    };
    // The long word must be reported although its box is tall, because it is too wide for 120. The
    // long Chinese line has 20 characters, about 560 units at size 28, so it fits neither on one
    // line of 200 nor, wrapped to three, into a height of 40. The empty text passes even in a box
    // lower than one line.
    const TextCase cases[] = {
        {"Play", {200, 60}, 28, false},
        {"A long caption that wraps onto more lines than fit", {200, 40}, 28, true},
        {"Unbreakablewordwiderthanitsbox", {120, 200}, 28, true},
        {"每日奖励", {200, 60}, 28, false},
        {"每日奖励每日奖励每日奖励每日奖励每日奖励", {200, 40}, 28, true},
        {"", {10, 10}, 28, false},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        auto& rect = uitest::MakeRect(root(), "Label", {0.5f, 0.5f}, {}, c.size);
        auto& text = rect.sceneObject().AddComponent<Text>();
        text.text = c.text;
        text.fontSize = c.fontSize;
        EXPECT_EQ(Check(), c.overflows ? std::vector<std::string>{"text"} : std::vector<std::string>{});
        // All labels stand in the same place, so one left behind would overlap the next and add a
        // finding.
        DestroyImmediate(rect.sceneObject());
    }
}

TEST_F(LayoutCheckTest, a_wrapped_text_measures_as_its_lines_at_the_canvas_scale) {
    const FontMetrics* font = FontMetrics::Default();
    if (!font) GTEST_SKIP() << "no font on this machine";
    auto& rect = uitest::MakeRect(root(), "Label", {0.5f, 0.5f}, {}, {300, 100});
    auto& text = rect.sceneObject().AddComponent<Text>();
    text.fontSize = 30;
    text.text = "one\ntwo\nthree";
    // The words are far narrower than 300, so the three lines come from the line breaks in the
    // text and not from wrapping.
    const Vector2 three = MeasureText(text, 300, MeasureWith(*font, 1));
    EXPECT_NEAR(three.y, 3 * font->lineHeight(30), 0.01f);
    EXPECT_LE(three.x, 300);
    // At half the pixels the glyphs round to other sizes, but the lines stay three.
    const Vector2 half = MeasureText(text, 300, MeasureWith(*font, 0.5f));
    // The result is in canvas units: size 30 at a scale of 0.5 is measured at 15 pixels, and the
    // height is divided by 0.5 to get back.
    EXPECT_NEAR(half.y, 3 * font->lineHeight(15) / 0.5f, 0.01f);
}

TEST_F(LayoutCheckTest, the_open_dropdown_list_takes_the_caption_look_and_a_tap_beside_it_closes_it) {
    auto& face = uitest::MakeImage(root(), "Language", {0, 200}, {300, 60});
    face.color = {0.2f, 0.3f, 0.4f, 1};
    auto& dropdown = face.sceneObject().AddComponent<Dropdown>();
    auto& caption = uitest::MakeRect(face.sceneObject(), "Label", {0.5f, 0.5f}, {}, {300, 60});
    dropdown.captionText = caption.sceneObject().AddComponent<Text>();
    dropdown.captionText->fontSize = 28;
    // Yellow has no blue, so the later check for a blue of 0 tells a copied caption colour from
    // plain white.
    dropdown.captionText->color = {1, 1, 0, 1};
    dropdown.AddOptions({"English", "中文"});
    dropdown.Show();
    Step();
    // The item's name holds its index, counted from 0, and its option text, so the second option
    // is Item 1.
    auto* item = FindObject("Canvas/Language/Dropdown List/Item 1: 中文/Item Label");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetComponent<Text>()->fontSize, 28);
    EXPECT_EQ(item->GetComponent<Text>()->color.b, 0);
    // The list over the rows below is by design: the check finds nothing.
    EXPECT_EQ(Check(), std::vector<std::string>{});
    // The face spans 810 to 1110 across and lies around a height of 740, so a touch at (100, 100)
    // is well clear of it.
    InputFeed::BeginTouch(0, {100, 100});
    Step();
    InputFeed::EndTouch(0);
    Step(2);
    EXPECT_FALSE(dropdown.IsExpanded());
}

TEST_F(LayoutCheckTest, a_scripted_tap_scrolls_its_target_into_the_view_first) {
    auto& view = uitest::MakeImage(root(), "View", {}, {400, 200});
    view.sceneObject().AddComponent<RectMask2D>();
    auto& content = uitest::MakeRect(view.sceneObject(), "Content", {0.5f, 1}, {}, {400, 1000});
    // With its pivot and anchor at the top, the content hangs from the view's upper edge. The
    // row's middle is then 750 below that edge, while the view shows only the first 200.
    content.setPivot({0.5f, 1});
    auto& scroll = view.sceneObject().AddComponent<ScrollRect>();
    scroll.content = content;
    scroll.horizontal = false;
    auto& row = uitest::MakeImage(content.sceneObject(), "Row7", {0, -250}, {380, 90});
    Step();
    // The row lies below the view: it is not hit until the view scrolls.
    EXPECT_TRUE(UiEvents::RaycastAll(uitest::CentreOf(row.rectTransform())).empty());
    // Asking for the point is what scrolls the view. The hit test follows without a frame between,
    // so the new position must already count when the call returns.
    const auto point = InputScript::ScreenPointOf(row.sceneObject());
    ASSERT_TRUE(point.has_value());
    const auto hits = UiEvents::RaycastAll(*point);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject->name(), "Row7");
}

TEST_F(LayoutCheckTest, a_button_shows_pressed_and_disabled_states_through_its_graphic) {
    auto& image = uitest::MakeImage(root(), "Go", {}, {200, 80});
    image.color = {0.2f, 0.6f, 0.4f, 1};
    auto& button = image.sceneObject().AddComponent<Button>();
    Step();
    // The shade is read from the drawn vertices, as image.color keeps the colour set here. At rest
    // the two must be exactly equal.
    EXPECT_EQ(image.VertexColors()[0].g, 0.6f);
    InputFeed::BeginTouch(0, {960, 540});
    Step();
    EXPECT_TRUE(button.IsPressed());
    EXPECT_NEAR(image.VertexColors()[0].g, 0.6f * button.pressedShade, 1e-5f);
    InputFeed::EndTouch(0);
    Step(2);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(image.VertexColors()[0].g, 0.6f);
    // A later press elsewhere does not light it again.
    InputFeed::BeginTouch(0, {100, 100});
    Step();
    EXPECT_FALSE(button.IsPressed());
    InputFeed::EndTouch(0);
    Step(2);
    // Takes effect without another frame. Besides the darker shade, the alpha drops below 1, which
    // sets disabled apart from pressed.
    button.setInteractable(false);
    EXPECT_NEAR(image.VertexColors()[0].g, 0.6f * button.disabledShade, 1e-5f);
    EXPECT_LT(image.VertexColors()[0].a, 1);
}

TEST_F(LayoutCheckTest, edge_anchored_rectangles_keep_inside_the_safe_area) {
    // At this scale the screen measures 960 x 540 canvas units, so distances in pixels must be
    // halved before they are added to a position.
    canvas->setScaleFactor(2);
    auto& corner = uitest::MakeRect(root(), "Card", {0, 1}, {110, -60}, {200, 100});
    corner.sceneObject().AddComponent<SafeAreaInset>();
    auto& middle = uitest::MakeRect(root(), "Window", {0.5f, 0.5f}, {}, {200, 100});
    middle.sceneObject().AddComponent<SafeAreaInset>();
    auto& band = uitest::MakeRect(root(), "Band", {0, 0}, {}, {0, 0});
    band.setAnchorMax({1, 0.2f});
    band.sceneObject().AddComponent<SafeAreaInset>();
    Step();
    // Taken after a frame with the full screen as safe area, so these are the resting places that
    // later shifts are measured from.
    const Vector2 cornerAt = corner.anchoredPosition(), middleAt = middle.anchoredPosition();
    const Vector2 bandMin = band.offsetMin(), bandMax = band.offsetMax();
    // A notch of 100 pixels on each side: 50 canvas units at a scale of 2.
    Screen::SetSafeArea({100, 0, 1720, 1080});
    Step();
    // The card is tied to the left edge and moves in by 50. Its height stays, since the notch
    // takes nothing from top or bottom, and the centred window is tied to no edge at all. The band
    // is tied to both sides and so shrinks from each.
    EXPECT_EQ(corner.anchoredPosition().x, cornerAt.x + 50);
    EXPECT_EQ(corner.anchoredPosition().y, cornerAt.y);
    EXPECT_EQ(middle.anchoredPosition(), middleAt);
    EXPECT_EQ(band.offsetMin().x, bandMin.x + 50);
    EXPECT_EQ(band.offsetMax().x, bandMax.x - 50);
    EXPECT_EQ(Check(), std::vector<std::string>{});
    Screen::SetSafeArea({0, 0, 1920, 1080});
    Step();
    // The exact old place must come back after several frames with the inset, so the shift may not
    // add up from frame to frame.
    EXPECT_EQ(corner.anchoredPosition(), cornerAt);
}

TEST_F(LayoutCheckTest, moving_an_object_last_among_its_siblings_draws_and_hits_it_on_top) {
    auto& first = uitest::MakeImage(root(), "First", {}, {200, 200});
    uitest::MakeImage(root(), "Second", {}, {200, 200});
    // Both images fill the same square, and the front of the hit list is the one drawn on top,
    // here the one created last.
    EXPECT_EQ(UiEvents::RaycastAll({960, 540}).front().gameObject->name(), "Second");
    first.sceneObject().SetAsLastSibling();
    EXPECT_EQ(UiEvents::RaycastAll({960, 540}).front().gameObject->name(), "First");
    // The parent's own list of children has changed too, so drawing, hits and sibling order agree.
    EXPECT_EQ(root().children().back().get(), &first.sceneObject());
}

}  // namespace
