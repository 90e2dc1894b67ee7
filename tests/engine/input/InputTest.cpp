/*
 * Feeds keys, touches, axes and mouse movement to a stepping runtime, through text scripts or
 * direct feed calls, and compares them with what a component sees in its update. A probe created
 * before each test stores one snapshot per frame, and the checks look those snapshots up by frame
 * number. Every frame lasts 0.1 s, so script times translate directly into frame numbers. Parser
 * tests check the reported line, text and reason, and that a failed script yields no steps.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/render/Screen.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Writes down, every frame, what a game component sees of the input.
class InputProbe : public Behaviour {
public:
    // `down` and `up` mark the frame in which the W key changes, while `held` is its state during
    // the frame.
    struct Frame {
        bool down, held, up, mouseDown, mouseUp;
        float horizontal, vertical;
        std::vector<Touch> touches;
        Vector2 mouse;
    };
    std::vector<Frame> frames;
    void Update() override {
        // The values fill the struct by position, so their order must match the member order;
        // swapping two of the flags would still compile.
        frames.push_back({Input::GetKeyDown(KeyCode::W), Input::GetKey(KeyCode::W), Input::GetKeyUp(KeyCode::W),
                          Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), Input::GetAxis("Horizontal"),
                          Input::GetAxis("Vertical"), Input::touches(), Input::mousePosition()});
    }
};

class InputRun : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Set before the restart so that the runtime the test uses starts with this step. The
        // probe is created afterwards so that it belongs to that runtime and its first snapshot is
        // frame 0.
        options.frameStep = 0.1f;
        Restart();
        probe = &SceneObject::Create("Probe").AddComponent<InputProbe>();
    }
    void TearDown() override {
        // The resolver is static state, so one left behind would answer taps in later tests.
        InputScript::SetTargetResolver({});
        EngineFixture::TearDown();
    }
    std::shared_ptr<InputScriptRun> RunScript(const char* text) {
        auto parsed = InputScript::Parse(text);
        // A fatal assertion cannot be used in a function that returns a value, so a parse failure
        // is recorded and the run goes on with whatever steps there are.
        EXPECT_TRUE(parsed.ok()) << (parsed.error ? parsed.error->message() : "");
        return InputScript::Run(std::move(parsed.steps));
    }
    // `at` throws when a test asks for a frame that was not stepped. The reference is good only
    // until the next step, since a new snapshot may move the vector's storage.
    const InputProbe::Frame& F(int i) const { return probe->frames.at(static_cast<std::size_t>(i)); }

    InputProbe* probe = nullptr;
};

TEST_F(InputRun, a_script_key_is_down_on_one_frame_held_after_and_up_on_release) {
    auto run = RunScript("# press W for a while\nkey w down\n\nwait 0.3\nkey w up\n");
    Step(6);
    // Frame 0 presses; 0.3 s later (frame 3) it releases.
    EXPECT_TRUE(F(0).down && F(0).held);
    EXPECT_TRUE(!F(1).down && F(1).held && !F(1).up);
    EXPECT_TRUE(F(2).held);
    EXPECT_TRUE(F(3).up && !F(3).held);
    EXPECT_TRUE(!F(4).up && !F(4).held);
    EXPECT_TRUE(run->finished());
}

TEST_F(InputRun, hold_and_move_last_their_seconds_and_waits_add_up) {
    // The hold covers frames 0 and 1 and releases on frame 2, where the move begins. The move ends
    // on frame 5, and the two waits add 0.5 s, which puts the last key press on frame 10.
    auto run = RunScript("hold w 0.2\nmove -1 0.5 0.3\nwait 0.25\nwait 0.25\nkey w down");
    Step(12);
    EXPECT_TRUE(F(0).down);
    EXPECT_TRUE(F(1).held);
    EXPECT_TRUE(F(2).up);
    EXPECT_FLOAT_EQ(F(1).vertical, 1);  // W drives the axis while no move holds it
    EXPECT_FLOAT_EQ(F(2).horizontal, -1);
    EXPECT_FLOAT_EQ(F(4).vertical, 0.5f);
    EXPECT_FLOAT_EQ(F(5).horizontal, 0);  // released after 0.3 s
    // The two quarter-second waits take 0.5 s together, not three frames each.
    EXPECT_FALSE(F(9).down);
    EXPECT_TRUE(F(10).down);
    EXPECT_TRUE(run->finished());
}

TEST_F(InputRun, tap_touches_and_clicks_the_screen_point_of_a_world_object) {
    auto& cam = SceneObject::Create("Main Camera");
    cam.setTag("MainCamera");
    cam.AddComponent<Camera>();
    // Straight ahead of a camera at the origin, so it projects to the middle of a 1920 x 1080
    // screen: 960, 540.
    SceneObject::Create("Target").transform().setPosition({0, 0, 10});
    auto run = RunScript("tap Target\ntap Nowhere\nkey w down");
    Step(4);
    ASSERT_EQ(F(0).touches.size(), 1u);
    EXPECT_EQ(F(0).touches[0].phase, TouchPhase::Began);
    EXPECT_NEAR(F(0).touches[0].position.x, 960, 1e-3);
    EXPECT_NEAR(F(0).touches[0].position.y, 540, 1e-3);
    EXPECT_TRUE(F(0).mouseDown);
    EXPECT_NEAR(F(0).mouse.x, 960, 1e-3);
    ASSERT_EQ(F(1).touches.size(), 1u);
    EXPECT_EQ(F(1).touches[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(F(1).mouseUp);
    EXPECT_TRUE(F(2).touches.empty());
    // The unknown target is reported and the script goes on.
    EXPECT_TRUE(Logged(LogLevel::Error, "Input script line 2: tap: no active object \"Nowhere\""));
    // The tap lifts on frame 1, but the script does not wait for that: the failed tap and the key
    // press are handled on frame 0 as well.
    EXPECT_TRUE(F(0).down);
}

// Script points are on the 1920 x 1080 reference screen: in a 1280 x 720 window a click at its
// middle lands at the window's middle.
TEST_F(InputRun, mouse_and_click_points_are_scaled_from_the_reference_screen_to_the_window) {
    Screen::SetResolution(1280, 720);
    // The factor is 1280 / 1920 = 2/3, so 960, 540 becomes 640, 360 and x = 1920 becomes 1280. The
    // wait is over well before frame 3, where the second point is checked.
    auto run = RunScript("click 960 540\nwait 0.15\nmouse 1920 0");
    Step(4);
    EXPECT_TRUE(F(0).mouseDown);
    EXPECT_NEAR(F(0).mouse.x, 640, 1e-3);
    EXPECT_NEAR(F(0).mouse.y, 360, 1e-3);
    EXPECT_NEAR(F(3).mouse.x, 1280, 1e-3);
    EXPECT_NEAR(F(3).mouse.y, 0, 1e-3);
}

TEST_F(InputRun, tap_asks_the_registered_resolver_first) {
    SceneObject::Create("Canvas").AddComponent<InputProbe>();
    SceneObject::Create("PlayButton", FindObject("Canvas"));
    // An empty result means the resolver has no answer for this object; the lookup then needs a
    // camera, and this test has none.
    InputScript::SetTargetResolver([](const SceneObject& o) -> std::optional<Vector2> {
        if (o.name() == "PlayButton") return Vector2{100, 50};
        return std::nullopt;
    });
    // The returned run is dropped, yet the script still plays: the caller need not keep it.
    RunScript("tap Canvas/PlayButton\ntap Canvas");
    Step(3);
    ASSERT_EQ(F(0).touches.size(), 1u);
    EXPECT_EQ(F(0).touches[0].position, (Vector2{100, 50}));
    // No UI rectangle and no camera: a logged error.
    EXPECT_TRUE(LoggedContaining("tap: \"Canvas\" has no point on the screen"));
}

TEST_F(InputRun, a_script_with_a_bad_line_reports_its_number_and_text_and_nothing_runs) {
    struct Case {
        const char* script;
        int line;
        const char* text;
        const char* reason;
    };
    // Comment and blank lines count towards the line number, as the second case shows. The
    // reported text loses trailing blanks and the carriage return but keeps inner double spaces.
    const Case cases[] = {
        {"key w down\nwait 1\njump 3\n", 3, "jump 3", "unknown command \"jump\""},
        {"# start\n\nwait soon", 3, "wait soon", "\"soon\" is not a number of seconds"},
        {"wait -1", 1, "wait -1", "\"-1\" is not a number of seconds"},
        {"key w sideways", 1, "key w sideways", "\"sideways\" is neither down nor up"},
        {"hold  ctrl 2", 1, "hold  ctrl 2", "unknown key \"ctrl\""},
        {"move 0 2 1", 1, "move 0 2 1", "\"2\" is not an axis value from -1 to 1"},
        {"click 100", 1, "click 100", "expected \"click X Y\""},
        {"mouse 1 2\r\ntap   \r\n", 2, "tap", "expected \"tap NAME\""},
    };
    for (const auto& c : cases) {
        auto parsed = InputScript::Parse(c.script);
        // Fatal, because the checks below dereference the error, which is there only after a
        // failure.
        ASSERT_FALSE(parsed.ok()) << c.script;
        // Valid lines ahead of the bad one are dropped too, so a script never runs halfway.
        EXPECT_TRUE(parsed.steps.empty());
        EXPECT_EQ(parsed.error->line, c.line) << c.script;
        EXPECT_EQ(parsed.error->text, c.text);
        EXPECT_EQ(parsed.error->reason, c.reason);
    }
    EXPECT_EQ(InputScript::Parse("key w down\nwait 1\njump 3").error->message(),
              "Input script line 3: unknown command \"jump\": jump 3");

    // What a caller runs from a failed parse feeds nothing.
    auto run = InputScript::Run(InputScript::Parse("key w down\nbogus").steps);
    Step(2);
    EXPECT_FALSE(F(0).held || F(1).held);
    EXPECT_TRUE(run->finished());

}

// A script file must be a regular file under the size limit; a byte-order mark is not a command.
TEST_F(InputRun, a_script_file_is_checked_before_it_is_read_and_may_start_with_a_byte_order_mark) {
    const std::filesystem::path big = dataDir / "big.script";
    { std::ofstream(big) << "wait 1\n"; }
    // Grows the file to exactly the limit without writing the content out. The limit is exclusive,
    // so this size is already refused. The expected message spells the number out and has to
    // change along with the constant.
    std::filesystem::resize_file(big, InputScript::kMaxFileBytes);
    const struct {
        std::filesystem::path file;
        const char* reason;
    } cases[] = {
        {dataDir / "none.txt", "the file does not exist"},
        {dataDir, "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {big, "the file is 16777216 bytes; a script must be under 16777216 bytes"},
    };
    for (const auto& c : cases) {
        auto parsed = InputScript::ParseFile(c.file);
        ASSERT_FALSE(parsed.ok()) << c.file;
        EXPECT_EQ(parsed.error->line, 0);
        EXPECT_EQ(parsed.error->message(), "Input script " + c.file.string() + ": " + c.reason);
    }
    { std::ofstream(dataDir / "bom.script", std::ios::binary) << "\xEF\xBB\xBFkey w down\n"; }
    auto bom = InputScript::ParseFile(dataDir / "bom.script");
    // The streamed message is evaluated only on failure, so the absent error is not touched when
    // parsing succeeds.
    ASSERT_TRUE(bom.ok()) << bom.error->message();
    ASSERT_EQ(bom.steps.size(), 1u);
    EXPECT_EQ(bom.steps[0].kind, InputScript::Step::Key);
}

TEST_F(InputRun, feed_changes_before_one_poll_show_on_separate_frames_and_touches_advance) {
    // Both changes arrive before the first poll. Merged, they would cancel out and the press would
    // be lost, so the release is put off to frame 1. The touch is spread out the same way, with
    // its move on frame 1 and a delta of 15 - 10 = 5 and 12 - 10 = 2.
    InputFeed::SetKey(KeyCode::W, true);
    InputFeed::SetKey(KeyCode::W, false);
    InputFeed::BeginTouch(3, {10, 10});
    InputFeed::MoveTouch(3, {15, 12});
    Step(3);
    EXPECT_TRUE(F(0).down && !F(0).up);
    EXPECT_TRUE(F(1).up && !F(1).held);
    EXPECT_EQ(F(0).touches.at(0).phase, TouchPhase::Began);
    EXPECT_EQ(F(1).touches.at(0).phase, TouchPhase::Moved);
    EXPECT_EQ(F(1).touches.at(0).deltaPosition, (Vector2{5, 2}));
    EXPECT_EQ(F(2).touches.at(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(F(2).touches.at(0).deltaPosition, (Vector2{0, 0}));

    // The repeated begin is logged and ignored, so the touch still ends at 15, 12 and not at 0, 0.
    InputFeed::BeginTouch(3, {0, 0});  // already down
    InputFeed::EndTouch(8);            // never down
    InputFeed::EndTouch(3);
    Step(2);
    EXPECT_EQ(F(3).touches.at(0).phase, TouchPhase::Ended);
    EXPECT_EQ(F(3).touches.at(0).position, (Vector2{15, 12}));
    EXPECT_TRUE(F(4).touches.empty());
    EXPECT_TRUE(LoggedContaining("finger 3 began while it is already down"));
    EXPECT_TRUE(LoggedContaining("finger 8 lifted but it is not down"));
    // An index out of range yields a touch with finger 0 and a log entry, not a failure.
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);
    EXPECT_TRUE(LoggedContaining("Input.GetTouch(5): there are 0 touches"));
}

TEST_F(InputRun, axes_come_from_the_keys_unless_a_feed_holds_them) {
    struct Case {
        KeyCode key;
        const char* axis;
        float value;
    };
    const Case cases[] = {{KeyCode::D, "Horizontal", 1},         {KeyCode::LeftArrow, "Horizontal", -1},
                          {KeyCode::W, "Vertical", 1},           {KeyCode::DownArrow, "Vertical", -1}};
    for (const auto& c : cases) {
        InputFeed::SetKey(c.key, true);
        Step();
        EXPECT_FLOAT_EQ(Input::GetAxis(c.axis), c.value) << c.axis;
        // Released and stepped so that the next case starts from a neutral axis.
        InputFeed::SetKey(c.key, false);
        Step();
        EXPECT_FLOAT_EQ(Input::GetAxisRaw(c.axis), 0) << c.axis;
    }
    // A alone gives -1, but the fed 0.25 wins while it is set. Clearing it brings -1 back because
    // the key is still down.
    InputFeed::SetKey(KeyCode::A, true);
    InputFeed::SetAxis("Horizontal", 0.25f);
    Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.25f);
    InputFeed::ClearAxis("Horizontal");
    InputFeed::SetMousePosition({100, 40});
    Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1);
    // Mouse axes report movement scaled by 0.1: 100 across gives 10 and 40 up gives 4. A frame
    // without movement gives 0.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 10);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 4);
    Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0);
    EXPECT_EQ(Input::GetAxis("Jump"), 0);
    // Asked twice on purpose: the missing axis is logged only the first time.
    EXPECT_EQ(Input::GetAxis("Jump"), 0);
    EXPECT_EQ(CountLogged("Input axis \"Jump\" is not set up"), 1);
}

TEST_F(InputRun, wheel_steps_fed_before_a_poll_add_up_for_that_frame_only) {
    InputFeed::AddMouseScroll({0, 1});
    InputFeed::AddMouseScroll({0.5f, 2});
    Step();
    // The steps sum per component: 0 + 0.5 and 1 + 2.
    EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{0.5f, 3}));
    Step();
    EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{0, 0}));
}

}  // namespace
