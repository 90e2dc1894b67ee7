#pragma once
#include <string>
#include <vector>

#include "Script/Skin/SkinInfo.h"
#include "Script/UI/CenterScaleSnapScroll.h"
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace engine {
class ObjectTemplate;
}

namespace game {

class CharacterSkinData;
class SkinItemUI;

// The skin panel of the character screen: one animal's skins as tiles on a snap carousel, filtered by
// rarity, collection and ownership, with the collection progress and the centred skin's details and
// actions (select, buy, unlock, preview). The centred skin is previewed on the character screen's model.
class SkinSelectUI : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> skinPanel;
    // The carousel's content: parent of the tiles.
    engine::Ref<engine::SceneObject> skinContainer;
    // A tile with a SkinItemUI.
    const engine::ObjectTemplate* skinItemPrefab = nullptr;
    engine::Ref<engine::ScrollRect> skinScrollRect;
    // Details of the selected skin.
    engine::Ref<engine::Image> skinIcon;
    engine::Ref<engine::Text> skinNameText, skinDescriptionText, skinRarityText;
    engine::Ref<engine::Image> skinRarityBg;
    engine::Ref<engine::Image> skinRarityIcon;
    engine::Ref<engine::Text> skinPriceText;
    engine::Ref<engine::Image> skinPriceIcon;
    engine::Ref<engine::Sprite> coinSprite, gemSprite;
    engine::Ref<engine::Button> selectButton, purchaseButton, unlockButton, previewButton, backButton;
    // Option 0 means every rarity / collection; option v keeps value v - 1.
    engine::Ref<engine::Dropdown> rarityFilter, collectionFilter;
    engine::Ref<engine::Toggle> unlockedOnlyToggle;
    engine::Ref<engine::Slider> collectionProgress;
    engine::Ref<engine::Text> collectionProgressText, unlockedCountText;
    // Where a skin's preview model is placed.
    engine::Ref<engine::SceneObject> previewTransform;
    engine::Ref<engine::ParticleSystem> unlockEffect;
    // Triggers "Show" and "Hide".
    engine::Ref<engine::Animator> panelAnimator;

    int currentCharacterIndex = 0;
    engine::Ref<CharacterSkinData> currentSkinData;
    const SkinInfo* selectedSkin = nullptr;
    std::vector<engine::Ref<SkinItemUI>> skinItems;
    engine::Ref<engine::SceneObject> currentPreviewObject;
    engine::Ref<CenterScaleSnapScroll> centerSnap;
    // The listed skins, in the order of skinItems.
    std::vector<const SkinInfo*> currentFilteredSkins;

    // Opens the panel on that animal's skins; an animal without skin data only logs an error.
    void ShowCharacterSkins(int characterIndex);
    void RefreshUI();
    void RefreshSkinList();
    void RefreshProgress();
    void SelectSkin(const SkinInfo& skin);
    void SnapToSkin(const SkinInfo& skin);
    void UpdateSkinDetails();
    void UpdatePreview();
    void UpdatePriceDisplay();
    void UpdateButtonStates();
    std::vector<const SkinInfo*> GetFilteredSkins() const;
    void CreateSkinItem(const SkinInfo& skin);
    static std::string GetCollectionName(SkinCollection collection);
    static std::string GetRarityTermKey(SkinRarity rarity);
    // The term's text in the skin texts of the start menu, or empty text.
    static std::string GetLocalizedFromSkinSource(const std::string& term);
    void CloseSkinPanel();

    void OnSelectButtonClick();
    void OnPurchaseButtonClick();
    void OnUnlockButtonClick();
    void OnPreviewButtonClick();
    void OnBackButtonClick();
    void OnRarityFilterChanged(int value);
    void OnCollectionFilterChanged(int value);
    void OnUnlockedOnlyToggleChanged(bool value);
    void OnItemClicked(const SkinInfo& skin);
    void HandleCenterIndexChanged(int index);
    void OnSkinUnlocked(int characterIndex, const SkinInfo& skin);
    void OnSkinSelected(int characterIndex, const SkinInfo& skin);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void attachCarousel();
    // The position of the skin (by id) in the listed skins, or -1.
    int listedPosition(const std::string& skinId) const;
    bool subscribed_ = false;
    int unlockedToken_ = 0, selectedToken_ = 0, updatedToken_ = 0;
};

}  // namespace game
