/*
 * Looks up terms in the current language, asking the data of registered sources before the game's
 * own assets. The lists, the load flag and the chosen language sit in one State per runtime,
 * reached through S(), while the change event is static. Both the assets and the language are
 * resolved on first use, so any lookup can trigger a load. Changing the language updates the state
 * and the stored preference before raising the event.
 */
#include "packages/loc/Localization.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/util/Log.h"
#include "engine/util/PreferenceStore.h"
#include "packages/loc/LanguageData.h"
#include "packages/loc/LanguageSource.h"

namespace loc {
namespace {
constexpr const char* kLanguageKey = "Loc_CurrentLanguage";

// What one runtime knows about localization.
struct State {
    bool loaded = false;
    std::vector<LanguageData*> game;
    std::vector<engine::Ref<LanguageSource>> sources;
    // Empty until CurrentLanguage() resolves it, and still empty afterwards if no enabled language
    // is listed.
    std::string current;
};
State& S() { return engine::Runtime::Current().Service<State>(); }

// The order sets priority: a scene source's translation beats the game's for the same term.
// Sources without data of their own are skipped, since the game's data is appended anyway.
std::vector<const LanguageData*> allData() {
    std::vector<const LanguageData*> out;
    for (auto& s : S().sources)
        if (s && s->data) out.push_back(s->data.get());
    for (auto* d : Localization::GameData()) out.push_back(d);
    return out;
}

bool isListed(const std::string& language) {
    auto names = Localization::GetAllLanguages(true);
    return std::find(names.begin(), names.end(), language) != names.end();
}
}  // namespace

const std::vector<LanguageData*>& Localization::GameData() {
    State& s = S();
    if (!s.loaded) {
        // Set before the result is known, so an empty load is reported once and not tried again.
        s.loaded = true;
        s.game = engine::Resources::LoadAll<LanguageData>("Loc");
        if (s.game.empty()) engine::Log::Error("Localization: no language data under Resources/Loc");
    }
    return s.game;
}

void Localization::AddSource(LanguageSource& source) {
    auto& list = S().sources;
    for (auto& s : list)
        if (s.get() == &source) return;
    list.emplace_back(&source);
}

void Localization::RemoveSource(LanguageSource& source) {
    // Also called while a runtime tears down its scenes: never make the state then.
    auto* rt = engine::Runtime::TryCurrent();
    State* state = rt ? rt->FindService<State>() : nullptr;
    if (!state) return;
    // Also sweeps out references whose source is already gone.
    std::erase_if(state->sources, [&](const engine::Ref<LanguageSource>& s) { return !s || s.get() == &source; });
}

std::vector<std::string> Localization::GetAllLanguages(bool skipDisabled) {
    std::vector<std::string> names;
    std::vector<std::string> disabled;
    for (auto* d : allData())
        for (auto& l : d->languages) {
            // The first data to name a language decides whether it counts as enabled. With
            // skipDisabled, a language disabled there stays out even if later data enables it.
            if (std::find(names.begin(), names.end(), l.name) != names.end()) continue;
            if (std::find(disabled.begin(), disabled.end(), l.name) != disabled.end()) continue;
            if (skipDisabled && !l.enabled) disabled.push_back(l.name);
            else names.push_back(l.name);
        }
    return names;
}

std::string Localization::CurrentLanguage() {
    State& s = S();
    if (s.current.empty()) {
        std::string saved = engine::Runtime::Current().prefs().GetString(kLanguageKey, "");
        if (!saved.empty() && isListed(saved)) {
            s.current = saved;
        } else {
            auto names = GetAllLanguages(true);
            if (!names.empty()) s.current = names.front();
            // The stored preference is left untouched here; only SetCurrentLanguage writes it.
            if (!saved.empty())
                engine::Log::Error("Localization: saved language '" + saved + "' is not one of the game's languages; using '" +
                                   s.current + "'");
        }
    }
    return s.current;
}

void Localization::SetCurrentLanguage(const std::string& language) {
    if (!isListed(language)) {
        engine::Log::Warning("Localization: unknown language '" + language + "'");
        return;
    }
    if (CurrentLanguage() == language) return;
    // Must precede the event, so that listeners translating in response get the new language.
    S().current = language;
    engine::Runtime::Current().prefs().SetString(kLanguageKey, language);
    OnLocalizeEvent.Invoke();
}

bool Localization::GetTranslation(std::string_view term, std::string& out) {
    if (term.empty()) return false;
    std::string language = CurrentLanguage();
    for (auto* d : allData())
        if (d->TryGetTranslation(term, language, out)) return true;
    return false;
}

std::string Localization::GetTranslation(std::string_view term) {
    std::string out;
    GetTranslation(term, out);
    return out;
}

std::string Localization::Translate(std::string_view term, const std::string& fallback) {
    std::string out;
    return GetTranslation(term, out) && !out.empty() ? out : fallback;
}

std::string Localization::ApplyParameters(std::string text,
                                          const std::map<std::string, std::string, std::less<>>& params) {
    for (auto& [name, value] : params) {
        const std::string key = "{[" + name + "]}";
        // The search resumes after the inserted value, so a value containing its own key cannot
        // loop forever. With N = "12", "Kill {[N]}" matches at 5 and the search continues at 7.
        // Parameters apply in name order, so A's value may contain "{[B]}" and have it filled in
        // afterwards, but not the reverse.
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    }
    return text;
}

void RegisterAssetTypes() { engine::Resources::RegisterType<LanguageData>("LanguageData"); }

}  // namespace loc
