/*
 * Runs the character screen: it copies the animal models from their templates, shows one at a
 * time, and handles selecting, buying and dressing it. The shown animal is held in two members,
 * its index and its scene object, and SelectCharacter sets both before it refreshes texts, buttons
 * and skin. The other refresh methods find the animal again through the index, so they do nothing
 * when that model carries no info. Skin changes arrive through the skin manager's event, while
 * previews dress the model directly and save nothing. Ownership and the current player are read
 * from the preference store whenever they are needed.
 */
#include "Script/Skin/CharacterSelectMgr.h"

#include "Script/Ads/MobileAdsManager.h"
#include "Script/Analytics/AnalyticsManager.h"
#include "Script/LoadPlayer.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Quest/SaveQuest.h"
#include "Script/Skill/Player.h"
#include "Script/Skin/CharacterSkinData.h"
#include "Script/Skin/SavedChanges.h"
#include "Script/Skin/SkinManager.h"
#include "Script/Skin/SkinSelectUI.h"
#include "Script/UI/StartSceneUI.h"
#include "Script/UI/UiShortcuts.h"
#include "engine/app/App.h"
#include "engine/core/Runtime.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/util/Format.h"
#include "engine/util/Log.h"
#include "engine/util/PreferenceStore.h"
#include "packages/loc/Localization.h"

namespace game {
namespace {
engine::PreferenceStore& Prefs() { return engine::Runtime::Current().prefs(); }

// An empty translation counts as a missing one, so the text falls back to what the animal's own
// info holds instead of going blank.
std::string translated(const std::string& term, const std::string& fallback) {
    std::string out;
    if (loc::Localization::GetTranslation(term, out) && !out.empty()) return out;
    return fallback;
}
}  // namespace

std::string CharacterSelectMgr::Key::PlayerState(int characterIndex) {
    return "PlayerState" + std::to_string(characterIndex);
}

// A price of 0 answers before the store is read, so a free animal is owned without any saved key.
// For the others an absent key reads as 0, which means locked.
bool CharacterSelectMgr::IsUnlocked(int characterIndex, int price) {
    return price == 0 || Prefs().GetInt(Key::PlayerState(characterIndex), 0) > 0;
}

void CharacterSelectMgr::Awake() {
    m_Mgr = this;
    SetActive(m_InfoContainer, false);
    // Positions in the list follow the load order, while SelectCharacter takes the index from the
    // model's m_Index. The two must agree, or later lookups by index reach a different animal.
    // Copies start hidden because only the selected one is to be seen.
    for (auto* model : engine::Resources::LoadAll<engine::SceneObject>(modelFolder)) {
        engine::SceneObject* copy = engine::Instantiate(*model, m_CharactorParent.get());
        if (!copy) continue;
        copy->SetActive(false);
        m_Charactors.emplace_back(copy);
    }
    // Needs the filled model list, so it comes after the loop. It also shows the info container
    // again, which was hidden above for the case that no model has info.
    SelectFirstAvailable();
    // With one model or none there is nothing to step to.
    if (m_Charactors.size() <= 1) {
        SetActive(leftArrow, false);
        SetActive(rightArrow, false);
    }
    engine::Ref<CharacterSelectMgr> self(this);
    if (m_SkinButton) m_SkinButton->onClick.AddListener(self, [self] { self->OnSkinButtonClick(); });
    // Without a skin manager the token stays 0, which OnDestroy reads as nothing to remove.
    if (auto* manager = SkinManager::Instance())
        skinToken_ = manager->OnSkinSelected.AddListener(
            self, [self](int index, const SkinInfo& skin) { self->OnSkinSelected(index, skin); });
}

void CharacterSelectMgr::OnDestroy() {
    // The shared reference is cleared only if it still points here, so that a screen created later
    // and already registered is not dropped by the end of an older one.
    if (m_Mgr.get() == this) m_Mgr.reset();
    if (auto* manager = SkinManager::Instance(); manager && skinToken_) manager->OnSkinSelected.RemoveListener(skinToken_);
    skinToken_ = 0;
}

CharacterSelectChar* CharacterSelectMgr::GetCharacterAtIndex(int index) const {
    if (index < 0 || index >= CharacterCount()) return nullptr;
    const auto& model = m_Charactors[static_cast<std::size_t>(index)];
    return model ? model->GetComponent<CharacterSelectChar>() : nullptr;
}

// Common gate of the refresh methods: a caller that gets a pointer may read m_Info without
// checking it again.
CharacterSelectChar* CharacterSelectMgr::shownWithInfo() const {
    CharacterSelectChar* c = GetCharacterAtIndex(m_SelectedIndex);
    return c && c->m_Info ? c : nullptr;
}

// Prefers the saved current player. If that index is out of range or its model has no info, the
// first model with info is shown, and if there is none, nothing is selected and
// m_SelectedTransform stays empty.
void CharacterSelectMgr::SelectFirstAvailable() {
    if (m_Charactors.empty()) return;
    const int saved = PlayerPrefsKey::CurrentPlayer();
    if (auto* c = GetCharacterAtIndex(saved); c && c->m_Info) {
        SelectCharacter(*c);
        return;
    }
    for (int i = 0; i < CharacterCount(); ++i)
        if (auto* c = GetCharacterAtIndex(i); c && c->m_Info) {
            SelectCharacter(*c);
            return;
        }
}

void CharacterSelectMgr::SelectCharacter(int index) {
    if (auto* c = GetCharacterAtIndex(index)) SelectCharacter(*c);
}

void CharacterSelectMgr::SelectCharacter(CharacterSelectChar& character) {
    // The old model is hidden before the new one is shown. In the reverse order, selecting the
    // model already on screen would leave it hidden.
    if (m_SelectedTransform) m_SelectedTransform->SetActive(false);
    // Set before the refresh calls below, because UpdateSkinDisplay and UpdateCharacterModel look
    // up the animal by this index.
    m_SelectedIndex = character.m_Index;
    m_SelectedTransform = character.sceneObject();
    character.sceneObject().SetActive(true);
    // A model without info is still shown, but texts and icon are emptied so that nothing of the
    // previous animal remains.
    if (!character.m_Info) {
        SetActive(m_InfoContainer, false);
        if (m_NameText) m_NameText->text.clear();
        if (m_DescriptionText) m_DescriptionText->text.clear();
        if (m_Icon) m_Icon->setSprite(nullptr);
        return;
    }
    const CharacterInfo& info = *character.m_Info;
    SetActive(m_InfoContainer, true);
    // The index is part of the term: animal 3 uses the product name followed by "3" for its name,
    // and the same with "_Des" added for its description.
    const std::string term = engine::App::productName() + std::to_string(m_SelectedIndex);
    if (m_NameText) m_NameText->text = translated(term, info.name);
    if (m_DescriptionText) m_DescriptionText->text = translated(term + "_Des", info.descriptionString);
    // This is the animal's own icon. The icon of the worn skin goes to m_CurrentSkinIcon in
    // UpdateSkinDisplay.
    if (m_Icon) m_Icon->setSprite(info.icon.get());
    UpdateSkinDisplay();
    const bool unlocked = IsUnlocked(m_SelectedIndex, info.price);
    // An owned animal that is already the current player gets neither button, a locked one gets
    // only the unlock button.
    SetActive(m_SelectButton, unlocked && m_SelectedIndex != PlayerPrefsKey::CurrentPlayer());
    SetActive(m_UnlockButton, !unlocked);
    if (!unlocked && m_PriceText) m_PriceText->text = std::to_string(info.price);
    UpdateCharacterModel();
}

void CharacterSelectMgr::SelectNext() { Step(1); }
void CharacterSelectMgr::SelectPrevious() { Step(-1); }

void CharacterSelectMgr::Step(int direction) {
    PlayButtonSound();
    if (m_Charactors.empty()) return;
    // With nothing shown yet there is no position to step from, so either arrow starts at position
    // 0.
    if (!m_SelectedTransform) {
        SelectCharacter(0);
        return;
    }
    int next = m_SelectedIndex + direction;
    // Wraps at both ends: with 4 models, a step forward from 3 gives 4 and becomes 0, and a step
    // back from 0 gives -1 and becomes 3.
    if (next >= CharacterCount()) next = 0;
    if (next < 0) next = CharacterCount() - 1;
    // Stored here too, because SelectCharacter does nothing for a position without a usable model.
    // The next step then goes on from that position instead of trying it again.
    m_SelectedIndex = next;
    SelectCharacter(next);
}

void CharacterSelectMgr::SelectButtonClick() {
    PlayButtonSound();
    // The button goes away because the shown animal becomes the current player. The new player is
    // stored before the event is raised, so listeners that read it get the new value.
    SetActive(m_SelectButton, false);
    PlayerPrefsKey::SetCurrentPlayer(m_SelectedIndex);
    TrackDesign("character:selectCharacter:" + std::to_string(m_SelectedIndex));
    OnPlayerChanged.Invoke();
}

void CharacterSelectMgr::UnlockButtonClick() {
    CharacterSelectChar* shown = shownWithInfo();
    if (!shown) return;
    // The price comes from the animal itself, not read back from the text that shows it.
    const int amount = shown->m_Info->price;
    const int index = m_SelectedIndex;
    // A balance equal to the price is enough: at a price of 300, 299 coins are refused and 300 are
    // accepted.
    if (PlayerPrefsKey::GetGameCoins() < amount) {
        // Too few coins: a rewarded video ready on either network is offered instead.
        MobileAdsManager* ads = MobileAdsManager::Instance.get();
        if (ads && (ads->IsRewardedAdReady() || ads->isRewardedAdReady()) && StartSceneUI::main)
            StartSceneUI::main->ShowVideoPanel();
        return;
    }
    PlayButtonSound();
    // The owned flag, the counter and the payment go through one SavedChanges, so a failed save
    // takes back all three. The counter reads as 1 when absent, so the first unlock stores 2.
    SavedChanges changes;
    changes.SetInt(Key::PlayerState(index), 1);
    changes.SetInt(Key::UnlockCharacter, Prefs().GetInt(Key::UnlockCharacter, 1) + 1);
    changes.AddCoins(-amount);
    // Leaving here on a failed save keeps analytics, buttons and quest messages from reporting an
    // unlock that was undone.
    if (!changes.Commit("The unlock of character " + std::to_string(index))) return;
    if (AnalyticsManager::Instance)
        AnalyticsManager::Instance->TrackEventResource(analytics::ResourceFlowType::Sink, "Gold",
                                                       static_cast<float>(amount), "Player", "UnlockPlayer");
    TrackDesign("character:unlockCharacter:" + std::to_string(index));
    // The select button can be shown without comparing to the current player, as buying an animal
    // does not make it the current one.
    SetActive(m_SelectButton, true);
    SetActive(m_UnlockButton, false);
    if (message && !message->messages.empty()) {
        message->SendMessages();
        if (SaveQuest::Instance) SaveQuest::Instance->ShowMissionEffect();
    }
    // Comes after the messages, and also runs when there were none to send.
    if (SaveQuest::Instance) SaveQuest::Instance->SaveQuestProgress();
}

void CharacterSelectMgr::RefreshCharacterUnlockState() {
    CharacterSelectChar* shown = shownWithInfo();
    if (!shown) return;
    const bool unlocked = IsUnlocked(m_SelectedIndex, shown->m_Info->price);
    const bool current = m_SelectedIndex == PlayerPrefsKey::CurrentPlayer();
    // Both buttons are needed here: if either is unset, neither button nor the price text is
    // touched.
    if (m_SelectButton && m_UnlockButton) {
        m_SelectButton->SetActive(unlocked && !current);
        m_UnlockButton->SetActive(!unlocked);
        if (!unlocked && m_PriceText) m_PriceText->text = std::to_string(shown->m_Info->price);
    }
    engine::Log::Info(engine::Format("刷新角色 {0} 解锁状态: 已解锁={1}, 当前选中={2}", m_SelectedIndex,
                                     unlocked ? "True" : "False", current ? "True" : "False"));
}

void CharacterSelectMgr::UpdateSkinDisplay() {
    CharacterSelectChar* shown = shownWithInfo();
    if (!shown) return;
    const CharacterInfo& info = *shown->m_Info;
    // The flag alone is not enough, since an animal can be marked as having skins while no skin
    // data is assigned.
    const bool hasSkins = info.hasSkinSystem && info.skinData;
    if (m_SkinButton) m_SkinButton->sceneObject().SetActive(hasSkins);
    if (!hasSkins) {
        if (m_CurrentSkinIcon) m_CurrentSkinIcon->sceneObject().SetActive(false);
        if (m_SkinCountText) m_SkinCountText->text.clear();
        return;
    }
    if (m_CurrentSkinIcon) {
        m_CurrentSkinIcon->sceneObject().SetActive(true);
        if (const SkinInfo* skin = info.skinData->GetCurrentSkin()) m_CurrentSkinIcon->setSprite(skin->icon.get());
    }
    // An animal with 5 skins of which 2 are unlocked reads "2/5".
    if (m_SkinCountText)
        m_SkinCountText->text =
            engine::Format("{0}/{1}", info.skinData->GetUnlockedSkins().size(), info.skinData->skins.size());
}

// Takes the skin from the saved state, so it also removes a preview. If no current skin can be
// found, the model keeps the look it has.
void CharacterSelectMgr::UpdateCharacterModel() {
    CharacterSelectChar* shown = shownWithInfo();
    if (!shown || !shown->m_Info->hasSkinSystem || !shown->m_Info->skinData) return;
    if (const SkinInfo* skin = shown->m_Info->skinData->GetCurrentSkin()) ApplySkinToCharacter(shown->sceneObject(), *skin);
}

// The order of the steps decides the result: own materials first, then the overrides by renderer
// name, then the override for all renderers, which replaces what the named ones set. Where two
// named overrides match one renderer, the later one in the list wins. The effect is created last,
// so its renderers are not in the list painted here and are not captured by the first OwnLooks
// call.
void CharacterSelectMgr::ApplySkinToCharacter(engine::SceneObject& model, const SkinInfo& skin) {
    auto* character = model.GetComponent<CharacterSelectChar>();
    // Start from the model's own look, so that a previewed skin leaves nothing behind.
    if (character)
        for (auto& own : character->OwnLooks())
            if (own.renderer) own.renderer->setSharedMaterials(own.materials);
    const auto renderers = model.GetComponentsInChildren<engine::Renderer>(true);
    if (!skin.materialOverrides.empty())
        for (auto* r : renderers)
            for (const auto& o : skin.materialOverrides)
                if (o.Matches(r->sceneObject().name()) && !o.materials.empty())
                    r->setMaterials(AdaptMaterials(MaterialList(o.materials), static_cast<int>(r->sharedMaterials().size())));
    if (!skin.overrideMaterialsForAll.empty())
        for (auto* r : renderers)
            r->setMaterials(
                AdaptMaterials(MaterialList(skin.overrideMaterialsForAll), static_cast<int>(r->sharedMaterials().size())));
    if (!character) return;
    // The old effect goes even when the new skin has none, so changing from a skin with an effect
    // to a plain one leaves the model bare.
    if (character->currentSkinEffect) engine::DestroyImmediate(*character->currentSkinEffect);
    character->currentSkinEffect.reset();
    if (skin.hasSpecialEffect && skin.specialEffect) {
        engine::SceneObject* anchor = character->skinEffectAnchor ? character->skinEffectAnchor.get() : &model;
        engine::SceneObject& effect = engine::Instantiate(*skin.specialEffect, anchor);
        character->currentSkinEffect = effect;
        ConfigureEffectShape(effect, model);
    }
}

std::vector<engine::Material*> CharacterSelectMgr::AdaptMaterials(const std::vector<engine::Material*>& source,
                                                                   int targetSlots) {
    // Uses the same fitting rule as LoadPlayer, so that a change made there applies to this screen
    // as well.
    return LoadPlayer::AdaptMaterials(source, targetSlots);
}

void CharacterSelectMgr::ConfigureEffectShape(engine::SceneObject& effect, engine::SceneObject& model) {
    engine::SkinnedMeshRenderer* body = nullptr;
    // The skin named by the Player component takes precedence, and the search through the children
    // is only the fallback for models without one.
    if (auto* player = model.GetComponent<Player>()) body = player->playerSkin.get();
    if (!body) body = model.GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    if (!body || !body->sharedMesh()) {
        engine::Log::Warning("角色 " + model.name() + " 没有找到SkinnedMeshRenderer或Mesh");
        return;
    }
    // Only shapes that are enabled and already set to emit from a skinned mesh are pointed at the
    // body. Other particle systems keep their own setup.
    for (auto* particles : effect.GetComponentsInChildren<engine::ParticleSystem>())
        if (particles->shape.enabled && particles->shape.shapeType == engine::ParticleSystemShapeType::SkinnedMeshRenderer)
            particles->shape.skinnedMeshRenderer = body;
}

// Dresses the model without touching the saved skin, which is why RestoreCurrentSkin can return to
// it by dressing the model again.
void CharacterSelectMgr::PreviewSkinForCurrentCharacter(const SkinInfo* skin) {
    if (!skin || !m_SelectedTransform) return;
    ApplySkinToCharacter(*m_SelectedTransform, *skin);
}

void CharacterSelectMgr::RestoreCurrentSkin() { UpdateCharacterModel(); }

void CharacterSelectMgr::ClosePreviewAndShowSelected() {
    int current = PlayerPrefsKey::CurrentPlayer();
    // A saved index outside the list is treated as 0.
    if (current < 0 || current >= CharacterCount()) current = 0;
    // A full selection is made only if another model is shown or this one is hidden. The skin is
    // applied again in either case, because a preview changes the look without changing the
    // selection.
    if (current != m_SelectedIndex || !m_SelectedTransform || !m_SelectedTransform->activeSelf()) SelectCharacter(current);
    UpdateCharacterModel();
}

void CharacterSelectMgr::OnSkinButtonClick() {
    if (!m_SkinSelectUI) return;
    PlayButtonSound();
    m_SkinSelectUI->ShowCharacterSkins(m_SelectedIndex);
}

void CharacterSelectMgr::OnSkinSelected(int characterIndex, const SkinInfo& /*skin*/) {
    // For the animal on screen only the skin parts need refreshing. A skin chosen for another
    // animal brings that animal on screen, which refreshes them as part of the selection.
    if (characterIndex == m_SelectedIndex) {
        UpdateSkinDisplay();
        UpdateCharacterModel();
    } else {
        SelectCharacter(characterIndex);
    }
    RefreshCharacterUnlockState();
}

}  // namespace game
