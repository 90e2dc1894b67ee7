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
#include "packages/ads/ClipAds.h"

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
//
// The coin video (StartSceneUIAds.cpp): 300 coins over either ad network of MobileAdsManager; the menu is
// the second network's show listener.
class StartSceneUI : public engine::Behaviour, public ads::clip::IShowListener {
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
    // Rewarded-video entries, shown while a video is ready.
    engine::Ref<engine::SceneObject> AddBtn, VideoBtn, MoreGameBtn;
    // The coins a watched coin video pays.
    static constexpr int kVideoCoins = 300;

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
    // The video offer panel and its watch button.
    void ShowVideoPanel();
    void HideVideoPanel();
    void VideoPlay();
    // Timer: shows the video entries while a video is ready.
    void UpdateAdsButton();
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

    // Second network's show listener.
    void OnShowFailed(const std::string& placementId, ads::clip::ShowError error, const std::string& message) override;
    void OnShowStarted(const std::string&) override {}
    void OnShowClicked(const std::string& placementId) override;
    void OnShowCompleted(const std::string& placementId, ads::clip::ShowCompletionState state) override;

private:
    // First-network close and click handlers; the close also drops the click handler.
    void OnVideoClosed();
    void OnVideoClicked();
    void DropCloseHandlers();
    void PayCoinVideo();
    void RestoreAfterVideo();
    int closeToken_ = 0;
    int clickToken_ = 0;
    void restoreSettings();
    engine::Routine postFeedback(std::string json);
};

}  // namespace game
