#pragma once
#include "Script/Skin/SkinInfo.h"
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvents.h"

namespace game {

class SkinShop;

// One tile of the skin shop (main list, featured row or sale row): the skin, its price or sale price,
// its tags and a buy button that asks the shop for a confirmation.
class SkinShopItem : public engine::Behaviour,
                     public engine::IPointerClickHandler,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerExitHandler {
public:
    engine::Ref<engine::Image> skinIcon;
    engine::Ref<engine::Text> skinNameText, skinDescriptionText;
    engine::Ref<engine::Image> rarityBorder;
    engine::Ref<engine::Text> rarityText;
    engine::Ref<engine::Image> rarityIcon;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Image> priceIcon;
    // The pictures of the two currencies the price icon shows.
    engine::Ref<engine::Sprite> coinSprite, gemSprite;
    engine::Ref<engine::Button> buyButton, previewButton;
    engine::Ref<engine::SceneObject> newTag, saleTag, limitedTag, premiumTag, hotTag;
    // Shown instead of the price while the skin is on sale.
    engine::Ref<engine::SceneObject> salePanel;
    engine::Ref<engine::Text> originalPriceText, salePriceText, discountText;
    engine::Ref<engine::ParticleSystem> hoverEffect;
    // "Hover", "IsRare", "IsLegendary" (bools), "Click" (trigger).
    engine::Ref<engine::Animator> itemAnimator;
    // Shown for Legendary and Mythic skins.
    engine::Ref<engine::SceneObject> glowEffect;
    int characterIndex = 0;
    engine::Ref<SkinShop> parentShop;

    const SkinInfo* skinInfo() const { return skinInfo_; }
    void Setup(const SkinInfo& skin, int characterIndex, SkinShop* shop);
    void UpdateDisplay();
    void SetupButtons();
    void UpdatePriceDisplay();
    void UpdateTags();
    void UpdateSpecialEffects();
    bool IsOnSale() const;
    // True while the skin's shop tile was never clicked ("Skin_<id>_IsSeen" is 0).
    bool IsNewSkin() const;
    // True when the balance of the skin's currency covers what the shop charges for it.
    bool CanAffordSkin() const;
    void OnBuyButtonClick();
    void OnPreviewButtonClick();

    void OnPointerClick(engine::PointerEventData& data) override;
    void OnPointerEnter(engine::PointerEventData& data) override;
    void OnPointerExit(engine::PointerEventData& data) override;

private:
    const SkinInfo* skinInfo_ = nullptr;
};

}  // namespace game
