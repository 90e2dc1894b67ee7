#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Application services: identity, device, opening links, quitting, and the configuration file
// content/config/app.json (identifiers, ad-unit ids, server addresses and keys live there, never in code).
class App {
public:
    // Reads <content>/config/app.json; a missing or broken file is a logged error and leaves {}.
    static void LoadConfig(const std::string& contentDir);
    static const nlohmann::json& Config();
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
