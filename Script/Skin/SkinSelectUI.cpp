/*
 * Runs the skin panel around one selection. ShowCharacterSkins fetches the character's data, and
 * RefreshSkinList rebuilds currentFilteredSkins and skinItems together. The carousel's centre
 * index then picks selectedSkin through HandleCenterIndexChanged and SelectSkin, which updates the
 * details, buttons and previews. The buttons change nothing themselves: they ask SkinManager,
 * whose events bring the panel up to date. selectedSkin and currentFilteredSkins point into the
 * skin list of currentSkinData, so they hold only while that list keeps its elements in place.
 */
#include "Script/Skin/SkinSelectUI.h"

#include "Script/Skin/CharacterSelectMgr.h"
#include "Script/Skin/CharacterSkinData.h"
#include "Script/Skin/SkinItemUI.h"
#include "Script/Skin/SkinManager.h"
#include "Script/UI/StartSceneUI.h"
#include "Script/UI/UiShortcuts.h"
#include "engine/core/Runtime.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiRect.h"
#include "engine/util/Format.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"
#include "engine/util/PreferenceStore.h"
#include "packages/loc/LanguageSource.h"
#include "packages/loc/Localization.h"
#include "packages/loc/Localize.h"
#include "packages/loc/LocalizeDropdown.h"

namespace game {
namespace {
// Skips a button that was not assigned, so a panel layout may leave some of them out.
template <class T>
void bind(const engine::Ref<engine::Button>& button, const engine::Ref<T>& self, void (T::*handler)()) {
    if (button) button->onClick.AddListener(self, [self, handler] { (self.get()->*handler)(); });
}
template <class T>
void show(const engine::Ref<T>& part, bool visible) {
    if (part) part->sceneObject().SetActive(visible);
}
}  // namespace

// Listeners are attached here once per object. The manager's events are handled apart in OnEnable,
// because the manager may not exist yet at this point.
void SkinSelectUI::Awake() {
    engine::Ref<SkinSelectUI> self(this);
    bind(selectButton, self, &SkinSelectUI::OnSelectButtonClick);
    bind(purchaseButton, self, &SkinSelectUI::OnPurchaseButtonClick);
    bind(unlockButton, self, &SkinSelectUI::OnUnlockButtonClick);
    bind(previewButton, self, &SkinSelectUI::OnPreviewButtonClick);
    bind(backButton, self, &SkinSelectUI::OnBackButtonClick);
    if (rarityFilter) {
        rarityFilter->onValueChanged.AddListener(self, [self](int v) { self->OnRarityFilterChanged(v); });
        std::vector<loc::LocalizeDropdown::Option> options{{"Skins_AllRarities", "全部稀有度"}};
        // The loop must follow the enum order from 0, since GetFilteredSkins turns a dropdown
        // value back into a rarity by subtracting 1: option 3 is the rarity with value 2.
        for (int r = 0; r < kSkinRarityCount; ++r) {
            const auto rarity = static_cast<SkinRarity>(r);
            options.push_back({GetRarityTermKey(rarity), SkinManager::GetRarityName(rarity)});
        }
        rarityFilter->sceneObject().GetOrAddComponent<loc::LocalizeDropdown>().SetOptions(std::move(options));
    }
    if (collectionFilter) {
        collectionFilter->onValueChanged.AddListener(self, [self](int v) { self->OnCollectionFilterChanged(v); });
        std::vector<loc::LocalizeDropdown::Option> options{{"Skins_AllCollections", "全部系列"}};
        for (int c = 0; c < kSkinCollectionCount; ++c) {
            const auto collection = static_cast<SkinCollection>(c);
            // The term ends in the enum's number, so reordering SkinCollection would pair
            // collections with other translations. Rarity terms are built from the rarity's name
            // instead.
            options.push_back({"Skins_Collection" + std::to_string(c), GetCollectionName(collection)});
        }
        collectionFilter->sceneObject().GetOrAddComponent<loc::LocalizeDropdown>().SetOptions(std::move(options));
    }
    if (unlockedOnlyToggle)
        unlockedOnlyToggle->onValueChanged.AddListener(self, [self](bool on) { self->OnUnlockedOnlyToggleChanged(on); });
    attachCarousel();
}

// subscribed_ keeps a second enabling from adding the listeners twice. Without a manager it stays
// false, so the next enabling tries again. Disabling the panel does not unsubscribe; OnDestroy
// does.
void SkinSelectUI::OnEnable() {
    if (subscribed_) return;
    // The panel works without a manager too: it then has no data to show.
    SkinManager* manager = SkinManager::Instance();
    if (!manager) return;
    subscribed_ = true;
    engine::Ref<SkinSelectUI> self(this);
    unlockedToken_ = manager->OnSkinUnlocked.AddListener(self, [self](int i, const SkinInfo& s) { self->OnSkinUnlocked(i, s); });
    selectedToken_ = manager->OnSkinSelected.AddListener(self, [self](int i, const SkinInfo& s) { self->OnSkinSelected(i, s); });
    updatedToken_ = manager->OnSkinDataUpdated.AddListener(self, [self] { self->RefreshUI(); });
}

void SkinSelectUI::OnDestroy() {
    if (SkinManager* manager = SkinManager::Instance(); manager && subscribed_) {
        manager->OnSkinUnlocked.RemoveListener(unlockedToken_);
        manager->OnSkinSelected.RemoveListener(selectedToken_);
        manager->OnSkinDataUpdated.RemoveListener(updatedToken_);
    }
    if (currentPreviewObject) engine::Destroy(*currentPreviewObject);
}

// Called from Awake and again from each RefreshSkinList, so a scroll rect assigned later, or a
// refresh that comes before Awake, still gets its carousel. Once centerSnap is set the method
// returns at once, which keeps the centre listener from being added twice.
void SkinSelectUI::attachCarousel() {
    if (!skinScrollRect || centerSnap) return;
    auto& snap = skinScrollRect->sceneObject().GetOrAddComponent<CenterScaleSnapScroll>();
    snap.scrollRect = skinScrollRect;
    // The scroll directions are copied this one time; a later change on the scroll rect does not
    // reach the carousel from here.
    snap.horizontal = skinScrollRect->horizontal;
    snap.vertical = skinScrollRect->vertical;
    snap.maxScale = 1.15f;
    snap.minScale = 0.75f;
    snap.autoSnapVelocityThreshold = 50;
    snap.autoSnapOnVelocityStop = true;
    snap.snapOnEndDrag = true;
    snap.scaleSmoothTime = 12;
    snap.falloffDistance = 220;
    snap.includeInactiveChildren = false;
    snap.snapSpeed = 18;
    // A component that was already on the object keeps the content and viewport it was given; only
    // empty ones are filled in.
    if (!snap.content) snap.content = skinScrollRect->content;
    if (!snap.viewport) snap.viewport = skinScrollRect->viewRect();
    centerSnap = snap;
    engine::Ref<SkinSelectUI> self(this);
    snap.OnCenterIndexChanged.AddListener(self, [self](int index) { self->HandleCenterIndexChanged(index); });
}

// The index is stored before the refresh because the unlocked filter, the texts and the buttons
// all read currentCharacterIndex.
void SkinSelectUI::ShowCharacterSkins(int characterIndex) {
    currentCharacterIndex = characterIndex;
    SkinManager* manager = SkinManager::Instance();
    currentSkinData = manager ? manager->GetCharacterSkinData(characterIndex) : nullptr;
    if (!currentSkinData) {
        engine::Log::Error(engine::Format("找不到角色 {0} 的皮肤数据", characterIndex));
        return;
    }
    if (skinPanel) skinPanel->SetActive(true);
    if (panelAnimator) panelAnimator->SetTrigger("Show");
    RefreshUI();
    // RefreshUI selects a skin only by way of the carousel. This call covers a panel without one,
    // and it also makes the current skin the selected one when the filters leave it out of the
    // list.
    if (const SkinInfo* current = currentSkinData->GetCurrentSkin()) SelectSkin(*current);
}

void SkinSelectUI::RefreshUI() {
    if (!currentSkinData) return;
    RefreshSkinList();
    RefreshProgress();
}

// The filters combine: a skin must pass all of them, and a filter whose widget is missing lets
// everything through. The result keeps the order of the data and holds pointers into it, not
// copies.
std::vector<const SkinInfo*> SkinSelectUI::GetFilteredSkins() const {
    std::vector<const SkinInfo*> out;
    if (!currentSkinData) return out;
    const int rarity = rarityFilter ? rarityFilter->value() : 0;
    const int collection = collectionFilter ? collectionFilter->value() : 0;
    const bool unlockedOnly = unlockedOnlyToggle && unlockedOnlyToggle->isOn();
    for (const auto& skin : currentSkinData->skins) {
        if (rarity > 0 && static_cast<int>(skin.rarity) != rarity - 1) continue;
        if (collection > 0 && static_cast<int>(skin.collection) != collection - 1) continue;
        if (unlockedOnly && !skin.IsUnlocked(currentCharacterIndex)) continue;
        out.push_back(&skin);
    }
    return out;
}

// Adds one tile at the end of skinItems, so the calls must come in the order of
// currentFilteredSkins. If the template or container is missing, or the template lacks SkinItemUI,
// skinItems stays empty while the list of skins is filled; code that walks both must check both
// sizes.
void SkinSelectUI::CreateSkinItem(const SkinInfo& skin) {
    if (!skinItemPrefab || !skinContainer) return;
    engine::SceneObject& tile = engine::Instantiate(*skinItemPrefab, skinContainer.get());
    auto* item = tile.GetComponent<SkinItemUI>();
    if (!item) {
        engine::Log::Error("SkinSelectUI: the tile template " + skinItemPrefab->name() + " has no SkinItemUI");
        engine::Destroy(tile);
        return;
    }
    tile.setName("SkinItem_" + skin.skinId);
    item->Setup(skin, currentCharacterIndex);
    engine::Ref<SkinSelectUI> self(this);
    item->OnSkinClicked.AddListener(self, [self](const SkinInfo& s) { self->OnItemClicked(s); });
    skinItems.emplace_back(item);
}

// Compares ids, not addresses; if an id occurs twice, the first position wins.
int SkinSelectUI::listedPosition(const std::string& skinId) const {
    for (std::size_t i = 0; i < currentFilteredSkins.size(); ++i)
        if (currentFilteredSkins[i]->skinId == skinId) return static_cast<int>(i);
    return -1;
}

// Runs in a fixed order: old tiles out, list filtered, new tiles in, layout, carousel, selection.
// Without a carousel it stops after the tiles and leaves the selection as it was.
void SkinSelectUI::RefreshSkinList() {
    // The carousel leaves out children whose destroy is pending, so the new tiles line up with the list.
    for (auto& item : skinItems)
        if (item) engine::Destroy(item->sceneObject());
    skinItems.clear();
    currentFilteredSkins = GetFilteredSkins();
    for (const SkinInfo* skin : currentFilteredSkins) CreateSkinItem(*skin);
    attachCarousel();
    if (!centerSnap) return;
    // Forces the layout now instead of waiting for the engine's own pass, so that the new tiles
    // have their places before the carousel is asked to snap to one.
    if (skinContainer)
        if (auto* rect = skinContainer->GetComponent<engine::UiRect>()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    centerSnap->RebuildChildren();
    const SkinInfo* current = currentSkinData ? currentSkinData->GetCurrentSkin() : nullptr;
    // Looks up the character's current skin, not the one being browsed. With A, B and C listed and
    // C current, a filter that drops B gives position 1. A filter that drops C gives -1, which
    // becomes 0 and centres A.
    int position = current ? listedPosition(current->skinId) : -1;
    if (position < 0) position = 0;
    if (!currentFilteredSkins.empty()) centerSnap->SnapToCenter(position);
    centerSnap->UpdateItemScalesAndCenterIndex(true);
    // The carousel announces only a change of its centre index; after a rebuild the same index can
    // hold another skin, which must become the selected one all the same.
    HandleCenterIndexChanged(centerSnap->GetCurrentCenterIndex());
}

// Works on the character's whole set of skins, so the filters do not alter these numbers.
void SkinSelectUI::RefreshProgress() {
    if (!currentSkinData) return;
    const float progress = currentSkinData->GetCollectionProgress();
    if (collectionProgress) collectionProgress->setValue(progress);
    if (collectionProgressText)
        collectionProgressText->text = engine::Format("{0}%", engine::RoundHalfEven(progress * 100.0f));
    if (unlockedCountText)
        unlockedCountText->text = engine::Format("{0}/{1}", currentSkinData->GetUnlockedSkins().size(),
                                                 currentSkinData->skins.size());
}

// Reached from the carousel's event and directly from RefreshSkinList. An index outside the list
// is ignored, so an empty filter result leaves selectedSkin unchanged.
void SkinSelectUI::HandleCenterIndexChanged(int index) {
    if (index < 0 || index >= static_cast<int>(currentFilteredSkins.size())) return;
    const SkinInfo* skin = currentFilteredSkins[static_cast<std::size_t>(index)];
    // SelectSkin recreates the preview model, so it is skipped while the same skin stays in the
    // centre.
    if (!selectedSkin || selectedSkin->skinId != skin->skinId) SelectSkin(*skin);
    // Needed even when the selection did not change: after a rebuild the tiles are new and none
    // has been marked yet. Both sizes are checked because skinItems can be shorter than the list.
    for (std::size_t i = 0; i < skinItems.size() && i < currentFilteredSkins.size(); ++i)
        if (skinItems[i]) skinItems[i]->SetSelected(static_cast<int>(i) == index);
}

// Keeps the address of the skin and compares tiles by address, so the argument must be the element
// held in the character's data, never a temporary or a copy. selectedSkin is set first because the
// two update calls read it.
void SkinSelectUI::SelectSkin(const SkinInfo& skin) {
    selectedSkin = &skin;
    UpdateSkinDetails();
    UpdatePreview();
    if (auto* screen = CharacterSelectMgr::instance()) screen->PreviewSkinForCurrentCharacter(&skin);
    for (auto& item : skinItems)
        if (item) item->SetSelected(item->skinInfo() == &skin);
}

// Only moves the carousel. The selection follows when the carousel reports its new centre index; a
// skin that the filters hide is not found and nothing moves.
void SkinSelectUI::SnapToSkin(const SkinInfo& skin) {
    if (!centerSnap) return;
    const int position = listedPosition(skin.skinId);
    if (position >= 0) centerSnap->SnapToCenter(position);
}

// Also refreshes the price and the buttons, so one call brings the whole detail area in line with
// selectedSkin.
void SkinSelectUI::UpdateSkinDetails() {
    if (!selectedSkin) return;
    const SkinInfo& skin = *selectedSkin;
    if (skinIcon) skinIcon->setSprite(skin.icon.get());
    // Tries three places in turn: the start menu's skin texts, the general translations, and last
    // the text stored with the skin. An empty result counts as not found.
    auto localized = [](const std::string& term, const std::string& fallback) {
        std::string text = GetLocalizedFromSkinSource(term);
        if (text.empty()) text = loc::Localization::GetTranslation(term);
        return text.empty() ? fallback : text;
    };
    if (skinNameText) skinNameText->text = localized(SkinNameTerm(currentCharacterIndex, skin.skinId), skin.skinName);
    if (skinDescriptionText)
        skinDescriptionText->text = localized(SkinDescriptionTerm(currentCharacterIndex, skin.skinId), skin.description);
    if (skinRarityText) SetTermOrText(*skinRarityText, GetRarityTermKey(skin.rarity), SkinManager::GetRarityName(skin.rarity));
    if (skinRarityBg) skinRarityBg->color = skin.rarityColor;
    if (skinRarityIcon) skinRarityIcon->setSprite(SkinManager::GetRarityIcon(skin.rarity));
    UpdatePriceDisplay();
    UpdateButtonStates();
}

std::string SkinSelectUI::GetLocalizedFromSkinSource(const std::string& term) {
    StartSceneUI* menu = StartSceneUI::main.get();
    if (term.empty() || !menu || !menu->skinLanguageSource || !menu->skinLanguageSource->sourceData()) return {};
    std::string text;
    if (!menu->skinLanguageSource->TryGetTranslation(term, text)) return {};
    return text;
}

// An owned skin shows no price, and a skin that is not for purchase shows how it is unlocked; both
// hide the icon.
void SkinSelectUI::UpdatePriceDisplay() {
    if (!selectedSkin || !skinPriceText) return;
    const SkinInfo& skin = *selectedSkin;
    bool icon = false;
    if (skin.IsUnlocked(currentCharacterIndex)) {
        skinPriceText->text = loc::Localization::Translate("Skins_Owned", "已拥有");
    } else if (skin.unlockType == SkinUnlockType::Purchase) {
        // A gem price takes precedence over a coin price: with price 500 and gemPrice 20 the text
        // is 20 beside the gem sprite.
        const bool gems = skin.gemPrice > 0;
        skinPriceText->text = std::to_string(gems ? skin.gemPrice : skin.price);
        if (skinPriceIcon) skinPriceIcon->setSprite(gems ? gemSprite.get() : coinSprite.get());
        icon = true;
    } else {
        skinPriceText->text = SkinManager::LocalizedUnlockTypeDescription(skin.unlockType);
    }
    show(skinPriceIcon, icon);
}

// At most one of select, purchase and unlock is visible: the first needs an unlocked skin, the
// others a locked one, and the unlock type decides between those two. All three are hidden for the
// skin already worn and for a locked skin that CanUnlockSkin refuses.
void SkinSelectUI::UpdateButtonStates() {
    if (!selectedSkin) return;
    const SkinInfo& skin = *selectedSkin;
    const bool unlocked = skin.IsUnlocked(currentCharacterIndex);
    const bool selected = skin.IsSelected(currentCharacterIndex);
    SkinManager* manager = SkinManager::Instance();
    const bool can = manager && manager->CanUnlockSkin(skin);
    const bool purchase = skin.unlockType == SkinUnlockType::Purchase;
    show(selectButton, unlocked && !selected);
    show(purchaseButton, can && !unlocked && purchase);
    show(unlockButton, can && !unlocked && !purchase);
    show(previewButton, true);
}

// Does not touch the buttons here; OnSkinSelected updates them when the manager reports the
// choice.
void SkinSelectUI::OnSelectButtonClick() {
    if (!selectedSkin) return;
    // The manager writes and saves the worn skin itself, and only for an unlocked skin.
    if (SkinManager* manager = SkinManager::Instance()) manager->SelectSkin(currentCharacterIndex, selectedSkin->skinId);
    PlayButtonSound();
}

void SkinSelectUI::OnPurchaseButtonClick() {
    SkinManager* manager = SkinManager::Instance();
    if (!selectedSkin || !manager) return;
    // Chooses gems by the same test as UpdatePriceDisplay, so the currency asked for matches the
    // one on show. A refused purchase returns without effect or sound.
    if (!manager->PurchaseSkin(currentCharacterIndex, selectedSkin->skinId, selectedSkin->gemPrice > 0)) return;
    if (unlockEffect) unlockEffect->Play();
    PlayButtonSound();
}

void SkinSelectUI::OnUnlockButtonClick() {
    SkinManager* manager = SkinManager::Instance();
    if (!selectedSkin || !manager) return;
    if (!manager->UnlockSkin(currentCharacterIndex, selectedSkin->skinId)) return;
    if (unlockEffect) unlockEffect->Play();
    PlayButtonSound();
}

// Has no model to create, since SelectSkin already built the preview when the skin was selected.
void SkinSelectUI::OnPreviewButtonClick() { PlayButtonSound(); }

void SkinSelectUI::OnBackButtonClick() {
    CloseSkinPanel();
    // Browsing made the character screen preview each selected skin, worn or not, so that screen
    // is told to update its model when the panel is left.
    if (auto* screen = CharacterSelectMgr::instance()) screen->UpdateCharacterModel();
    PlayButtonSound();
}

void SkinSelectUI::CloseSkinPanel() {
    if (panelAnimator) panelAnimator->SetTrigger("Hide");
    if (skinPanel) skinPanel->SetActive(false);
    if (currentPreviewObject) engine::Destroy(*currentPreviewObject);
    // Cleared after the destroy so that neither UpdatePreview nor OnDestroy destroys the same
    // object again.
    currentPreviewObject.reset();
}

// The old model goes before the prefab is checked, so a skin without a prefab leaves the place
// empty instead of showing the previous skin.
void SkinSelectUI::UpdatePreview() {
    if (!selectedSkin || !previewTransform) return;
    if (currentPreviewObject) engine::Destroy(*currentPreviewObject);
    currentPreviewObject.reset();
    if (!selectedSkin->skinPrefab) return;
    const auto& at = previewTransform->transform();
    engine::SceneObject& preview = engine::Instantiate(*selectedSkin->skinPrefab, at.position(), at.rotation());
    preview.SetParent(previewTransform.get(), true);
    currentPreviewObject = preview;
}

// The handlers ignore their argument because GetFilteredSkins reads the widgets itself. Progress
// is left alone, as it does not depend on the filters.
void SkinSelectUI::OnRarityFilterChanged(int) { RefreshSkinList(); }
void SkinSelectUI::OnCollectionFilterChanged(int) { RefreshSkinList(); }
void SkinSelectUI::OnUnlockedOnlyToggleChanged(bool) { RefreshSkinList(); }
void SkinSelectUI::OnItemClicked(const SkinInfo& skin) { SnapToSkin(skin); }

void SkinSelectUI::OnSkinUnlocked(int characterIndex, const SkinInfo&) {
    if (characterIndex != currentCharacterIndex) return;
    RefreshUI();
    // RefreshUI alone is not enough: if the same skin stays in the centre,
    // HandleCenterIndexChanged skips SelectSkin, and the price and buttons would still show it as
    // locked.
    UpdateSkinDetails();
}

void SkinSelectUI::OnSkinSelected(int characterIndex, const SkinInfo&) {
    if (characterIndex == currentCharacterIndex) UpdateButtonStates();
}

// Supplies the fallback texts of the collection dropdown. A new SkinCollection value needs a case
// here, or it is listed under the text for unknown.
std::string SkinSelectUI::GetCollectionName(SkinCollection collection) {
    switch (collection) {
        case SkinCollection::Default: return "默认";
        case SkinCollection::Seasonal: return "季节";
        case SkinCollection::Holiday: return "节日";
        case SkinCollection::Premium: return "高级";
        case SkinCollection::Achievement: return "成就";
        case SkinCollection::Special: return "特殊";
        case SkinCollection::Community: return "社区";
    }
    return "未知";
}

// The key contains the name returned by GetRarityName, so changing that name also changes the
// translation key. SkinShop::SetupFilters builds the same key by itself and must stay in step.
std::string SkinSelectUI::GetRarityTermKey(SkinRarity rarity) { return "Rarity_" + SkinManager::GetRarityName(rarity); }

}  // namespace game
