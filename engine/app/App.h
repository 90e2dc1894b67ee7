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
    // A value at a JSON pointer ("/analytics/initSucceeds"), or `fallback` when absent or of another type.
    // Defined for bool, int, float, double and std::string (engine/app/AppConfigValue.cpp).
    template <class T>
    static T ConfigValue(const std::string& pointer, T fallback);

    static std::string identifier();
    static std::string productName();
    static std::string version();
    static std::string deviceModel();

    // Opens an http or https link with the platform; other schemes are refused (false, logged).
    // Headless, the link is only recorded.
    static bool OpenURL(const std::string& url);
    static const std::vector<std::string>& openedUrls();

    // Asks the frame loop to end after this frame.
    static void Quit();
    static bool quitRequested();
    static void ResetForTests();
};

}  // namespace engine
