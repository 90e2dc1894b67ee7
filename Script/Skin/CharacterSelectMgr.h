#pragma once
#include <string>
#include <vector>

#include "Script/Skin/CharacterSelectChar.h"
#include "Script/Skin/SkinInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "packages/quest/QuestMessageEvents.h"

namespace game {

class SkinSelectUI;

// The start menu's character screen: one animal model at a time (made once from every template under
// "Character Select/"), arrows to step through them, the animal's name, description and icon, a select
// button for an owned animal and an unlock button with its coin price, and the animal's worn skin.
class CharacterSelectMgr : public engine::Behaviour {
public:
    // The saved keys of the characters, each spelled here once ("CurrentPlayer" is the save-key layer's).
    struct Key {
        // "PlayerState" + index: 1 once the animal was unlocked (a price of 0 counts as unlocked).
        static std::string PlayerState(int characterIndex);
        // How many animals are unlocked (default 1), raised by every unlock; the quest panel reads it.
        static constexpr char UnlockCharacter[] = "UnlockCharacter";
    };
    static constexpr char kModelFolder[] = "Character Select";
    // Where the models' templates are (read at creation).
    std::string modelFolder = kModelFolder;

    // The screen of the loaded start scene (cleared when it is destroyed).
    static inline engine::Ref<CharacterSelectMgr> m_Mgr;
    static CharacterSelectMgr* instance() { return m_Mgr.get(); }
    // Raised when the current player changes.
    static inline engine::Event<> OnPlayerChanged;

    engine::Ref<engine::SceneObject> m_CharactorParent;
    // The models, in load order; model i has m_Index i.
    std::vector<engine::Ref<engine::SceneObject>> m_Charactors;
    engine::Ref<engine::SceneObject> leftArrow, rightArrow;
    engine::Ref<engine::SceneObject> m_InfoContainer;
    engine::Ref<engine::Image> m_Icon;
    engine::Ref<engine::Text> m_NameText, m_DescriptionText, m_PriceText;
    engine::Ref<engine::SceneObject> m_UnlockButton, m_SelectButton;
    engine::Ref<engine::Button> m_SkinButton;
    engine::Ref<SkinSelectUI> m_SkinSelectUI;
    // "unlocked/all" skins of the shown animal.
    engine::Ref<engine::Text> m_SkinCountText;
    engine::Ref<engine::Image> m_CurrentSkinIcon;
    // Quest messages sent when an animal is unlocked.
    engine::Ref<quest::QuestMessageEvents> message;
    int m_SelectedIndex = 0;
    engine::Ref<engine::SceneObject> m_SelectedTransform;

    int SelectedIndex() const { return m_SelectedIndex; }
    int CharacterCount() const { return static_cast<int>(m_Charactors.size()); }
    // The model's component at that position, or nullptr.
    CharacterSelectChar* GetCharacterAtIndex(int index) const;
    // True when the animal at that index is owned ("PlayerState" above 0, or free).
    static bool IsUnlocked(int characterIndex, int price);

    // Shows the model at that position; nothing for a position outside the list.
    void SelectCharacter(int index);
    void SelectCharacter(CharacterSelectChar& character);
    void SelectNext();
    void SelectPrevious();
    // Makes the shown animal the current player.
    void SelectButtonClick();
    // Buys the shown animal for its price in coins (one save for both); with too few coins nothing is
    // bought and a ready rewarded video is offered on the start menu.
    void UnlockButtonClick();
    void RefreshCharacterUnlockState();
    void UpdateSkinDisplay();
    // Dresses the shown model in its animal's current skin.
    void UpdateCharacterModel();
    // Puts the skin's materials and special effect on the model, starting from the model's own look.
    void ApplySkinToCharacter(engine::SceneObject& model, const SkinInfo& skin);
    static std::vector<engine::Material*> AdaptMaterials(const std::vector<engine::Material*>& source, int targetSlots);
    // Makes the effect's particles that emit from a skinned mesh emit from the model's body.
    static void ConfigureEffectShape(engine::SceneObject& effect, engine::SceneObject& model);
    void PreviewSkinForCurrentCharacter(const SkinInfo* skin);
    void RestoreCurrentSkin();
    void ClosePreviewAndShowSelected();
    void OnSkinButtonClick();

    void Awake() override;
    void OnDestroy() override;

private:
    void SelectFirstAvailable();
    void Step(int direction);
    void OnSkinSelected(int characterIndex, const SkinInfo& skin);
    // The shown animal's model component when it describes an animal, else nullptr.
    CharacterSelectChar* shownWithInfo() const;
    int skinToken_ = 0;
};

}  // namespace game
