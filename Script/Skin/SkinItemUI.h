#pragma once
#include <string>

#include "Script/Skin/SkinInfo.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEvents.h"

namespace game {

// One tile of the skin panel's carousel: the skin's icon, name, rarity, lock, price and tags.
class SkinItemUI : public engine::Behaviour,
                   public engine::IPointerClickHandler,
                   public engine::IPointerEnterHandler,
                   public engine::IPointerExitHandler {
public:
    engine::Ref<engine::Image> skinIcon;
    // Localized through its Localize component when it has one.
    engine::Ref<engine::Text> skinNameText;
    engine::Ref<engine::Text> rarityText;
    engine::Ref<engine::Image> rarityIcon;
    engine::Ref<engine::Image> rarityBorder;
    engine::Ref<engine::Image> lockIcon;
    engine::Ref<engine::Image> selectedFrame;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Image> priceIcon;
    engine::Ref<engine::SceneObject> newTag, limitedTag, premiumTag;
    engine::Ref<engine::ParticleSystem> hoverEffect;
    // "Selected" and "Hover" (bools), "Click" (trigger).
    engine::Ref<engine::Animator> itemAnimator;
    engine::Ref<engine::AudioClip> clickSound, hoverSound;
    engine::Ref<engine::Sprite> coinSprite, gemSprite;
    int characterIndex = 0;
    bool isSelected = false;
    std::string rarityTermPrefix = "Rarity_";
    // Raised when the tile is clicked.
    engine::Event<const SkinInfo&> OnSkinClicked;

    const SkinInfo* skinInfo() const { return skinInfo_; }
    // Shows the skin of that character.
    void Setup(const SkinInfo& skin, int characterIndex);
    void UpdateDisplay();
    void UpdatePriceDisplay(bool isUnlocked);
    void UpdateTags();
    void UpdateSelectedState();
    void SetSelected(bool selected);
    std::string GetRarityTermKey(SkinRarity rarity) const;

    void OnPointerClick(engine::PointerEventData& data) override;
    void OnPointerEnter(engine::PointerEventData& data) override;
    void OnPointerExit(engine::PointerEventData& data) override;

private:
    const SkinInfo* skinInfo_ = nullptr;
};

// The localized term of a skin's name or description: "Char_{0}_Skin_{1}_Name" / "_Des".
std::string SkinNameTerm(int characterIndex, std::string_view skinId);
std::string SkinDescriptionTerm(int characterIndex, std::string_view skinId);
// Shows the text under the term through the text's Localize component, or `plain` without one.
void SetTermOrText(engine::Text& text, const std::string& term, const std::string& plain);

}  // namespace game
