// Writes every animal of the model bank: its mesh to Resources/Animals/Models/<Name>.json, its far
// model to Resources/Animals/Models/Far/<Name>.json and its clips to
// Resources/Animals/Clips/<Name>/<Clip>.json, under the content folder given (by default the one this
// tool was built with):
//
//     make_models [CONTENT_DIR]
//
// The files are committed; nothing runs this at build time. Run it again after changing a plan.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "content/gen/model/ModelBank.h"

namespace {
bool write(const std::filesystem::path& file, const nlohmann::json& j) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::trunc);
    out << j.dump() << "\n";
    return static_cast<bool>(out);
}
}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path root = std::filesystem::path(argc > 1 ? argv[1] : ANIMALGAME_CONTENT_DIR) / "Resources";
    if (!std::filesystem::is_directory(root)) {
        std::fprintf(stderr, "make_models: no resources folder at %s\n", root.string().c_str());
        return 1;
    }
    for (const gen::AnimalEntry& entry : gen::AnimalBank()) {
        const gen::Animal animal = entry.build();
        if (!write(root / (gen::ModelPath(entry.name) + ".json"), gen::MeshJson(animal.model))) {
            std::fprintf(stderr, "make_models: cannot write the model of %s\n", entry.name.c_str());
            return 1;
        }
        const gen::Animal far = entry.build(gen::kFarDetail);
        if (!write(root / (gen::FarModelPath(entry.name) + ".json"), gen::MeshJson(far.model))) {
            std::fprintf(stderr, "make_models: cannot write the far model of %s\n", entry.name.c_str());
            return 1;
        }
        const auto clips = entry.clips(animal);
        std::filesystem::remove_all(root / gen::ClipFolder(entry.name));
        for (const gen::Clip& clip : clips)
            if (!write(root / (gen::ClipFolder(entry.name) + "/" + clip.name + ".json"), gen::ClipJson(animal.model, clip))) {
                std::fprintf(stderr, "make_models: cannot write clip %s of %s\n", clip.name.c_str(), entry.name.c_str());
                return 1;
            }
        std::printf("wrote %s: %zu vertices, %zu triangles (far: %zu, %zu), %zu bones, %zu clips\n", entry.name.c_str(),
                    animal.model.vertices.size(), animal.model.triangles.size() / 3, far.model.vertices.size(),
                    far.model.triangles.size() / 3, animal.model.bones.size(), clips.size());
    }
    return 0;
}
