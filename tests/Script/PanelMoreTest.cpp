/*
 * Checks that a click on an entry of the panel turns the configured store address and an app
 * identifier into one opened link, and that addresses with other schemes open nothing. Store
 * writes a config file into the test's data directory and loads it into App, whose state is shared
 * by the whole program, so it must run before the click. App records the opened links, which the
 * tests read back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Script/PanelMore.h"
#include "engine/app/App.h"
#include "engine/core/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

class MoreApps : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::App::ResetForTests();
    }
    // App's settings outlive a test, so the real content's config is loaded again before the base
    // fixture is torn down. Otherwise the next test would start with this one's store address.
    void TearDown() override {
        engine::App::LoadConfig(ANIMALGAME_CONTENT_DIR);
        engine::App::ResetForTests();
        EngineFixture::TearDown();
    }
    void Store(const std::string& address) {
        const auto dir = dataDir / "content";
        std::filesystem::create_directories(dir / "config");
        // The address is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
        std::ofstream(dir / "config" / "app.json") << R"({"storeUrl": ")" << address << R"("})";
        engine::App::LoadConfig(dir.string());
    }
};

TEST_F(MoreApps, an_entry_opens_its_store_page_with_the_identifier_as_it_is) {
    Store("https://store.example");
    auto& panel = engine::SceneObject::Create("MoreAppsPanel").AddComponent<game::PanelMore>();
    panel.ClickMoreApp("com.tarnbury.skyflit");
    // An empty identifier is not refused: the link still opens and ends in "id=".
    panel.ClickMoreApp("");
    EXPECT_EQ(engine::App::openedUrls(), (std::vector<std::string>{
                                              "https://store.example/store/apps/details?id=com.tarnbury.skyflit",
                                              "https://store.example/store/apps/details?id="}));
    panel.CloseMoreApp();
    EXPECT_FALSE(panel.sceneObject().activeSelf());
}

TEST_F(MoreApps, a_store_address_that_is_not_http_or_https_opens_nothing) {
    for (const char* address : {"file:///etc", "javascript:alert(1)//", ""}) {
        SCOPED_TRACE(address);
        Store(address);
        auto& panel = engine::SceneObject::Create("MoreAppsPanel").AddComponent<game::PanelMore>();
        panel.ClickMoreApp("com.tarnbury.purrow");
        // The record of links is not cleared between rounds, so this also covers the earlier
        // addresses.
        EXPECT_TRUE(engine::App::openedUrls().empty());
    }
    EXPECT_TRUE(LoggedContaining("Refused to open a link"));
}

}  // namespace
