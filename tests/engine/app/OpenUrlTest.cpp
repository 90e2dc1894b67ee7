/*
 * Checks what happens to a link passed to App::OpenURL: logged and recorded when headless, refused
 * when it is not a plain web link, or handed to the desktop's opener program. App keeps its state
 * in statics, so the fixture resets it before and after each test. The opener test puts a script
 * of its own first on PATH and reads back the arguments it received.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/app/App.h"
#include "support/EngineFixture.h"

using engine::App;

namespace {

class OpenUrl : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        App::ResetForTests();
    }
    void TearDown() override {
        App::ResetForTests();
        // PATH belongs to the whole process, so it is put back for later tests. An empty value
        // means fakeOpener was not called and nothing was changed.
        if (!oldPath_.empty()) setenv("PATH", oldPath_.c_str(), 1);
        EngineFixture::TearDown();
    }
    // Puts a fake desktop opener first on PATH that writes its arguments, one a line, to `out`.
    std::filesystem::path fakeOpener() {
        const auto bin = dataDir / "bin";
        std::filesystem::create_directories(bin);
        const auto out = dataDir / "opened.txt";
        // The script writes to a temporary name and renames it when done, so a test waiting for
        // the file to exist cannot read it half written.
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string()
                                        << ".tmp' && mv '" << out.string() << ".tmp' '" << out.string() << "'\n";
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        oldPath_ = std::getenv("PATH");
        setenv("PATH", (bin.string() + ":" + oldPath_).c_str(), 1);
        return out;
    }
    std::string oldPath_;
};

TEST_F(OpenUrl, headless_a_link_is_logged_and_recorded_only) {
    EXPECT_TRUE(App::OpenURL("https://store.example/store/apps/details?id=com.example.game"));
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "Open URL: https://store.example/store/apps/details?id=com.example.game"));
    ASSERT_EQ(App::openedUrls().size(), 1u);
}

TEST_F(OpenUrl, links_that_are_not_plain_http_or_https_are_refused) {
    // Besides other schemes, the list holds web links with a space or a line break, an empty
    // string and a scheme with one slash.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://host/x", "http://host/a b",
                            "https://host/\nrm -rf /", "", "http:/"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(App::OpenURL(url));
    }
    EXPECT_TRUE(App::openedUrls().empty());
    EXPECT_TRUE(LoggedContaining("Refused to open a link"));
}

TEST_F(OpenUrl, the_desktop_opener_gets_the_link_as_one_untouched_argument) {
    const auto out = fakeOpener();
    App::UseDesktopOpener();
    // Shell characters stay part of the link: no shell ever sees it.
    const std::string link = "https://example.com/x?a=1&b=$(touch%20pwned);c='q'|d";
    ASSERT_TRUE(App::OpenURL(link));
    // The opener runs as a separate process, so its output is awaited. After ten seconds the test
    // goes on, reads an empty text and fails instead of hanging.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One argument gives one line. A link split into several arguments would come back with extra
    // line breaks.
    EXPECT_EQ(text, link + "\n");
}

}  // namespace
