#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

namespace loc {
class LanguageSource;
}
namespace quest {
class QuestMessageEvents;
}

namespace game {

class SelectMapItem;
class ShopUI;

// The start menu ("StartScene"): the title and main panels with their tabs, the 3D character display,
// the settings (name, music and sound volumes, graphics quality, language), the rate panel, the
// feedback form and its POST, the quest badge, and the way into the game: straight into "GameScene",
// or through the map panel when map tiles exist ("Map/" templates, SelectMapItem).
//
// Saved settings that are out of range or malformed fall back to their defaults with a logged error
// when the menu restores them.
class StartSceneUI : public engine::Behaviour {
public:
    // The start menu of the current start scene; absent outside one.
    static inline engine::Ref<StartSceneUI> main;
    // Defaults and limits of the saved settings.
    static constexpr float kDefaultVolume = 1.0f;
    static constexpr int kDefaultQuality = 1;
    static constexpr int kQualityLevels = 3;  // 0 low, 1 medium, 2 high
    static constexpr int kNameCharacterLimit = 20;

    // Panels.
    engine::Ref<engine::SceneObject> m_StartPanel, m_MainPanel, m_MainCenterPanel, m_MainBottomPanel, m_RatePanel,
        m_VideoPanel, m_FeedbackPanel, m_SelectScenePanel, m_UnlockMapPanel;
    // The 3D character display; characterParentTab is the character tab's page.
    engine::Ref<engine::SceneObject> m_characterParent, characterParentTab;
    // The video panel hid the character display.
    bool characterActive = false;

    // Settings.
    engine::Ref<engine::InputField> m_userNameInput;
    engine::Ref<engine::Slider> musicSlider, soundSlider, qualitySlider;
    engine::Ref<engine::Dropdown> LanguageDropdown;
    std::vector<std::string> LanguageNames;
    engine::Ref<loc::LanguageSource> skinLanguageSource;

    // Badges and buttons.
    engine::Ref<engine::SceneObject> QuestPoint;
    engine::Ref<engine::Text> QuestPointNum;
    engine::Ref<engine::SceneObject> QusetNew;
    // Rewarded-video entries: hidden while this build has no ad manager.
    engine::Ref<engine::SceneObject> AddBtn, VideoBtn, MoreGameBtn;

    // Maps.
    engine::Ref<quest::QuestMessageEvents> message;  // sent when a map is bought
    engine::Ref<engine::SceneObject> MapParentTrans;
    engine::Ref<engine::Image> unlockPanelImage;
    engine::Ref<engine::Text> PriceText;
    engine::Ref<SelectMapItem> selectedMap;  // the tile being bought
    bool isMultiScene = false;

    // The currency shop.
    engine::Ref<ShopUI> m_StorePanel;

    // Feedback.
    engine::Ref<engine::InputField> FeedbackIput;
    engine::Ref<engine::Button> FeedbackBtn;
    // The endpoint; content sets it from the configuration ("/feedbackUrl").
    std::string url;

    // Test button.
    engine::Ref<engine::Text> TestButtenLbl;
    int aaa = 0;

    // Title and play.
    void PlayButtonClick();
    void GotoGameScene();
    void MoreGameClick() {}
    // Settings.
    void OnNameChanged(const std::string& value);
    void OnNameEndEdit();
    void OnMusicValueChange(float value);
    void OnSoundValueChange(float value);
    void OnQualityValueChange();
    // Applies a quality level to the scene's quality switch (QualitySet), when the scene has one.
    void SetQualityState(int state);
    void DropdownValueChanged(int index);
    void InitLanguage();
    void ButtonSound();
    // Tabs (toggle callbacks: each sends its event only when switched on).
    void SetCharacterParent(bool isOn);
    void SetCharacterParentAnalytics(bool isOn);
    void SetQuestAnalytics(bool isOn);
    void SetSettingAnalytics(bool isOn);
    void SetMoreGameAnalytics(bool isOn);
    void SetCustomizeAnalytics(bool isOn);
    void SetAttributesAnalytics(bool isOn);
    void SetSkillsAnalytics(bool isOn);
    // Badges.
    void SetQuestPoint(bool state);
    void SetQuestNew(bool state);
    // Rate, share, feedback.
    void ShowRatePanel();
    void HideRatePanel();
    void RateButton();
    void ShareButton();
    void ShowFeedbackPanel();
    void OnFeedbackInputChanged();
    void SendFeedback();
    // The video offer panel (its watch button belongs to the ads).
    void ShowVideoPanel();
    void HideVideoPanel();
    void Test1();
    // Maps.
    void InitMapPanel();
    void ShowSelectScenePanel();
    void HideSelectScenePanel();
    void ShowUnlockMapPanel(SelectMapItem& mapItem);
    void UnlockMap();

    // The store page of this application that the rate button opens.
    static std::string StorePageUrl();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void restoreSettings();
    engine::Routine postFeedback(std::string json);
};

}  // namespace game
