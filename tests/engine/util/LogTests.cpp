/*
 * Checks how level names are parsed and which debug lines reach the console as opposed to the
 * sinks. The Log settings are static and shared by the whole process, so the console test puts
 * them back before it ends.
 */
#include "engine/util/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {
using engine::Log;
using engine::LogLevel;

TEST(Log, level_names_parse_from_debug_to_error_and_nothing_else) {
    const std::pair<const char*, LogLevel> names[] = {
        {"debug", LogLevel::Debug}, {"info", LogLevel::Info}, {"warning", LogLevel::Warning}, {"error", LogLevel::Error}};
    for (auto& [text, level] : names) {
        LogLevel parsed = LogLevel::Error;
        EXPECT_TRUE(Log::ParseLevel(text, parsed)) << text;
        EXPECT_EQ(parsed, level) << text;
    }
    LogLevel untouched = LogLevel::Warning;
    // Names match exactly, so a capital letter or a trailing space is refused, and a refusal
    // leaves the output as it was.
    for (const char* text : {"Debug", "trace", "", "info "}) EXPECT_FALSE(Log::ParseLevel(text, untouched)) << text;
    EXPECT_EQ(untouched, LogLevel::Warning);
    EXPECT_LT(LogLevel::Debug, LogLevel::Info);
}

// The console shows debug lines only from the debug level on; sinks get every line whatever the level.
TEST(Log, debug_lines_reach_the_console_only_at_the_debug_level_and_sinks_always) {
    std::vector<std::pair<LogLevel, std::string>> seen;
    const int token = Log::AddSink([&](LogLevel level, std::string_view text) { seen.emplace_back(level, text); });
    Log::SetConsoleEnabled(true);
    auto consoleOf = [](LogLevel consoleLevel) {
        Log::SetConsoleLevel(consoleLevel);
        testing::internal::CaptureStdout();
        Log::Debug("----trace banner------");
        // Pushes buffered text out to the capture before it is read back.
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    };
    EXPECT_EQ(consoleOf(LogLevel::Info), "");
    EXPECT_EQ(consoleOf(LogLevel::Debug), "[debug] ----trace banner------\n");
    // Later tests in the same process would otherwise inherit the debug level and an enabled
    // console.
    Log::SetConsoleLevel(LogLevel::Info);
    Log::SetConsoleEnabled(false);
    Log::RemoveSink(token);
    // One line per consoleOf call: the sink also got the one the console held back at the info
    // level.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::pair<LogLevel, std::string>{LogLevel::Debug, "----trace banner------"}));
}

}  // namespace

