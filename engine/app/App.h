#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Application services: identity, device, opening links, quitting, and the configuration file
// content/config/app.json (identifiers, ad-unit ids, server addresses and keys live there, never in code).
class App {
public:
    // Reads <content>/config/app.json. A file that is missing, not a regular file, unreadable or not a
    // JSON object is a logged error naming it and leaves {}; returns false then (see configProblem()).
    static bool LoadConfig(const std::string& contentDir);
    static const nlohmann::json& Config();
    // Why the last LoadConfig failed, or empty when it read the file.
    static const std::string& configProblem();
    // The file LoadConfig last read (for messages that name it).
    static const std::string& configFile();
    // A value at a JSON pointer ("/analytics/initSucceeds"), or `fallback` when absent. A value of
    // another type (a number written as text, a float beyond its range, a path through a list) is an
    // error naming the file, the pointer and the value, and reads as `fallback`. Defined for bool, int,
    // float, double, std::string and nlohmann::json (engine/app/AppConfigValue.cpp).
    template <class T>
    static T ConfigValue(const std::string& pointer, T fallback);

    static std::string identifier();
    static std::string productName();
    static std::string version();
    static std::string deviceModel();

    // Opens an http or https link with the desktop's opener once UseDesktopOpener was called (a window
    // backend does); headless, the link is only logged and recorded. Other schemes, and links with
    // control characters or spaces, are refused (false, logged).
    static bool OpenURL(const std::string& url);
    // From now on OpenURL hands links to the desktop's opener program (`xdg-open`, found on PATH),
    // started directly with the link as its one argument (no shell), and not waited for.
    static void UseDesktopOpener(bool on = true);
    static const std::vector<std::string>& openedUrls();

    // Asks the frame loop to end after this frame.
    static void Quit();
    static bool quitRequested();
    static void ResetForTests();
};

}  // namespace engine
