#pragma once
#include <exception>
#include <string_view>
#include <utility>

namespace engine {

// Logs an exception the runtime caught, in the one shape every caught exception takes:
// "Exception in <what> of '<who>': <message>", or "Unknown exception in <what> of '<who>'" when it was
// not a std::exception (`message` null).
void LogCaughtException(std::string_view what, std::string_view who, const char* message);

// Runs `fn`; an exception out of it is logged (LogCaughtException) and not rethrown. Returns false when
// it threw. Every place the engine catches what game code threw goes through here. `whoName()` gives
// the name for the message and is only asked when something was caught.
template <class Who, class F>
bool GuardedBy(std::string_view what, const Who& whoName, F&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        LogCaughtException(what, whoName(), e.what());
    } catch (...) {
        LogCaughtException(what, whoName(), nullptr);
    }
    return false;
}
template <class F>
bool Guarded(std::string_view what, std::string_view who, F&& fn) {
    return GuardedBy(what, [who] { return who; }, std::forward<F>(fn));
}

}  // namespace engine
