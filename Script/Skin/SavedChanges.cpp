/*
 * Writes preferences at once but notes each key's earlier value first, so Commit can either save
 * the store or put it back as it was. Changes are visible to readers before Commit, which
 * therefore has to end every group of writes.
 */
#include "Script/Skin/SavedChanges.h"

#include "Script/PlayerPrefsKey.h"
#include "engine/core/Runtime.h"
#include "engine/util/Log.h"
#include "engine/util/PreferenceStore.h"

namespace game {
namespace {
engine::PreferenceStore& Prefs() { return engine::Runtime::Current().prefs(); }
}  // namespace

void SavedChanges::remember(const std::string& key, bool isString) {
    // Only the first value counts: coins at 500, lowered by 300 and then by 50, must return to 500
    // and not to 200.
    for (const auto& b : before_)
        if (b.key == key) return;
    std::optional<Value> value;
    if (Prefs().HasKey(key)) {
        if (isString) value = Prefs().GetString(key);
        else value = Prefs().GetInt(key);
    }
    before_.push_back({key, std::move(value)});
}

void SavedChanges::SetInt(const std::string& key, int value) {
    remember(key, false);
    Prefs().SetInt(key, value);
}

void SavedChanges::SetString(const std::string& key, const std::string& value) {
    remember(key, true);
    Prefs().SetString(key, value);
}

void SavedChanges::AddCoins(int delta) {
    remember(PlayerPrefsKey::Key::GameCoins, false);
    coins_ = true;
    PlayerPrefsKey::AddGameCoins(delta);
}

void SavedChanges::AddGems(int delta) {
    remember(PlayerPrefsKey::Key::GameGems, false);
    gems_ = true;
    PlayerPrefsKey::AddGameGems(delta);
}

bool SavedChanges::Commit(const std::string& what) {
    if (Prefs().Save()) return true;
    for (auto it = before_.rbegin(); it != before_.rend(); ++it) {
        // A key that was absent is deleted rather than set to 0, so later reads still get their
        // own default.
        if (!it->value) Prefs().DeleteKey(it->key);
        else if (auto* i = std::get_if<int>(&*it->value)) Prefs().SetInt(it->key, *i);
        else Prefs().SetString(it->key, std::get<std::string>(*it->value));
    }
    engine::Log::Error(what + " was not saved, so it is undone: the preference store could not be written");
    // The restore writes straight to the store, so listeners are told only now, when the old
    // balance is back.
    if (coins_) PlayerPrefsKey::OnCoinChanged.Invoke();
    if (gems_) PlayerPrefsKey::OnGemChanged.Invoke();
    return false;
}

}  // namespace game
