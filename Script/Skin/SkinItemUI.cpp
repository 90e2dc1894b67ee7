/*
 * Fills one skin tile from a SkinInfo and the saved state of one character, and turns pointer
 * input into sound, animation and a click event. Setup keeps a pointer to the skin together with
 * the character index, and UpdateDisplay works everything out from those two; before Setup it
 * returns at once. The tile does not own the skin, so the skin data must outlive it. Selecting or
 * unlocking is left to the listeners of OnSkinClicked; the tile itself writes just the "IsNew"
 * key.
 */
#include "Script/Skin/SkinItemUI.h"

#include "Script/Skill/AudioManager.h"
#include "Script/Skin/SkinManager.h"
#include <type_traits>

#include "engine/core/Runtime.h"
#include "engine/util/Format.h"
#include "engine/util/PreferenceStore.h"
#include "packages/loc/Localization.h"
#include "packages/loc/Localize.h"

namespace game {
namespace {
engine::PreferenceStore& Prefs() { return engine::Runtime::Current().prefs(); }
// Switches the whole object a part sits on, not just the component. The if constexpr drops the
// unused branch at compile time, so a SceneObject is never asked for its own sceneObject(). An
// unassigned part is skipped.
template <class T>
void show(const engine::Ref<T>& part, bool visible) {
    if (!part) return;
    if constexpr (std::is_same_v<T, engine::SceneObject>) part->SetActive(visible);
    else part->sceneObject().SetActive(visible);
}
}  // namespace

std::string SkinNameTerm(int characterIndex, std::string_view skinId) {
    return engine::Format("Char_{0}_Skin_{1}_Name", characterIndex, skinId);
}
std::string SkinDescriptionTerm(int characterIndex, std::string_view skinId) {
    return engine::Format("Char_{0}_Skin_{1}_Des", characterIndex, skinId);
}
void SetTermOrText(engine::Text& text, const std::string& term, const std::string& plain) {
    if (auto* localize = text.sceneObject().GetComponent<loc::Localize>()) localize->SetTerm(term);
    else text.text = plain;
}

void SkinItemUI::Setup(const SkinInfo& skin, int character) {
    skinInfo_ = &skin;
    characterIndex = character;
    UpdateDisplay();
}

void SkinItemUI::UpdateDisplay() {
    if (!skinInfo_) return;
    const SkinInfo& skin = *skinInfo_;
    if (skinIcon) skinIcon->setSprite(skin.icon.get());
    if (skinNameText) SetTermOrText(*skinNameText, SkinNameTerm(characterIndex, skin.skinId), skin.skinName);
    if (rarityBorder) rarityBorder->color = skin.rarityColor;
    if (rarityIcon) rarityIcon->setSprite(SkinManager::GetRarityIcon(skin.rarity));
    if (rarityText) SetTermOrText(*rarityText, GetRarityTermKey(skin.rarity), SkinManager::GetRarityName(skin.rarity));
    const bool unlocked = skin.IsUnlocked(characterIndex);
    show(lockIcon, !unlocked);
    UpdatePriceDisplay(unlocked);
    UpdateTags();
    UpdateSelectedState();
}

// With the default prefix, Epic gives "Rarity_Epic".
std::string SkinItemUI::GetRarityTermKey(SkinRarity rarity) const {
    return rarityTermPrefix + SkinManager::GetRarityName(rarity);
}

void SkinItemUI::UpdatePriceDisplay(bool isUnlocked) {
    if (!priceText || !skinInfo_) return;
    const SkinInfo& skin = *skinInfo_;
    // Both start false, so an unlocked skin or one with another unlock type also hides what an
    // earlier Setup left visible.
    bool textShown = false, iconShown = false;
    if (!isUnlocked && skin.unlockType == SkinUnlockType::Free) {
        priceText->text = loc::Localization::Translate("Skins_Free", "免费");
        textShown = true;
    } else if (!isUnlocked && skin.unlockType == SkinUnlockType::Purchase) {
        // A skin with price 500 and gemPrice 20 shows "20" with the gem sprite; with gemPrice 0 it
        // shows "500" with the coin sprite.
        const bool gems = skin.gemPrice > 0;
        priceText->text = std::to_string(gems ? skin.gemPrice : skin.price);
        if (priceIcon) priceIcon->setSprite(gems ? gemSprite.get() : coinSprite.get());
        textShown = iconShown = true;
    }
    show(priceText, textShown);
    show(priceIcon, iconShown);
}

void SkinItemUI::UpdateTags() {
    if (!skinInfo_) return;
    const SkinInfo& skin = *skinInfo_;
    // The default 1 marks a skin whose key was never written as new, but a locked skin does not
    // show the tag.
    show(newTag, Prefs().GetInt(SkinInfo::Key::IsNew(characterIndex, skin.skinId), 1) == 1 &&
                     skin.IsUnlocked(characterIndex));
    show(limitedTag, skin.isLimitedTime);
    show(premiumTag, skin.isPremium);
}

void SkinItemUI::UpdateSelectedState() {
    show(selectedFrame, isSelected);
    if (itemAnimator) itemAnimator->SetBool("Selected", isSelected);
}

void SkinItemUI::SetSelected(bool selected) {
    isSelected = selected;
    UpdateSelectedState();
}

void SkinItemUI::OnPointerClick(engine::PointerEventData&) {
    if (auto* audio = AudioManager::main.get()) {
        if (clickSound) audio->PlaySound(clickSound);
        else audio->PlayButtonSound();
    }
    if (itemAnimator) itemAnimator->SetTrigger("Click");
    if (!skinInfo_) return;
    const SkinInfo& skin = *skinInfo_;
    // Copied before the event, because a listener may call Setup on this tile and change
    // characterIndex and skinInfo_; the lines below must still speak of the clicked skin.
    const int character = characterIndex;
    OnSkinClicked.Invoke(skin);
    // Asked after the event, so a skin that a listener has just unlocked loses its "new" mark with
    // the same click.
    if (skin.IsUnlocked(character)) {
        Prefs().SetInt(SkinInfo::Key::IsNew(character, skin.skinId), 0);
        show(newTag, false);
    }
}

void SkinItemUI::OnPointerEnter(engine::PointerEventData&) {
    if (hoverSound && AudioManager::main) AudioManager::main->PlaySound(hoverSound);
    if (hoverEffect) hoverEffect->Play();
    if (itemAnimator) itemAnimator->SetBool("Hover", true);
}

void SkinItemUI::OnPointerExit(engine::PointerEventData&) {
    if (hoverEffect) hoverEffect->Stop();
    if (itemAnimator) itemAnimator->SetBool("Hover", false);
}

}  // namespace game
