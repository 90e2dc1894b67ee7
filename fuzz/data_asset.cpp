// Data-asset loading on any file content, through the game's own asset types: an asset is loaded or
// refused (logged), never a crash or an escaping exception.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "FuzzSupport.h"
#include "content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Resources.h"

namespace {
namespace fs = std::filesystem;
// The loader keeps every asset it loaded for the runtime's life; a fresh runtime now and then keeps
// the memory flat.
constexpr int kLoadsPerRuntime = 500;

struct Setup {
    fs::path root;
    std::unique_ptr<engine::Runtime> runtime;
    int loads = 0;
    Setup() {
        root = fuzz::ScratchRoot() / ("fuzz-asset-" + std::to_string(std::random_device{}()));
        fs::create_directories(root / "content" / "config");
        fs::create_directories(root / "content" / "Resources" / "Fuzz");
        std::ofstream(root / "content" / "config" / "app.json") << "{}";
        Fresh();
        content::RegisterAll();
    }
    ~Setup() {
        runtime.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Fresh() {
        runtime.reset();
        engine::RuntimeOptions options;
        options.contentDir = root / "content";
        options.dataDir = root / "data";
        runtime = std::make_unique<engine::Runtime>(options);
        loads = 0;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    static Setup setup;
    if (++setup.loads > kLoadsPerRuntime) setup.Fresh();
    const std::string name = "a" + std::to_string(setup.loads);
    const fs::path file = setup.root / "content" / "Resources" / "Fuzz" / (name + ".json");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    (void)engine::Resources::LoadAsset("Fuzz/" + name);
    fs::remove(file);
    return 0;
}
