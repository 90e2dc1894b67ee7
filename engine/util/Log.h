#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Debug lines trace the flow (a component starting, a step reached); info and above report what happened.
enum class LogLevel { Debug, Info, Warning, Error };

// One call per line, with a level. Lines go to the console (at or above the console level, info by
// default) and to every attached sink (always, debug lines included).
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Debug(std::string_view message);
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Returns a token for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int token);

    static void SetConsoleLevel(LogLevel level);
    static LogLevel ConsoleLevel();
    static void SetConsoleEnabled(bool enabled);
    // Parses "debug", "info", "warning" or "error"; false when the text is none of them.
    static bool ParseLevel(std::string_view text, LogLevel& out);
};

}  // namespace engine
