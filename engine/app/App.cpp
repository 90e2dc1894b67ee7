#include "engine/app/App.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/util/Log.h"

namespace engine {
namespace {
nlohmann::json g_config = nlohmann::json::object();
std::vector<std::string> g_opened;
bool g_quit = false;
}  // namespace

void App::LoadConfig(const std::string& contentDir) {
    std::string file = contentDir + "/config/app.json";
    std::ifstream in(file);
    if (!in) {
        Log::Error("Configuration file '" + file + "' could not be read");
        g_config = nlohmann::json::object();
        return;
    }
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("Configuration file '" + file + "' is not valid JSON");
        g_config = nlohmann::json::object();
        return;
    }
    g_config = std::move(j);
}

const nlohmann::json& App::Config() { return g_config; }

std::string App::identifier() { return ConfigValue<std::string>("/identifier", "com.example.animalgame"); }
std::string App::productName() { return ConfigValue<std::string>("/productName", "Animal Game"); }
std::string App::version() { return ConfigValue<std::string>("/version", "1.0"); }
std::string App::deviceModel() { return ConfigValue<std::string>("/deviceModel", "Headless PC"); }

bool App::OpenURL(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        Log::Error("Refused to open a link that is not http or https: " + url);
        return false;
    }
    g_opened.push_back(url);
    Log::Info("Open URL: " + url);
    return true;
}

const std::vector<std::string>& App::openedUrls() { return g_opened; }

void App::Quit() { g_quit = true; }
bool App::quitRequested() { return g_quit; }
void App::ResetForTests() {
    g_quit = false;
    g_opened.clear();
}

}  // namespace engine
