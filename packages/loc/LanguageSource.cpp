/*
 * The component is registered with Localization from Awake until OnDestroy, and its own lookups
 * use its own data when set, else the game's list.
 */
#include "packages/loc/LanguageSource.h"

#include "packages/loc/LanguageData.h"
#include "packages/loc/Localization.h"

namespace loc {

void LanguageSource::Awake() { Localization::AddSource(*this); }

void LanguageSource::OnDestroy() { Localization::RemoveSource(*this); }

LanguageData* LanguageSource::sourceData() const {
    if (auto* d = data.get()) return d;
    auto& game = Localization::GameData();
    return game.empty() ? nullptr : game.front();
}

bool LanguageSource::TryGetTranslation(std::string_view term, std::string& out) const {
    if (term.empty()) return false;
    std::string language = Localization::CurrentLanguage();
    // Own data is final: a term missing there is not looked up in the game's terms.
    if (auto* d = data.get()) return d->TryGetTranslation(term, language, out);
    for (auto* d : Localization::GameData())
        if (d->TryGetTranslation(term, language, out)) return true;
    return false;
}

}  // namespace loc
