// The configuration file's readers on any file content: app.json is read or refused with an error
// naming it, and every value the game reads from it comes back as its kind or as the default, with no
// exception escaping (a section written as a list, a number as text, a value beyond its range).
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/app/App.h"

namespace {
namespace fs = std::filesystem;
const char* const kStrings[] = {"/identifier", "/productName", "/version", "/deviceModel", "/feedbackUrl", "/storeUrl",
                                "/ads/prime/tag", "/ads/prime/rewardAdId", "/ads/clip/gameId",
                                "/ads/clip/rewardedPlacement", "/ads/house/serverUrl", "/ads/prime/simulation/load",
                                "/ads/clip/simulation/show", "/a~1b/~0c", "", "no-slash"};
const char* const kBools[] = {"/analytics/initSucceeds", "/ads/house/isChild", "/ads/prime/simulation/canShow",
                              "/ads/clip/simulation/click"};
const char* const kFloats[] = {"/ads/house/requestTimeoutSeconds", "/ads/prime/simulation/watchSeconds",
                               "/ads/clip/simulation/initSeconds", "/ads/prime/simulation/loadSeconds"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    static const fs::path dir = fuzz::ScratchRoot() / ("fuzz-config-" + std::to_string(std::random_device{}()));
    static const bool made = fs::create_directories(dir / "config");
    (void)made;
    std::ofstream(dir / "config" / "app.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const bool read = engine::App::LoadConfig(dir.string());
    if (read != engine::App::configProblem().empty()) fuzz::Fail("the result and the problem disagree");
    if (!read && engine::App::configProblem().find("app.json") == std::string::npos)
        fuzz::Fail("a refused file is not named");
    for (const char* p : kStrings) (void)engine::App::ConfigValue<std::string>(p, "x");
    for (const char* p : kBools) (void)engine::App::ConfigValue<bool>(p, true);
    for (const char* p : kFloats)
        if (!std::isfinite(engine::App::ConfigValue<float>(p, 1.0f))) fuzz::Fail("a float read is not finite");
    (void)engine::App::ConfigValue<int>("/ads/moreApps/apps/0/id", 3);
    (void)engine::App::ConfigValue<double>("/version", 1.0);
    (void)engine::App::ConfigValue<nlohmann::json>("/ads/moreApps/apps", nlohmann::json::array());
    return 0;
}
