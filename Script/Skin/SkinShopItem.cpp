/*
 * Fills one shop tile from a skin record and reports presses of its buy button to the shop. Setup
 * stores the record, character and shop, then draws the tile and wires its buttons; the drawing
 * methods read that stored pointer and return early while it is null. Price, sale state and
 * currency come from the static rules of SkinShop, so the tile and the shop agree on them. The New
 * tag depends on a seen flag in the preferences, which a click on the tile sets.
 */
#include "Script/Skin/SkinShopItem.h"

#include "Script/PlayerPrefsKey.h"
#include "Script/Skin/SkinItemUI.h"
#include "Script/Skin/SkinManager.h"
#include "Script/Skin/SkinShop.h"
#include "Script/UI/UiShortcuts.h"
#include "engine/core/Runtime.h"
#include "engine/util/PreferenceStore.h"
#include "packages/loc/Localization.h"

namespace game {
namespace {
engine::PreferenceStore& Prefs() { return engine::Runtime::Current().prefs(); }
// Switches the whole object that holds the part, not just the component. An unset part is skipped,
// so a prefab may leave it out.
template <class T>
void showPart(const engine::Ref<T>& part, bool visible) {
    if (part) part->sceneObject().SetActive(visible);
}
}  // namespace

// The three fields must be set before the two calls, which read them. Only the address of the
// record is kept, so the record has to outlive its use by this tile.
void SkinShopItem::Setup(const SkinInfo& skin, int character, SkinShop* shop) {
    skinInfo_ = &skin;
    characterIndex = character;
    parentShop = shop;
    UpdateDisplay();
    SetupButtons();
}

void SkinShopItem::UpdateDisplay() {
    if (!skinInfo_) return;
    const SkinInfo& skin = *skinInfo_;
    if (skinIcon) skinIcon->setSprite(skin.icon.get());
    using loc::Localization;
    if (skinNameText) skinNameText->text = Localization::Translate(SkinNameTerm(characterIndex, skin.skinId), skin.skinName);
    if (skinDescriptionText)
        skinDescriptionText->text = Localization::Translate(SkinDescriptionTerm(characterIndex, skin.skinId), skin.description);
    if (rarityBorder) rarityBorder->color = skin.rarityColor;
    if (rarityIcon) rarityIcon->setSprite(SkinManager::GetRarityIcon(skin.rarity));
    if (rarityText) rarityText->text = Localization::Translate("Rarity_" + SkinManager::GetRarityName(skin.rarity),
                                                              SkinManager::GetRarityName(skin.rarity));
    UpdatePriceDisplay();
    UpdateTags();
    UpdateSpecialEffects();
}

void SkinShopItem::UpdatePriceDisplay() {
    if (!skinInfo_) return;
    const SkinInfo& skin = *skinInfo_;
    // Both conditions matter: a tile without a sale block falls through and shows the ordinary
    // price text even for a skin on sale. For a shown price of 100 the block reads 100 and 70.
    if (IsOnSale() && salePanel) {
        salePanel->SetActive(true);
        if (originalPriceText) originalPriceText->text = std::to_string(SkinShop::ShownPrice(skin));
        if (salePriceText) salePriceText->text = std::to_string(SkinShop::SalePrice(skin));
        if (discountText) discountText->text = loc::Localization::Translate("Skins_Discount", "30% OFF");
        // The sale block replaces the normal price; the currency picture stays before it.
        showPart(priceText, false);
        if (priceIcon) priceIcon->setSprite(SkinShop::UsesGems(skin) ? gemSprite.get() : coinSprite.get());
        showPart(priceIcon, true);
        return;
    }
    // Undoes the sale layout, since an earlier call may have hidden the price text and opened the
    // sale block.
    SetActive(salePanel, false);
    showPart(priceText, true);
    // Only a Purchase skin has an amount that needs a currency picture. The icon stays hidden for
    // the other unlock types, and also when the tile has no price text.
    bool icon = false;
    if (priceText) {
        if (skin.unlockType == SkinUnlockType::Purchase) {
            priceText->text = std::to_string(SkinShop::ShownPrice(skin));
            if (priceIcon) priceIcon->setSprite(SkinShop::UsesGems(skin) ? gemSprite.get() : coinSprite.get());
            icon = true;
        } else if (skin.unlockType == SkinUnlockType::Free) {
            priceText->text = loc::Localization::Translate("Skins_Free", "免费");
        } else {
            priceText->text = SkinManager::LocalizedUnlockTypeDescription(skin.unlockType);
        }
    }
    showPart(priceIcon, icon);
}

void SkinShopItem::UpdateTags() {
    if (!skinInfo_) return;
    const SkinInfo& skin = *skinInfo_;
    SetActive(newTag, IsNewSkin());
    SetActive(saleTag, IsOnSale());
    SetActive(limitedTag, skin.isLimitedTime);
    SetActive(premiumTag, skin.isPremium);
    // This comparison follows the order of the SkinRarity enumerators, as do the animator flags in
    // UpdateSpecialEffects; reordering them changes which skins qualify.
    SetActive(hotTag, skin.rarity >= SkinRarity::Epic);
}

void SkinShopItem::UpdateSpecialEffects() {
    if (!skinInfo_) return;
    const SkinRarity rarity = skinInfo_->rarity;
    SetActive(glowEffect, rarity == SkinRarity::Legendary || rarity == SkinRarity::Mythic);
    if (itemAnimator) {
        itemAnimator->SetBool("IsRare", rarity >= SkinRarity::Epic);
        itemAnimator->SetBool("IsLegendary", rarity >= SkinRarity::Legendary);
    }
}

bool SkinShopItem::IsOnSale() const { return skinInfo_ && SkinShop::IsOnSale(*skinInfo_); }

// The flag is keyed by skin id alone, without the character, and a key that was never written
// reads as 0, which means new.
bool SkinShopItem::IsNewSkin() const {
    return skinInfo_ && Prefs().GetInt(SkinInfo::Key::IsSeen(skinInfo_->skinId), 0) == 0;
}

// Compares with the charged price, not the shown one: a skin on sale for 50 gems costs 35, so 40
// gems are enough. A Free skin is charged 0.
bool SkinShopItem::CanAffordSkin() const {
    if (!skinInfo_) return false;
    const SkinInfo& skin = *skinInfo_;
    const int balance = SkinShop::UsesGems(skin) ? PlayerPrefsKey::GetGameGems() : PlayerPrefsKey::GetGameCoins();
    return balance >= SkinShop::ChargedPrice(skin);
}

void SkinShopItem::SetupButtons() {
    engine::Ref<SkinShopItem> self(this);
    if (buyButton) {
        // Setup can run again on the same tile; without this, one press would call the handler
        // once per setup.
        buyButton->onClick.RemoveAllListeners();
        buyButton->onClick.AddListener(self, [self] { self->OnBuyButtonClick(); });
        // The balance is read at this moment, so a later change reaches the button only when
        // SetupButtons runs again.
        const bool affordable = CanAffordSkin();
        buyButton->setInteractable(affordable);
        if (auto* text = buyButton->sceneObject().GetComponentInChildren<engine::Text>(true)) {
            using loc::Localization;
            // Free is tested before affordability, so such a skin never gets the buy or not-enough
            // label.
            if (skinInfo_ && skinInfo_->unlockType == SkinUnlockType::Free)
                text->text = Localization::Translate("Skins_GetFree", "免费获取");
            else
                text->text = affordable ? Localization::Translate("Skins_BuyNow", "购买")
                                        : Localization::Translate("Skins_NotEnough", "余额不足");
        }
    }
    if (previewButton) {
        previewButton->onClick.RemoveAllListeners();
        previewButton->onClick.AddListener(self, [self] { self->OnPreviewButtonClick(); });
    }
}

void SkinShopItem::OnBuyButtonClick() {
    // Nothing is paid here; the shop keeps the request until it is confirmed. The currency comes
    // from the same rule that chose the icon and the balance to check.
    if (parentShop && skinInfo_) parentShop->PurchaseSkin(*skinInfo_, characterIndex, SkinShop::UsesGems(*skinInfo_));
    PlayButtonSound();
}

void SkinShopItem::OnPreviewButtonClick() { PlayButtonSound(); }

// Stores the seen flag so that later tiles of this skin start without the New tag, and hides the
// tag on this one directly instead of running UpdateTags.
void SkinShopItem::OnPointerClick(engine::PointerEventData&) {
    if (skinInfo_) Prefs().SetInt(SkinInfo::Key::IsSeen(skinInfo_->skinId), 1);
    SetActive(newTag, false);
    if (itemAnimator) itemAnimator->SetTrigger("Click");
    PlayButtonSound();
}

void SkinShopItem::OnPointerEnter(engine::PointerEventData&) {
    if (hoverEffect) hoverEffect->Play();
    if (itemAnimator) itemAnimator->SetBool("Hover", true);
}

void SkinShopItem::OnPointerExit(engine::PointerEventData&) {
    if (hoverEffect) hoverEffect->Stop();
    if (itemAnimator) itemAnimator->SetBool("Hover", false);
}

}  // namespace game
