/*
 * Stores a material's floats, colours and textures in three separate maps keyed by property name,
 * so one name can be present in several of them. Getters fall back to a default without adding an
 * entry, and setters overwrite or insert. Materials from Create are owned by a store in the
 * runtime, while Clone gives ownership to its caller. FromJson fills the maps through the same
 * setters, loading textures by path.
 */
#include "engine/render/Material.h"

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/Texture.h"
#include "engine/util/JsonFields.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
// Materials made in code belong to the runtime, so a Ref to one stays good for the whole run.
struct MaterialStore {
    // Held by pointer so that references returned by Create stay valid when the vector grows and
    // moves its elements.
    std::vector<std::unique_ptr<Material>> materials;
};
}  // namespace

Material::Material(std::string name) { setName(std::move(name)); }

Material& Material::Create(std::string name) {
    auto& store = Runtime::Current().Service<MaterialStore>();
    store.materials.push_back(std::make_unique<Material>(std::move(name)));
    return *store.materials.back();
}

Material& Material::Create(const Material& source) {
    auto& store = Runtime::Current().Service<MaterialStore>();
    store.materials.push_back(source.Clone(source.name()));
    return *store.materials.back();
}

// The maps are copied, so later property changes on one material do not show on the other. The
// textures themselves are shared, since only the Refs are copied.
std::unique_ptr<Material> Material::Clone(std::string name) const {
    auto copy = std::make_unique<Material>(std::move(name));
    copy->floats_ = floats_;
    copy->colors_ = colors_;
    copy->textures_ = textures_;
    return copy;
}

bool Material::HasProperty(std::string_view name) const {
    // A texture slot that was set to nullptr still counts, because its entry exists.
    return floats_.contains(name) || colors_.contains(name) || textures_.contains(name);
}

float Material::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view name, float value) {
    // The maps' std::less<> lets a string_view be looked up directly; a std::string is built only
    // for a new name.
    if (auto it = floats_.find(name); it != floats_.end()) it->second = value;
    else floats_.emplace(std::string(name), value);
}

Color Material::GetColor(std::string_view name) const {
    auto it = colors_.find(name);
    if (it != colors_.end()) return it->second;
    return name == "_Color" ? Color::white() : Color::clear();
}

void Material::SetColor(std::string_view name, Color value) {
    if (auto it = colors_.find(name); it != colors_.end()) it->second = value;
    else colors_.emplace(std::string(name), value);
}

Texture* Material::GetTexture(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

void Material::SetTexture(std::string_view name, Texture* texture) {
    if (auto it = textures_.find(name); it != textures_.end()) it->second = Ref<Texture>(texture);
    else textures_.emplace(std::string(name), Ref<Texture>(texture));
}

// Adds to or overwrites what the material already has; properties the JSON does not name keep
// their values.
void Material::FromJson(const nlohmann::json& j) {
    JsonFields fields(j);
    // Applied before "colors", so a "_Color" entry there wins over "color".
    if (fields.Has("color")) setColor(fields.Colour("color", color()));
    const JsonFields floats = fields.Object("floats");
    for (const std::string& k : floats.Keys()) SetFloat(k, floats.Float(k, 0));
    const JsonFields colors = fields.Object("colors");
    for (const std::string& k : colors.Keys()) SetColor(k, colors.Colour(k, Color::clear()));
    const JsonFields textures = fields.Object("textures");
    for (const std::string& k : textures.Keys()) {
        const std::string path = textures.String(k);
        auto* texture = Resources::Load<Texture>(path);
        // A missing picture leaves the slot empty; the material itself is still usable.
        if (!texture) Log::Warning("Material texture \"" + k + "\": no texture at '" + path + "'");
        // Also done for a null texture, so a failed load clears whatever the slot held before.
        SetTexture(k, texture);
    }
}

}  // namespace engine
