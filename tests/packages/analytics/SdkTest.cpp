/*
 * Tests the analytics SDK from start to written event: when its initialization reports, which
 * events it accepts, and what reaches the log file and the listeners. The fixture subscribes to
 * accepted events and can read the log back as JSON, so both outputs can be compared.
 * Initialization needs a frame to finish, so events sent before that step are expected to be lost.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/app/App.h"
#include "packages/analytics/Sdk.h"
#include "support/EngineFixture.h"

using namespace analytics;

namespace {

class AnalyticsSdk : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Sdk::Events().AddListener([this](const EventRecord& r) { records.push_back(r); });
    }
    // Starts the SDK and runs the frame that reports the outcome.
    void Start(bool succeeds = true) {
        Sdk::SetInitSucceeds(succeeds);
        Sdk::Initialize();
        Step();
    }
    // Expects one complete JSON value per line; a broken line makes the parser throw and fails the
    // test. A file that does not exist gives an empty list.
    std::vector<nlohmann::json> fileLines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(Sdk::LogFile());
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    std::vector<EventRecord> records;
};

TEST_F(AnalyticsSdk, initialization_finishes_on_the_next_frame_with_the_configured_outcome) {
    for (bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds);
        Restart();
        std::vector<bool> outcomes;
        Sdk::InitializationFinished().AddListener([&](bool ok) { outcomes.push_back(ok); });
        Sdk::SetInitSucceeds(succeeds);
        Sdk::Initialize();
        // The outcome must not arrive inside Initialize itself, so a listener has until the next
        // frame.
        EXPECT_TRUE(outcomes.empty());
        Step();
        EXPECT_EQ(outcomes, std::vector<bool>{succeeds});
        EXPECT_EQ(Sdk::isInitialized(), succeeds);
        Step(3);
        EXPECT_EQ(outcomes.size(), 1u);
    }
}

TEST_F(AnalyticsSdk, without_a_test_setting_the_app_configuration_decides_the_start) {
    std::filesystem::create_directories(dataDir / "config");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // configuration is loaded.
    std::ofstream(dataDir / "config" / "app.json") << R"({"analytics": {"initSucceeds": false}})";
    engine::App::LoadConfig(dataDir.string());
    Sdk::Initialize();
    Step();
    // The configuration is loaded through a static call, so the regular one is put back for the
    // tests that follow. The start has already been decided by then.
    engine::App::LoadConfig(ANIMALGAME_CONTENT_DIR);
    EXPECT_FALSE(Sdk::isInitialized());
}

TEST_F(AnalyticsSdk, events_before_a_successful_start_are_dropped) {
    Sdk::SendDesign("Early");
    Sdk::Initialize();
    Sdk::SendDesign("WhileStarting", 1);
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(LoggedContaining("Early"));

    Restart();
    // Without a listener attached after the restart, the check for empty records would pass
    // whatever the SDK did.
    Sdk::Events().AddListener([this](const EventRecord& r) { records.push_back(r); });
    Start(false);
    Sdk::SendResource(ResourceFlowType::Source, "Gold", 5, "Kill", "Wolf");
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(fileLines().empty());
}

TEST_F(AnalyticsSdk, each_accepted_event_is_one_json_line_in_the_file_and_reaches_the_listeners) {
    Start();
    Sdk::SendDesign("NoValue");
    Sdk::SendDesign("Value", 0.1f);
    Sdk::SendAd(AdAction::Show, AdType::RewardedVideo, "NetA", "Revive");
    Sdk::SendProgression(ProgressionStatus::Complete, "Quest", "3", "", 7);
    Sdk::SendResource(ResourceFlowType::Sink, "Gems", 2.5f, "Shop", "Potion");

    auto lines = fileLines();
    ASSERT_EQ(lines.size(), 5u);
    ASSERT_EQ(records.size(), 5u);
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], records[i].fields);

    EXPECT_EQ(records[0].kind, EventKind::Design);
    EXPECT_FALSE(lines[0].contains("value"));
    // Widening 0.1f to double would print 0.10000000149011612, so this text shows that the value
    // is written in its short form.
    EXPECT_EQ(lines[1]["value"].dump(), "0.1");
    // The time varies between runs and is copied from the line itself. Comparing the whole object
    // also catches unexpected extra fields.
    EXPECT_EQ(lines[2], (nlohmann::json{{"kind", "ad"}, {"time", lines[2]["time"]}, {"action", "Show"},
                                        {"adType", "RewardedVideo"}, {"sdkName", "NetA"}, {"placement", "Revive"}}));
    EXPECT_EQ(lines[3]["status"], "Complete");
    EXPECT_EQ(lines[3]["score"], 7);
    EXPECT_EQ(lines[4]["flow"], "Sink");
    EXPECT_EQ(lines[4]["amount"], 2.5);
    EXPECT_EQ(lines[4]["itemId"], "Potion");
}

TEST_F(AnalyticsSdk, text_that_is_not_utf8_and_non_finite_amounts_are_still_written) {
    Start();
    // The byte 0xFF never occurs in valid UTF-8, and the JSON library by default throws on such
    // text when writing it. Two parsed lines prove that neither event was lost.
    Sdk::SendDesign("Bad\xff:Name");
    Sdk::SendResource(ResourceFlowType::Source, "Gold", std::numeric_limits<float>::infinity(), "", "");
    auto lines = fileLines();
    ASSERT_EQ(lines.size(), 2u);
    // JSON has no notation for infinity, so the amount becomes null while the event is kept.
    EXPECT_TRUE(lines[1]["amount"].is_null());
}

TEST_F(AnalyticsSdk, a_second_initialize_is_ignored_and_tracking_can_be_switched_off) {
    EXPECT_TRUE(Sdk::advertisingIdTracking());
    Sdk::SetAdvertisingIdTracking(false);
    EXPECT_FALSE(Sdk::advertisingIdTracking());
    int finished = 0;
    Sdk::InitializationFinished().AddListener([&](bool) { ++finished; });
    Sdk::Initialize();
    // Comes before the first start has finished, and must not cause a second report.
    Sdk::Initialize();
    Step(2);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(LoggedContaining("Initialize was called again"));
}

}  // namespace
