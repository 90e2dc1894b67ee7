#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Resources.h"

namespace engine {

class Texture;

// A named set of drawing properties: the main colour, named floats, colours and textures.
// Renderers share materials; a renderer's material()/materials() give it copies of its own.
// Loaded from a data asset {"type": "Material", "color": [r, g, b, a], "floats": {"_Rotation": 0},
// "colors": {...}, "textures": {"_MainTex": "resource/path"}} or made in code with Create.
class Material : public DataAsset {
public:
    Material() = default;
    explicit Material(std::string name);

    // Makes a material that lives until the runtime ends.
    static Material& Create(std::string name);
    // Makes a copy of `source` (same name and properties) that lives until the runtime ends.
    static Material& Create(const Material& source);
    // A copy of this material's properties under another name, owned by the caller.
    std::unique_ptr<Material> Clone(std::string name) const;

    // The main colour ("_Color"); white unless set.
    Color color() const { return GetColor("_Color"); }
    void setColor(Color c) { SetColor("_Color", c); }
    // The main texture ("_MainTex"), or nullptr.
    Texture* mainTexture() const { return GetTexture("_MainTex"); }
    void setMainTexture(Texture* t) { SetTexture("_MainTex", t); }

    // True when the material has a float, colour or texture of this name.
    bool HasProperty(std::string_view name) const;
    // The named float; 0 when it has none.
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    // The named colour; white for "_Color" and clear for others when it has none.
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, Color value);
    // The named texture, or nullptr when it has none or it was destroyed.
    Texture* GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, Texture* texture);

    void FromJson(const nlohmann::json& j) override;

private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, Ref<Texture>, std::less<>> textures_;
};

}  // namespace engine
