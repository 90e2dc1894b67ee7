#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace loc {

class LanguageData;

// A set of terms in a scene. With its own data it adds those terms to every lookup while it exists;
// without, it stands for the game's terms (every LanguageData under Resources/Loc).
class LanguageSource : public engine::Component {
public:
    engine::Ref<LanguageData> data;

    // The term's translation in the current language from this source's terms; false when missing.
    bool TryGetTranslation(std::string_view term, std::string& out) const;
    // The data this source reads (its own, else the first of the game's), or nullptr.
    LanguageData* sourceData() const;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace loc
