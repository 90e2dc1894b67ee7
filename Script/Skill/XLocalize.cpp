/*
 * Fills the object's Text, Image or RawImage once in Awake, taking the first of these it finds in
 * that order. Pictures go through two lookups and a resource load.
 */
#include "Script/Skill/XLocalize.h"

#include "Script/Skill/XLocalization.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/util/Log.h"

namespace game {

void XLocalize::Awake() {
    auto& obj = sceneObject();
    if (auto* text = obj.GetComponent<engine::Text>()) {
        text->text = XLocalization::Get(&obj, Key);
        return;
    }
    auto* image = obj.GetComponent<engine::Image>();
    auto* raw = image ? nullptr : obj.GetComponent<engine::RawImage>();
    if (!image && !raw) return;
    filePath = XLocalization::Get(&obj, "FilePath");
    // The two entries are joined as they are, with no separator added.
    std::string path = filePath + XLocalization::Get(&obj, Key);
    auto* sprite = engine::Resources::Load<engine::Sprite>(path);
    // A missing picture keeps the one the template shows rather than blanking it.
    if (!sprite) {
        engine::Log::Warning("XLocalize: no picture at '" + path + "' for " + obj.name());
        return;
    }
    // Without an image, raw is set here; a sprite lacking a texture leaves the picture unchanged.
    if (image) image->setSprite(sprite);
    else if (sprite->texture) raw->setTexture(sprite->texture.get());
}

}  // namespace game
