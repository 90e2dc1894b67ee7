/*
 * Holds the configuration, the record of opened links and the quit flag in file-level variables
 * that the static App methods share, so no App object is needed. LoadConfig replaces the
 * configuration; before it runs or after it fails, Config() is an empty object and the identity
 * getters return the fallbacks written here. OpenURL checks a link, records it, then logs it or
 * starts the desktop's opener, as UseDesktopOpener last chose.
 */
#include "engine/app/App.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <iterator>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/util/Log.h"

namespace engine {
namespace {
nlohmann::json g_config = nlohmann::json::object();
std::string g_configProblem;
std::string g_configFile = "config/app.json";
std::vector<std::string> g_opened;
bool g_quit = false;
bool g_desktopOpener = false;

// Starts the desktop's opener with the link as its one argument; a detached thread reaps it, so the
// frame never waits for the browser.
bool RunDesktopOpener(const std::string& url) {
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number instead of setting errno, so rc goes to strerror.
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Error("Could not start the desktop's link opener (" + program + "): " + std::strerror(rc));
        return false;
    }
    // The thread outlives this call, so it copies pid and url. A true result means just that the
    // program started; a bad exit shows up later, in the log.
    std::thread([pid, url] {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Log::Error("The desktop's link opener failed for " + url);
    }).detach();
    return true;
}

bool IsHttpLink(const std::string& url) {
    auto lower = [&](std::size_t n) {
        std::string head = url.substr(0, n);
        for (auto& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return head;
    };
    if (lower(7) != "http://" && lower(8) != "https://") return false;
    // A link is one argument and one line: no spaces or control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}
}  // namespace

bool App::LoadConfig(const std::string& contentDir) {
    const std::string file = contentDir + "/config/app.json";
    // Cleared before reading, so a failed load drops the values of an earlier one instead of
    // keeping them.
    g_config = nlohmann::json::object();
    g_configProblem.clear();
    g_configFile = file;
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
    // With exceptions off, bad text gives a discarded value. A file holding [1, 2] parses but is
    // refused too, since lookups start from an object.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("is not valid JSON");
    g_config = std::move(j);
    return true;
}

const std::string& App::configProblem() { return g_configProblem; }
const std::string& App::configFile() { return g_configFile; }

const nlohmann::json& App::Config() { return g_config; }

std::string App::identifier() { return ConfigValue<std::string>("/identifier", "com.example.animalgame"); }
std::string App::productName() { return ConfigValue<std::string>("/productName", "Animal Game"); }
std::string App::version() { return ConfigValue<std::string>("/version", "1.0"); }
std::string App::deviceModel() { return ConfigValue<std::string>("/deviceModel", "Headless PC"); }

bool App::OpenURL(const std::string& url) {
    if (!IsHttpLink(url)) {
        Log::Error("Refused to open a link that is not a plain http or https link: " + url);
        return false;
    }
    // Recorded before the opener runs, so openedUrls() includes links whose opener failed to
    // start, but not refused ones.
    g_opened.push_back(url);
    if (!g_desktopOpener) {
        Log::Info("Open URL: " + url);
        return true;
    }
    return RunDesktopOpener(url);
}

void App::UseDesktopOpener(bool on) { g_desktopOpener = on; }

const std::vector<std::string>& App::openedUrls() { return g_opened; }

void App::Quit() { g_quit = true; }
bool App::quitRequested() { return g_quit; }
// Leaves the loaded configuration as it is.
void App::ResetForTests() {
    g_quit = false;
    g_opened.clear();
    g_desktopOpener = false;
}

}  // namespace engine
