/*
 * Drives the start menu: Awake publishes the menu through main and connects the volume sliders,
 * then Start restores the saved settings, picks the visible panels and builds the map tiles.
 * Slider callbacks store a new volume or quality through PlayerPrefsKey and apply it at once.
 * Tiles found by InitMapPanel set isMultiScene, which makes GotoGameScene open the map panel
 * instead of loading the game. A purchase carries its tile from ShowUnlockMapPanel to UnlockMap
 * through selectedMap.
 */
#include "Script/UI/StartSceneUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Script/Analytics/AnalyticsManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/QualitySet.h"
#include "Script/Quest/SaveQuest.h"
#include "Script/Skill/AudioManager.h"
#include "Script/UI/FeedbackData.h"
#include "Script/UI/SelectMapItem.h"
#include "Script/UI/ShopUI.h"
#include "Script/UI/UiShortcuts.h"
#include "engine/app/App.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/net/HttpRequest.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Layout.h"
#include "engine/util/Log.h"
#include "engine/util/PreferenceStore.h"
#include "engine/ui/UiRect.h"
#include "packages/analytics/Sdk.h"
#include "packages/loc/LanguageSource.h"
#include "packages/loc/Localization.h"
#include "packages/quest/QuestMessageEvents.h"

namespace game {
namespace {

// Whether `text` is well-formed UTF-8 of at most `limit` code points with no control characters.
bool IsPlainName(const std::string& text, int limit) {
    // count goes up once per sequence while i moves by its length in bytes, so the two bytes 0xC3
    // 0xA9 count as one character towards the limit.
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte give the length: 0xE2 >> 4 is 0xE, so three bytes. A
        // continuation byte such as 0x80 in lead position matches no pattern and gets 0, which is
        // refused below.
        const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // A sequence cut off by the end of the text fails here, which keeps the continuation loop
        // below from reading past the string.
        if (len == 0 || i + len > text.size()) return false;
        if (len == 1 && (c < 0x20 || c == 0x7F)) return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
        i += len;
    }
    // An empty text passes with a count of 0.
    return count <= limit;
}

// A saved volume outside 0..1 is refused for the default.
float CheckedVolume(float value, const char* key) {
    // NaN fails both comparisons, so it is refused along with values that are too small or too
    // large.
    if (value >= 0 && value <= 1) return value;
    engine::Log::Error(std::string("StartSceneUI: saved ") + key + " " + std::to_string(value) +
                       " is outside 0..1; using " + std::to_string(StartSceneUI::kDefaultVolume));
    return StartSceneUI::kDefaultVolume;
}
}  // namespace

void StartSceneUI::Awake() {
    main = this;
    // An assigned source wins, then one that already exists; the "Loc" template is instantiated
    // only when neither is there, which avoids a second source.
    if (!skinLanguageSource) {
        if (auto* found = engine::FindObjectOfType<loc::LanguageSource>()) {
            skinLanguageSource = found;
        } else if (const auto* locTemplate = engine::Templates::Find("Loc")) {
            skinLanguageSource = engine::Instantiate(*locTemplate).GetComponent<loc::LanguageSource>();
        }
    }
    // The slider handlers test this reference before calling into the menu, so an event that finds
    // it empty is ignored.
    engine::Ref<StartSceneUI> self(this);
    if (musicSlider)
        musicSlider->onValueChanged.AddListener(self, [self](float v) {
            if (self) self->OnMusicValueChange(v);
        });
    if (soundSlider)
        soundSlider->onValueChanged.AddListener(self, [self](float v) {
            if (self) self->OnSoundValueChange(v);
        });
    SetActive(MoreGameBtn, true);
    // The flag must be read here, because Start clears it; it tells a return to the menu from a
    // first entry.
    TrackDesign(PlayerPrefsKey::IsShowStartMainPanel ? "EnterScene:StartSceneIsBack" : "EnterScene:StartScene");
}

void StartSceneUI::OnDestroy() {
    // This drops every listener registered on the two sliders, not only those added in Awake.
    if (musicSlider) musicSlider->onValueChanged.RemoveAllListeners();
    if (soundSlider) soundSlider->onValueChanged.RemoveAllListeners();
    // Another menu may have put itself in main by now; clearing the reference only when it is
    // still this one leaves the other in place.
    if (main.get() == this) main.reset();
}

void StartSceneUI::Start() {
    // The time scale is global, so normal speed is set again whatever value was in force before.
    engine::Time::setTimeScale(1);
    restoreSettings();
    if (PlayerPrefsKey::IsShowStartMainPanel) {
        // The flag works once: it is used up here, and the next start scene opens on the title
        // panel unless the flag is set again.
        PlayerPrefsKey::IsShowStartMainPanel = false;
        SetActive(m_StartPanel, false);
        SetActive(m_MainPanel, true);
        SetActive(m_characterParent, true);
    }
    InitLanguage();
    if (PlayerPrefsKey::QuestPoint() > 0) SetQuestPoint(true);
    SetActive(AddBtn, false);
    SetActive(VideoBtn, false);
    // Both entries stay hidden until the first tick after one second, then follow UpdateAdsButton
    // every second. Without VideoBtn no timer starts, so AddBtn stays hidden too.
    if (VideoBtn) InvokeRepeating(&StartSceneUI::UpdateAdsButton, 1, 1);
    InitMapPanel();
}

// A refused saved setting shows as its default and stays in the store until the player sets a new value.
void StartSceneUI::restoreSettings() {
    std::string name = PlayerPrefsKey::UserName();
    if (!IsPlainName(name, kNameCharacterLimit)) {
        engine::Log::Error("StartSceneUI: saved UserName is not a name of at most " +
                           std::to_string(kNameCharacterLimit) +
                           " characters (malformed text or control characters); using an empty name");
        name.clear();
    }
    const float music = CheckedVolume(PlayerPrefsKey::MusicValue(), PlayerPrefsKey::Key::MusicValue);
    const float sound = CheckedVolume(PlayerPrefsKey::SoundValue(), PlayerPrefsKey::Key::SoundValue);
    int quality = PlayerPrefsKey::GameQuality();
    // With kQualityLevels at 3, the accepted levels are 0, 1 and 2.
    if (quality < 0 || quality >= kQualityLevels) {
        engine::Log::Error("StartSceneUI: saved " + std::string(PlayerPrefsKey::Key::GameQuality) + " " +
                           std::to_string(quality) + " is not a quality level 0.." + std::to_string(kQualityLevels - 1) +
                           "; using " + std::to_string(kDefaultQuality));
        quality = kDefaultQuality;
    }
    // Shown without notifying: a refused value stays in the store until the player sets a new one.
    if (m_userNameInput) m_userNameInput->SetTextWithoutNotify(name);
    if (musicSlider) musicSlider->SetValueWithoutNotify(music);
    if (soundSlider) soundSlider->SetValueWithoutNotify(sound);
    // Setting the sliders silently runs no change callback, so the mixers, and further down the
    // quality level, have to be applied by hand.
    if (AudioManager::main) {
        AudioManager::main->SetMusicMixer(music);
        AudioManager::main->SetSoundMixer(sound);
    }
    if (qualitySlider) qualitySlider->SetValueWithoutNotify(static_cast<float>(quality));
    SetQualityState(quality);
}

void StartSceneUI::PlayButtonClick() {
    ButtonSound();
    TrackDesign("StartScene:Click:MainPlayBtn");
    SetActive(m_StartPanel, false);
    SetActive(m_MainPanel, true);
}

// isMultiScene is decided by InitMapPanel. The click event for GotoGameScene is sent only on the
// direct path, since the map panel sends its own.
void StartSceneUI::GotoGameScene() {
    if (isMultiScene) {
        ShowSelectScenePanel();
    } else {
        TrackDesign("StartScene:Click:GotoGameScene");
        ChangeScene("GameScene");
    }
    ButtonSound();
}

// The name is stored as typed; its length and characters are checked when restoreSettings reads it
// back.
void StartSceneUI::OnNameChanged(const std::string& value) { PlayerPrefsKey::SetUserName(value); }
void StartSceneUI::OnNameEndEdit() { TrackDesign("setting:namedCharacter"); }

void StartSceneUI::OnMusicValueChange(float value) {
    PlayerPrefsKey::SetMusicValue(value);
    if (AudioManager::main) AudioManager::main->SetMusicMixer(value);
}

void StartSceneUI::OnSoundValueChange(float value) {
    PlayerPrefsKey::SetSoundValue(value);
    if (AudioManager::main) AudioManager::main->SetSoundMixer(value);
}

void StartSceneUI::OnQualityValueChange() {
    ButtonSound();
    if (!qualitySlider) return;
    const float value = qualitySlider->value();
    const int quality = static_cast<int>(value);  // truncated: 2.7 is 2
    PlayerPrefsKey::SetGameQuality(quality);
    engine::Log::Debug("--------------------------------------" + std::to_string(value));
    TrackDesign("setting:Quality");
    SetQualityState(quality);
}

void StartSceneUI::SetQualityState(int state) {
    if (auto* quality = engine::FindObjectOfType<QualitySet>()) quality->SetQuality(state);
}

void StartSceneUI::InitLanguage() {
    LanguageNames = loc::Localization::GetAllLanguages(true);
    const std::string current = loc::Localization::CurrentLanguage();
    const auto it = std::find(LanguageNames.begin(), LanguageNames.end(), current);
    // A current language missing from the list selects option 0 in the dropdown. The language
    // itself is unchanged, because the silent set does not lead to DropdownValueChanged.
    const int index = it == LanguageNames.end() ? 0 : static_cast<int>(it - LanguageNames.begin());
    if (LanguageDropdown) LanguageDropdown->SetValueWithoutNotify(index);
}

// The index refers to the order of LanguageNames, which InitLanguage fills; while that list is
// empty the call does nothing.
void StartSceneUI::DropdownValueChanged(int index) {
    if (LanguageNames.empty()) return;
    if (index < 0 || index >= static_cast<int>(LanguageNames.size())) {
        // A dropdown with more options than languages must not pick past the list.
        if (index >= static_cast<int>(LanguageNames.size()))
            engine::Log::Error("StartSceneUI: language option " + std::to_string(index) + " has no language; using " +
                               LanguageNames.front());
        // With three languages, both 3 and -1 end up as 0, though only the 3 is logged. The
        // dropdown is moved back silently so that it matches without raising another change.
        index = 0;
        if (LanguageDropdown) LanguageDropdown->SetValueWithoutNotify(0);
    }
    loc::Localization::SetCurrentLanguage(LanguageNames[static_cast<std::size_t>(index)]);
    // The name is read back from the localization, so the event reports the language now in force
    // rather than the one requested.
    TrackDesign("setting:language:" + loc::Localization::CurrentLanguage());
}

void StartSceneUI::ButtonSound() {
    PlayButtonSound();
}

// When switched on, the character display copies the active flag of the character tab's page, so
// it stays hidden while that page is off. Without a page reference nothing changes, not even on
// switching off.
void StartSceneUI::SetCharacterParent(bool isOn) {
    if (!characterParentTab) return;
    if (isOn) TrackDesign("StartScene:Click:CharacterTab");
    if (!isOn) SetActive(m_characterParent, false);
    else SetActive(m_characterParent, characterParentTab->activeSelf());
}

void StartSceneUI::SetCharacterParentAnalytics(bool isOn) {
    if (isOn) TrackDesign("StartScene:Click:CharacterTab");
}
void StartSceneUI::SetQuestAnalytics(bool isOn) {
    if (isOn) TrackDesign("StartScene:Click:QuestTab");
}
void StartSceneUI::SetSettingAnalytics(bool isOn) {
    if (isOn) TrackDesign("StartScene:Click:SettingTab");
}
void StartSceneUI::SetMoreGameAnalytics(bool isOn) {
    if (isOn) TrackDesign("StartScene:Click:MoreGameTab");
}
void StartSceneUI::SetCustomizeAnalytics(bool isOn) {
    if (isOn) TrackDesign("StartScene:Click:CustomizeTab");
}
void StartSceneUI::SetAttributesAnalytics(bool isOn) {
    if (isOn) TrackDesign("StartScene:Click:AttributesTab");
}
void StartSceneUI::SetSkillsAnalytics(bool isOn) {
    if (isOn) TrackDesign("StartScene:Click:SkillsTab");
}

void StartSceneUI::SetQuestPoint(bool state) {
    // The number is read from the store on each call, so calling with true again refreshes a badge
    // that is already visible.
    if (QuestPointNum) QuestPointNum->text = std::to_string(PlayerPrefsKey::QuestPoint());
    SetActive(QuestPoint, state);
}

void StartSceneUI::SetQuestNew(bool state) { SetActive(QusetNew, state); }

void StartSceneUI::ShowRatePanel() {
    ButtonSound();
    SetActive(m_RatePanel, true);
}

void StartSceneUI::HideRatePanel() {
    ButtonSound();
    SetActive(m_RatePanel, false);
}

// The base comes from the configuration and the application's identifier fills the id parameter,
// so the same code serves differently named builds.
std::string StartSceneUI::StorePageUrl() {
    const std::string store = engine::App::ConfigValue<std::string>("/storeUrl", "");
    return store + "/store/apps/details?id=" + engine::App::identifier();
}

void StartSceneUI::RateButton() {
    TrackDesign("setting:Rate");
    ButtonSound();
    engine::App::OpenURL(StorePageUrl());
}

void StartSceneUI::ShareButton() { ButtonSound(); }

void StartSceneUI::ShowFeedbackPanel() {
    SetActive(m_FeedbackPanel, true);
    if (FeedbackIput) FeedbackIput->setText("");
    // Called directly so that the send button is off for the cleared form whether or not setText
    // raises a change event.
    OnFeedbackInputChanged();
}

void StartSceneUI::OnFeedbackInputChanged() {
    // A missing input field turns the button off just as an empty text does.
    if (FeedbackBtn) FeedbackBtn->setInteractable(FeedbackIput && !FeedbackIput->text().empty());
}

void StartSceneUI::SendFeedback() {
    const std::string text = FeedbackIput ? FeedbackIput->text() : std::string();
    // The button is off for an empty text; a binding that calls anyway sends nothing.
    if (text.empty()) return;
    StartRoutine(postFeedback(FeedbackData::For(text).ToJson()));
    // The form closes without waiting for the answer; postFeedback reports success or failure only
    // to the log.
    SetActive(m_FeedbackPanel, false);
}

// json is taken by value so that the coroutine owns the text; a reference to the temporary made in
// SendFeedback could dangle once that call returns.
engine::Routine StartSceneUI::postFeedback(std::string json) {
    // The request is a local: stopping the routine (the scene ends) aborts and releases it.
    auto request = engine::HttpRequest::Post(url, std::move(json));
    request.SetRequestHeader("Content-Type", "application/json");
    request.SetRequestHeader("accept", "application/json");
    // The routine is suspended here until the request ends, so the result must not be read any
    // earlier.
    co_await request.Send();
    if (request.result() == engine::HttpRequest::Result::Success)
        engine::Log::Info("Response: " + request.text());
    else
        engine::Log::Error("Error: " + request.error());
}

void StartSceneUI::ShowVideoPanel() {
    ButtonSound();
    // characterActive records that this panel hid the display, so closing brings it back only in
    // that case. A second call finds the display already off and leaves the record set.
    if (m_characterParent && m_characterParent->activeSelf()) {
        m_characterParent->SetActive(false);
        characterActive = true;
    }
    SetActive(m_VideoPanel, true);
    TrackDesign("StartScene:Click:ShowVideoPanel");
}

void StartSceneUI::HideVideoPanel() {
    ButtonSound();
    if (characterActive) {
        // Clearing the flag makes the restore happen once, whether the panel is closed here or by
        // RestoreAfterVideo.
        characterActive = false;
        SetActive(m_characterParent, true);
    }
    SetActive(m_VideoPanel, false);
    TrackDesign("StartScene:Click:HideVideoPanel");
}

void StartSceneUI::Test1() {
    ++aaa;
    engine::Log::Debug("-------------------------------aaa = " + std::to_string(aaa));
    if (TestButtenLbl) TestButtenLbl->text = std::to_string(aaa);
}

void StartSceneUI::InitMapPanel() {
    const auto paths = engine::Resources::TemplatePathsUnder("Map");
    // Without tiles isMultiScene keeps its default of false, and GotoGameScene loads the game
    // directly.
    if (paths.empty()) return;
    isMultiScene = true;
    // SetDefault is called on the loaded object for the first path, not on a copy in the panel,
    // and before the loop runs InitMapState on the copies. The order of the paths therefore
    // decides which map is the default.
    if (auto* first = engine::Resources::Load<engine::SceneObject>(paths.front()))
        if (auto* item = first->GetComponent<SelectMapItem>()) item->SetDefault();
    for (const auto& path : paths) {
        const auto* tile = engine::Templates::Find(path);
        // A path without a template is skipped, while a tile that merely lacks a SelectMapItem
        // still appears and is logged.
        if (!tile) continue;
        auto& obj = engine::Instantiate(*tile, MapParentTrans.get());
        obj.SetActive(true);
        if (auto* item = obj.GetComponent<SelectMapItem>()) item->InitMapState();
        else engine::Log::Error("StartSceneUI: map tile \"" + path + "\" has no SelectMapItem");
    }
    // The layout is rebuilt now so that the new tiles have their final positions at once instead
    // of after the next layout pass.
    if (MapParentTrans)
        if (auto* rect = MapParentTrans->GetComponent<engine::UiRect>()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

void StartSceneUI::ShowSelectScenePanel() {
    TrackDesign("StartScene:Click:ShowSelectScenePanel");
    SetActive(m_characterParent, false);
    SetActive(m_MainBottomPanel, false);
    SetActive(m_SelectScenePanel, true);
}

void StartSceneUI::HideSelectScenePanel() {
    TrackDesign("StartScene:Click:HideSelectScenePanel");
    // The character display is switched on unconditionally here, unlike HideVideoPanel, which
    // first checks whether it had been visible.
    SetActive(m_characterParent, true);
    SetActive(m_MainBottomPanel, true);
    SetActive(m_SelectScenePanel, false);
}

// Only fills the panel and remembers the tile; no coins move until UnlockMap. Opening the panel
// for another tile replaces the earlier choice.
void StartSceneUI::ShowUnlockMapPanel(SelectMapItem& mapItem) {
    if (unlockPanelImage) unlockPanelImage->setSprite(mapItem.MapSprite.get());
    if (PriceText) PriceText->text = std::to_string(mapItem.Price);
    selectedMap = &mapItem;
    SetActive(m_UnlockMapPanel, true);
}

void StartSceneUI::UnlockMap() {
    SelectMapItem* map = selectedMap.get();
    if (!map) {
        engine::Log::Error("StartSceneUI: UnlockMap with no map chosen");
        return;
    }
    // A balance equal to the price is enough: 500 coins buy a map for 500 and leave 0. With fewer
    // coins the shop opens and nothing is charged; the unlock panel and the chosen tile stay, so
    // the purchase can be tried again.
    if (PlayerPrefsKey::GetGameCoins() < map->Price) {
        if (m_StorePanel) m_StorePanel->ShowStorePanel();
        return;
    }
    // The price is taken by adding its negative: 800 coins and a price of 500 leave 300.
    PlayerPrefsKey::AddGameCoins(-map->Price);
    if (AnalyticsManager::Instance)
        AnalyticsManager::Instance->TrackEventResource(analytics::ResourceFlowType::Sink, "Gold",
                                                       static_cast<float>(map->Price), "Map",
                                                       "Map" + std::to_string(map->MapId));
    PlayerPrefsKey::UnlockMap(map->MapId);
    auto& prefs = engine::Runtime::Current().prefs();
    // The counter reads as 1 when nothing is stored yet, so the first purchase writes 2.
    prefs.SetInt(SelectMapItem::Key::UnlockMapNum, prefs.GetInt(SelectMapItem::Key::UnlockMapNum, 1) + 1);
    map->UnlockedUpdateUI();
    SetActive(m_UnlockMapPanel, false);
    // The mission effect is shown only when there were messages to send, and after they have gone
    // out.
    if (message && !message->messages.empty()) {
        message->SendMessages();
        if (SaveQuest::Instance) SaveQuest::Instance->ShowMissionEffect();
    }
    // Saving comes last so that progress made through the messages above is included; it also runs
    // when no message is set.
    if (SaveQuest::Instance) SaveQuest::Instance->SaveQuestProgress();
}

}  // namespace game
