/*
 * Drives the UI with simulated touches, mouse and keys, and checks which object the pointer
 * reaches, which events follow and how the stock controls react. Input is queued through InputFeed
 * and takes effect when Step runs a frame, so a test queues, steps and then checks. Images are
 * placed by their offset from the canvas centre, which lies at screen point (960, 540) with y
 * growing upwards: an offset of (300, -200) is the screen point (1260, 340). Small handler
 * components record events or change the scene in the middle of a press, and the tests compare the
 * exact sequences and counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiTestCanvas.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Writes down the pointer events its object receives.
class EventLog : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // One list for all kinds of event, so a test can compare their order as well as their number.
    // Nothing clears it between steps.
    std::vector<std::string> events;
    void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
    void OnPointerEnter(PointerEventData&) override { events.push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { events.push_back("exit"); }
    void OnBeginDrag(PointerEventData&) override { events.push_back("begin"); }
    void OnDrag(PointerEventData&) override { events.push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
};

class UiEventsTest : public testing_support::EngineFixture {
protected:
    // Not owned here: SetUp points it at the canvas the helper made, and the tests hang their
    // objects under it. gtest builds a new fixture for each test, so the pointer is set afresh
    // each time.
    Canvas* canvas = nullptr;
    void SetUp() override {
        EngineFixture::SetUp();
        canvas = &uitest::MakeCanvas();
    }
    // Press and release fall in separate frames, so the UI sees the touch down before it ends. A
    // further frame runs after the one that handles the release, and callers can check results at
    // once.
    void Tap(Vector2 p, int finger = 0) {
        InputFeed::BeginTouch(finger, p);
        Step();
        InputFeed::EndTouch(finger);
        Step(2);
    }
    // Keeps the order of the hits, front-most first, so comparing names also checks the sorting.
    // It reads through each hit's object, so call it before anything hit is destroyed.
    static std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
        std::vector<std::string> out;
        for (auto& h : hits) out.push_back(h.gameObject->name());
        return out;
    }
};

// Everything here covers the screen centre, so a name missing from the result was skipped for its
// own reason: no raycast target, a blocking group or an inactive object. Among the rest, the
// canvas with the higher order comes first, a later sibling comes before an earlier one, and a
// child before its parent.
TEST_F(UiEventsTest, hit_test_orders_by_canvas_then_hierarchy_and_skips_what_does_not_take_the_pointer) {
    auto& back = uitest::MakeImage(canvas->sceneObject(), "Back", {0, 0}, {400, 400});
    auto& front = uitest::MakeImage(canvas->sceneObject(), "Front", {0, 0}, {100, 100});
    auto& child = uitest::MakeImage(back.sceneObject(), "BackChild", {0, 0}, {50, 50});
    auto& label = uitest::MakeImage(canvas->sceneObject(), "Label", {0, 0}, {100, 100});
    label.raycastTarget = false;
    auto& groupObj = uitest::MakeRect(canvas->sceneObject(), "Group", {0.5f, 0.5f}, {0, 0}, {100, 100});
    groupObj.sceneObject().AddComponent<CanvasGroup>().blocksRaycasts = false;
    uitest::MakeImage(groupObj.sceneObject(), "InBlockedGroup", {0, 0}, {100, 100});
    auto& off = uitest::MakeImage(canvas->sceneObject(), "Inactive", {0, 0}, {100, 100});
    off.sceneObject().SetActive(false);
    auto& popup = uitest::MakeCanvas("Popup", 5);
    uitest::MakeImage(popup.sceneObject(), "PopupImage", {0, 0}, {10, 10});

    EXPECT_EQ(Names(UiEvents::RaycastAll({960, 540})),
              (std::vector<std::string>{"PopupImage", "Front", "BackChild", "Back"}));
    // Only the big one reaches out to x = 1100.
    EXPECT_EQ(Names(UiEvents::RaycastAll({1100, 540})), (std::vector<std::string>{"Back"}));
    // Back is 400 wide and spans x 760 to 1160, so the screen corner lies outside every image and
    // the result is empty rather than an error.
    EXPECT_TRUE(UiEvents::RaycastAll({5, 5}).empty());

    // A group that ignores its parents can take the pointer again.
    auto& inner = uitest::MakeRect(groupObj.sceneObject(), "Inner", {0.5f, 0.5f}, {0, 0}, {100, 100});
    auto& innerGroup = inner.sceneObject().AddComponent<CanvasGroup>();
    innerGroup.ignoreParentGroups = true;
    uitest::MakeImage(inner.sceneObject(), "Rescued", {0, 0}, {20, 20});
    // Index 0 is still PopupImage from the higher canvas. Rescued comes next because Group was
    // added to the main canvas after Front.
    EXPECT_EQ(Names(UiEvents::RaycastAll({960, 540}))[1], "Rescued");
    (void)front;
    (void)child;
}

// Hides its object when pressed, as a panel's close button does.
class HideOnPress : public Behaviour, public IPointerDownHandler {
public:
    // Stays readable after the press, since the object is only made inactive and not destroyed.
    int presses = 0;
    void OnPointerDown(PointerEventData&) override {
        ++presses;
        sceneObject().SetActive(false);
    }
};

TEST_F(UiEventsTest, a_turned_rectangle_is_hit_inside_its_own_shape_and_a_world_canvas_never) {
    // Turned by 45 degrees, a 200 square reaches about 141 px from its centre along each axis, and
    // a point is inside while its two offsets add up to no more than that. (60, 0) is inside; (90,
    // 90) adds up to 180 and is outside, though the unturned square would hold it.
    auto& diamond = uitest::MakeImage(canvas->sceneObject(), "Diamond", {0, 0}, {200, 200});
    diamond.transform().setLocalRotation(Quaternion::Euler(0, 0, 45));
    auto& big = uitest::MakeImage(canvas->sceneObject(), "Scaled", {400, 0}, {100, 100});
    big.transform().setLocalScale({2, 2, 1});
    // The label on this canvas is large enough to lie over both points tried on the diamond, so it
    // would show in those results if a world space canvas took the pointer.
    Canvas& world = uitest::MakeCanvas("World");
    world.renderMode = Canvas::RenderMode::WorldSpace;
    uitest::MakeImage(world.sceneObject(), "Label", {0, 0}, {1000, 1000});
    Step();

    EXPECT_EQ(Names(UiEvents::RaycastAll({960 + 60, 540})), (std::vector<std::string>{"Diamond"}));
    // Inside the square the turned one fills on screen, but past its edge.
    EXPECT_TRUE(UiEvents::RaycastAll({960 + 90, 540 + 90}).empty());
    // Twice its size on screen: 95 pixels out is on it, 105 is not.
    EXPECT_EQ(Names(UiEvents::RaycastAll({960 + 400 + 95, 540})), (std::vector<std::string>{"Scaled"}));
    EXPECT_TRUE(UiEvents::RaycastAll({960 + 400 + 105, 540}).empty());
}

// Both touches begin in the same frame at the same point. The first hides Front while it is being
// handled, so the second needs a fresh hit test: with hits gathered once for the frame, it would
// press Front again and Back would log nothing.
TEST_F(UiEventsTest, a_press_that_hides_an_image_lets_the_next_touch_of_the_frame_reach_behind_it) {
    auto& back = uitest::MakeImage(canvas->sceneObject(), "Back", {0, 0}, {400, 400});
    auto& backLog = back.sceneObject().AddComponent<EventLog>();
    auto& front = uitest::MakeImage(canvas->sceneObject(), "Front", {0, 0}, {100, 100});
    auto& hide = front.sceneObject().AddComponent<HideOnPress>();
    InputFeed::BeginTouch(0, {960, 540});
    InputFeed::BeginTouch(1, {960, 540});
    Step();
    EXPECT_EQ(hide.presses, 1);
    EXPECT_EQ(backLog.events, (std::vector<std::string>{"enter", "down"}));
}

TEST_F(UiEventsTest, a_tap_on_a_button_clicks_it_once_and_a_drag_does_not) {
    auto& img = uitest::MakeImage(canvas->sceneObject(), "Play", {0, 0}, {200, 100});
    auto& button = img.sceneObject().AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    // The label on top does not take the pointer; the hit on the image still reaches the button.
    uitest::MakeImage(img.sceneObject(), "Label", {0, 0}, {200, 100}).raycastTarget = false;

    Tap({960, 540});
    EXPECT_EQ(clicks, 1);
    // The press also selects the button's object.
    EXPECT_EQ(UiEvents::currentSelectedGameObject(), &img.sceneObject());

    // The button spans x 860 to 1060, so the release at 1000 is still over it. What withholds the
    // click is the drag, not leaving the button.
    InputFeed::BeginTouch(1, {960, 540});
    Step();
    InputFeed::MoveTouch(1, {1000, 540});  // 40 px: beyond the drag threshold, still on the button
    Step();
    InputFeed::EndTouch(1);
    Step();
    EXPECT_EQ(clicks, 1);

    // With the mouse: down and up on the button clicks; up elsewhere does not.
    InputFeed::SetMousePosition({960, 540});
    InputFeed::SetMouseButton(0, true);
    Step();
    InputFeed::SetMouseButton(0, false);
    Step();
    EXPECT_EQ(clicks, 2);
    // The press lands on the button, then the move and the release reach the UI in one frame. The
    // release counts where the pointer is by then, at (100, 100), so there is no click.
    InputFeed::SetMouseButton(0, true);
    Step();
    InputFeed::SetMousePosition({100, 100});
    InputFeed::SetMouseButton(0, false);
    Step();
    EXPECT_EQ(clicks, 2);

    button.setInteractable(false);
    Tap({960, 540});
    EXPECT_EQ(clicks, 2);
}

// The button sits away from the screen centre, spanning x 1200 to 1320 and y 310 to 370, so a
// click can only come from the script finding the object by its path and working out its place on
// screen.
TEST_F(UiEventsTest, a_scripted_tap_on_a_named_button_lands_on_its_rectangle) {
    auto& img = uitest::MakeImage(canvas->sceneObject(), "Play", {300, -200}, {120, 60});
    int clicks = 0;
    img.sceneObject().AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
    auto parsed = InputScript::Parse("tap Canvas/Play\n");
    ASSERT_TRUE(parsed.ok());
    auto run = InputScript::Run(parsed.steps);
    // The run advances with the frames, so it is stepped until it reports the end, with a limit of
    // 20 to keep a stuck script from hanging the test. The extra steps after it leave time for the
    // release to be handled.
    StepUntil([&] { return run->finished(); }, 20);
    Step(3);
    EXPECT_EQ(clicks, 1);
    auto point = InputScript::ScreenPointOf(img.sceneObject());
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(*point, Vector2(1260, 340));
}

// Tile has no handlers, so what hits it goes up to the log on Panel. The list expected at the end
// also fixes three rules: the first drag comes in the same frame as the begin, the release comes
// before the end of the drag, and a dragged press gives no click.
TEST_F(UiEventsTest, handlers_get_events_in_order_and_drags_go_to_the_drag_handler_up_the_chain) {
    auto& panel = uitest::MakeImage(canvas->sceneObject(), "Panel", {0, 0}, {600, 600});
    auto& log = panel.sceneObject().AddComponent<EventLog>();
    uitest::MakeImage(panel.sceneObject(), "Tile", {0, 0}, {100, 100});

    InputFeed::BeginTouch(0, {960, 540});
    Step();
    InputFeed::MoveTouch(0, {965, 540});  // within the threshold
    Step();
    // Now 40 px from where the touch began, past the threshold that the 5 px move stayed within.
    InputFeed::MoveTouch(0, {1000, 540});
    Step();
    InputFeed::EndTouch(0);
    Step();
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter", "down", "begin", "drag", "up", "end", "exit"}));
}

// Destroys its own object at once when pressed.
class DestroyOnDown : public Behaviour, public IPointerDownHandler, public IPointerClickHandler {
public:
    // Points at a counter in the test, because the component is gone by the time the count is
    // checked.
    int* clicks = nullptr;
    // The component is destroyed inside its own call, so nothing may touch its members after this,
    // and the event code must not use the object again either.
    void OnPointerDown(PointerEventData&) override { DestroyImmediate(sceneObject()); }
    void OnPointerClick(PointerEventData&) override { ++*clicks; }
};

TEST_F(UiEventsTest, a_pointer_down_handler_that_destroys_its_object_ends_the_press_quietly) {
    int clicks = 0, behindClicks = 0;
    auto& behind = uitest::MakeImage(canvas->sceneObject(), "Behind", {0, 0}, {400, 400});
    behind.sceneObject().AddComponent<Button>().onClick.AddListener([&] { ++behindClicks; });
    auto& top = uitest::MakeImage(canvas->sceneObject(), "Popup", {0, 0}, {200, 200});
    top.sceneObject().AddComponent<DestroyOnDown>().clicks = &clicks;
    // A Ref turns false once its object is destroyed. The plain reference `top` dangles after the
    // tap, so the check goes through this.
    Ref<SceneObject> popup = &top.sceneObject();

    Tap({960, 540});
    EXPECT_FALSE(popup);
    // The press died with its object: the release over the button behind is no click.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(behindClicks, 0);
    // A second tap shows that the dead press left nothing behind: Behind now gets both the press
    // and the release, and clicks once.
    Tap({960, 540});
    EXPECT_EQ(behindClicks, 1);
}

TEST_F(UiEventsTest, pointer_over_ui_is_told_per_touch) {
    // Centred at (200, 200), so it spans 50 to 350 on both axes. The finger ids 3 and 7 show that
    // touches are looked up by id and not by position in a list.
    uitest::MakeImage(canvas->sceneObject(), "Joystick", {-760, -340}, {300, 300});
    InputFeed::BeginTouch(3, {200, 200});   // on the joystick
    InputFeed::BeginTouch(7, {1500, 700});  // on the 3D view
    Step();
    EXPECT_TRUE(UiEvents::IsPointerOverGameObject(3));
    EXPECT_FALSE(UiEvents::IsPointerOverGameObject(7));
    EXPECT_FALSE(UiEvents::IsPointerOverGameObject(9));  // no such touch
    InputFeed::SetMousePosition({200, 200});
    Step();
    EXPECT_TRUE(UiEvents::IsPointerOverGameObject());
}

// Each control gets the same check: a listener records the notices, and the recorded list must
// hold real changes made through the plain setters and nothing else.
TEST_F(UiEventsTest, values_set_from_code_notify_and_the_without_notify_forms_stay_silent) {
    auto& obj = uitest::MakeRect(canvas->sceneObject(), "Controls", {0.5f, 0.5f}, {}, {10, 10}).sceneObject();
    auto& slider = SceneObject::Create("Slider", &obj).AddComponent<Slider>();
    std::vector<float> sliderSeen;
    slider.onValueChanged.AddListener([&](float v) { sliderSeen.push_back(v); });
    slider.setMaxValue(10);
    slider.setValue(12);  // clamped
    slider.setValue(10);  // unchanged: no notice
    slider.SetValueWithoutNotify(3);
    // The value is 3, already whole, so this gives no notice. The 4.6 set next is rounded to 5,
    // which is half of the range 0 to 10.
    slider.setWholeNumbers(true);
    slider.setValue(4.6f);
    EXPECT_EQ(sliderSeen, (std::vector<float>{10, 5}));
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.5f);

    auto& group = obj.AddComponent<ToggleGroup>();
    auto& a = SceneObject::Create("A", &obj).AddComponent<Toggle>();
    auto& b = SceneObject::Create("B", &obj).AddComponent<Toggle>();
    // A toggle starts out on. Turning b off before it joins leaves a as the one that is on, as the
    // group wants, and the listeners are added later so that this set-up is not recorded.
    b.SetIsOnWithoutNotify(false);
    a.setGroup(&group);
    b.setGroup(&group);
    std::vector<std::string> toggles;
    a.onValueChanged.AddListener([&](bool on) { toggles.push_back(on ? "a on" : "a off"); });
    b.onValueChanged.AddListener([&](bool on) { toggles.push_back(on ? "b on" : "b off"); });
    // Turning b on makes the group turn a off first, hence "a off" before "b on" in the list.
    b.setIsOn(true);
    b.setIsOn(false);  // the last one on stays on
    // While the group must keep one on, the silent form is refused as well. Once allowSwitchOff is
    // set, the same call works and still gives no notice.
    b.SetIsOnWithoutNotify(false);
    EXPECT_TRUE(b.isOn());
    EXPECT_FALSE(a.isOn());
    group.allowSwitchOff = true;
    b.SetIsOnWithoutNotify(false);
    EXPECT_EQ(toggles, (std::vector<std::string>{"a off", "b on"}));
    EXPECT_FALSE(group.AnyTogglesOn());

    auto& dropdown = SceneObject::Create("Dropdown", &obj).AddComponent<Dropdown>();
    std::vector<int> picked;
    dropdown.onValueChanged.AddListener([&](int v) { picked.push_back(v); });
    dropdown.AddOptions({"English", "Chinese"});
    dropdown.setValue(1);
    // Only indexes 0 and 1 exist, so 7 becomes 1, the value already set.
    dropdown.setValue(7);  // clamps to the last one: unchanged
    dropdown.SetValueWithoutNotify(0);
    EXPECT_EQ(picked, (std::vector<int>{1}));
}

// A slider is built with its fill stretched over the track; the fill has to show the value even when
// the value never changes from the one the slider started with (a quest at 0 of 2, a zoom at its least).
TEST_F(UiEventsTest, a_slider_fill_and_handle_show_a_value_that_never_changed) {
    struct Case {
        const char* name;
        float min, max, value;
        // Where the fill should end, as a share of the track: (value - min) / (max - min). For 0
        // to 4 at 2 that is 0.5, and for 1 to 4 at 1 it is 0.
        float fillEnd;
    };
    const Case cases[] = {
        {"0 of 1, the range it was made with", 0, 1, 0, 0},
        {"at its minimum 0", 0, 2, 0, 0},
        {"at a minimum above 0", 1, 4, 1, 0},
        {"half way", 0, 4, 2, 0.5f},
        {"at its maximum", 0, 2, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& track = uitest::MakeRect(canvas->sceneObject(), "Track", {0.5f, 0.5f}, {}, {400, 20});
        auto& fill = uitest::MakeRect(track.sceneObject(), "Fill", {0, 0}, {}, {0, 0});
        fill.setAnchorMax({1, 1});  // stretched, as the menus build it
        auto& handle = uitest::MakeRect(track.sceneObject(), "Handle", {0.5f, 0.5f}, {}, {20, 20});
        auto& slider = track.sceneObject().AddComponent<Slider>();
        slider.fillRect = fill;
        slider.handleRect = handle;
        // The minimum goes in before the maximum, so in the case of 1 to 4 the range is 1 to 1 for
        // a moment, and the share shown must still come out right afterwards.
        slider.setMinValue(c.min);
        slider.setMaxValue(c.max);
        slider.setValue(c.value);
        EXPECT_FLOAT_EQ(fill.anchorMax().x, c.fillEnd);
        EXPECT_FLOAT_EQ(handle.anchorMin().x, c.fillEnd);
        // Built stretched again and only woken: the same.
        fill.setAnchorMax({1, 1});
        track.sceneObject().SetActive(false);
        track.sceneObject().SetActive(true);
        EXPECT_FLOAT_EQ(fill.anchorMax().x, c.fillEnd);
        // Removed at once, so the next case starts with its own track and no leftovers. The
        // references made in this round are dead from here on.
        DestroyImmediate(track.sceneObject());
    }
}

TEST_F(UiEventsTest, dropdown_and_input_field_work_by_pointer_and_keys) {
    auto& img = uitest::MakeImage(canvas->sceneObject(), "Language", {0, 200}, {300, 40});
    auto& dropdown = img.sceneObject().AddComponent<Dropdown>();
    dropdown.AddOptions({"English", "Chinese"});
    Tap({960, 740});
    ASSERT_TRUE(dropdown.IsExpanded());
    // The list is built when the dropdown opens, so its items can be looked up only after the
    // first tap. Item numbers start at 0, so Item 1 gives the value 1.
    auto* item = FindObject("Canvas/Language/Dropdown List/Item 1: Chinese");
    ASSERT_NE(item, nullptr);
    Tap(uitest::CentreOf(*item->GetComponent<UiRect>()));
    EXPECT_EQ(dropdown.value(), 1);
    EXPECT_FALSE(dropdown.IsExpanded());

    auto& field = uitest::MakeImage(canvas->sceneObject(), "Name", {0, -200}, {300, 40}).sceneObject().AddComponent<InputField>();
    field.setCharacterLimit(4);
    std::string ended;
    field.onEndEdit.AddListener([&](const std::string& t) { ended = t; });
    Tap({960, 340});
    ASSERT_TRUE(field.isFocused());
    // Shift and A go down in one frame and give a capital. Both are let go before the loop, whose
    // first frame then types a small b.
    InputFeed::SetKey(KeyCode::LeftShift, true);
    InputFeed::SetKey(KeyCode::A, true);
    Step();
    InputFeed::SetKey(KeyCode::LeftShift, false);
    InputFeed::SetKey(KeyCode::A, false);
    // Each key has one frame down and one frame up, so it is typed once.
    for (KeyCode k : {KeyCode::B, KeyCode::Alpha1, KeyCode::C, KeyCode::D}) {
        InputFeed::SetKey(k, true);
        Step();
        InputFeed::SetKey(k, false);
        Step();
    }
    EXPECT_EQ(field.text(), "Ab1c");  // the limit cut the last key
    Tap({100, 100});                  // a press elsewhere ends the edit
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ended, "Ab1c");
    // Five characters, each three bytes in UTF-8. A limit of four counted in bytes would keep one
    // character and a broken piece of the next.
    field.setText("长颈鹿宝宝");
    EXPECT_EQ(field.text(), "长颈鹿宝");  // cut by characters, not bytes
}

TEST_F(UiEventsTest, a_flung_scroll_view_slows_down_and_stops) {
    auto& view = uitest::MakeImage(canvas->sceneObject(), "View", {0, 0}, {400, 100});
    auto& scroll = view.sceneObject().AddComponent<ScrollRect>();
    scroll.vertical = false;
    auto& content = uitest::MakeRect(view.sceneObject(), "Content", {0.5f, 0.5f}, {0, 0}, {2000, 100});
    scroll.content = &content;
    InputFeed::BeginTouch(0, {960, 540});
    Step();
    // Five moves of 30 px, one in each frame. The content ends at -150, the whole way from the
    // first touch, so the distance spent passing the drag threshold is not lost.
    for (int i = 1; i <= 5; ++i) {
        InputFeed::MoveTouch(0, {960.0f - 30 * i, 540});
        Step();
    }
    EXPECT_NEAR(content.anchoredPosition().x, -150, 1e-3f);
    InputFeed::EndTouch(0);
    Step();
    EXPECT_LT(scroll.velocity().x, -100);
    // Taken after the release, so any further movement comes from the fling alone.
    float before = content.anchoredPosition().x;
    Step(600);
    // Exactly zero, not just small: the slowing has to end in a full stop and not fade for ever.
    EXPECT_EQ(scroll.velocity().x, 0);
    EXPECT_LT(content.anchoredPosition().x, before);
    // The content is 2000 wide in a view of 400 and centred, so 1600 px stick out, 800 on each
    // side.
    EXPECT_GE(content.anchoredPosition().x, -800);  // never past the end of the content
}

}  // namespace
