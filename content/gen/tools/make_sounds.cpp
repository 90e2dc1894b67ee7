// Writes every clip of the sound bank as a WAV file with its clip asset beside it, under the content
// folder given (by default the one this tool was built with):
//
//     make_sounds [CONTENT_DIR]
//
// The files are committed; nothing runs this at build time. Run it again after changing a recipe.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/gen/sound/SoundBank.h"

int main(int argc, char** argv) {
    const std::filesystem::path root = std::filesystem::path(argc > 1 ? argv[1] : ANIMALGAME_CONTENT_DIR) / "Resources";
    if (!std::filesystem::is_directory(root)) {
        std::fprintf(stderr, "make_sounds: no resources folder at %s\n", root.string().c_str());
        return 1;
    }
    for (const gen::SoundRecipe& recipe : gen::SoundBank()) {
        const std::filesystem::path base = root / recipe.path;
        std::filesystem::create_directories(base.parent_path());
        const auto bytes = gen::WavBytes(gen::Render(recipe), recipe.rate);
        std::ofstream wav(base.string() + ".wav", std::ios::binary | std::ios::trunc);
        wav.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::ofstream asset(base.string() + ".json", std::ios::trunc);
        char length[32];
        std::snprintf(length, sizeof length, "%g", static_cast<double>(recipe.seconds));
        asset << "{\n  \"type\": \"AudioClip\",\n  \"length\": " << length << "\n}\n";
        if (!wav || !asset) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", base.string().c_str());
            return 1;
        }
        std::printf("wrote %s.wav (%.2f s)\n", recipe.path.c_str(), static_cast<double>(recipe.seconds));
    }
    return 0;
}
