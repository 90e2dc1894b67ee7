#include "engine/app/App.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/util/Log.h"

namespace engine {
namespace {
nlohmann::json g_config = nlohmann::json::object();
std::string g_configProblem;
std::vector<std::string> g_opened;
bool g_quit = false;
}  // namespace

bool App::LoadConfig(const std::string& contentDir) {
    const std::string file = contentDir + "/config/app.json";
    g_config = nlohmann::json::object();
    g_configProblem.clear();
    auto fail = [&](const std::string& why) {
        g_configProblem = "configuration file '" + file + "' " + why;
        Log::Error("Configuration file '" + file + "' " + why);
        return false;
    };
    // Checked first: a folder opens as a stream and throws once read.
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) return fail("could not be read: it does not exist");
    if (!std::filesystem::is_regular_file(status)) return fail("could not be read: it is not a regular file");
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("could not be read");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return fail("could not be read");
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("is not valid JSON");
    g_config = std::move(j);
    return true;
}

const std::string& App::configProblem() { return g_configProblem; }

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
