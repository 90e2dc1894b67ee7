#include "engine/render/Material.h"

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/Texture.h"
#include "engine/util/Log.h"

namespace engine {
namespace {
// Materials made in code belong to the runtime, so a Ref to one stays good for the whole run.
struct MaterialStore {
    std::vector<std::unique_ptr<Material>> materials;
};

Color colorFromJson(const nlohmann::json& v, const std::string& what) {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4))
        throw std::runtime_error(what + " must be an array of 3 or 4 numbers");
    for (auto& c : v)
        if (!c.is_number()) throw std::runtime_error(what + " must be an array of 3 or 4 numbers");
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
}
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

std::unique_ptr<Material> Material::Clone(std::string name) const {
    auto copy = std::make_unique<Material>(std::move(name));
    copy->floats_ = floats_;
    copy->colors_ = colors_;
    copy->textures_ = textures_;
    return copy;
}

bool Material::HasProperty(std::string_view name) const {
    return floats_.contains(name) || colors_.contains(name) || textures_.contains(name);
}

float Material::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view name, float value) {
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

void Material::FromJson(const nlohmann::json& j) {
    if (auto c = j.find("color"); c != j.end()) setColor(colorFromJson(*c, "\"color\""));
    if (auto f = j.find("floats"); f != j.end()) {
        if (!f->is_object()) throw std::runtime_error("\"floats\" must be an object of numbers");
        for (auto& [k, v] : f->items()) {
            if (!v.is_number()) throw std::runtime_error("float \"" + k + "\" is not a number");
            SetFloat(k, v.get<float>());
        }
    }
    if (auto cs = j.find("colors"); cs != j.end()) {
        if (!cs->is_object()) throw std::runtime_error("\"colors\" must be an object of colours");
        for (auto& [k, v] : cs->items()) SetColor(k, colorFromJson(v, "colour \"" + k + "\""));
    }
    if (auto ts = j.find("textures"); ts != j.end()) {
        if (!ts->is_object()) throw std::runtime_error("\"textures\" must be an object of resource paths");
        for (auto& [k, v] : ts->items()) {
            if (!v.is_string()) throw std::runtime_error("texture \"" + k + "\" is not a resource path");
            auto* texture = Resources::Load<Texture>(v.get<std::string>());
            // A missing picture leaves the slot empty; the material itself is still usable.
            if (!texture) Log::Warning("Material texture \"" + k + "\": no texture at '" + v.get<std::string>() + "'");
            SetTexture(k, texture);
        }
    }
}

}  // namespace engine
