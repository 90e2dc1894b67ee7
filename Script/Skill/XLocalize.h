#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game {

// Shows a localized entry on its object when it is created: the text of a Text, or for an Image
// (RawImage) the sprite (texture) at filePath + the entry.
class XLocalize : public engine::Component {
public:
    std::string Key;
    std::string filePath;

    void Awake() override;
};

}  // namespace game
