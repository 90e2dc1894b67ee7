#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace loc {

class LanguageData;
class LanguageSource;

// The game's localization: the languages and terms of every LanguageData under Resources/Loc (loaded
// on first use, in path order) plus those of live LanguageSources with their own data, and the
// current language, kept in the preference store under "Loc_CurrentLanguage" (the first enabled
// language until one is chosen).
class Localization {
public:
    // Raised after the current language changed; Localize components follow it.
    static inline engine::Event<> OnLocalizeEvent;

    static std::string CurrentLanguage();
    // Switches to a language of the list; an unknown or disabled name is logged and ignored.
    static void SetCurrentLanguage(const std::string& language);
    // The language names in list order, disabled ones left out unless asked.
    static std::vector<std::string> GetAllLanguages(bool skipDisabled = true);
    // The term's translation in the current language; false (out unchanged) when the term has none.
    static bool GetTranslation(std::string_view term, std::string& out);
    // The term's translation, or empty text when it has none.
    static std::string GetTranslation(std::string_view term);
    // The term's translation, or `fallback` when it has none (the text the data itself carries).
    static std::string Translate(std::string_view term, const std::string& fallback);
    // Replaces every "{[NAME]}" of the parameters in text by its value.
    static std::string ApplyParameters(std::string text, const std::map<std::string, std::string, std::less<>>& params);

    // The game's LanguageData assets (loaded on first use).
    static const std::vector<LanguageData*>& GameData();
    // LanguageSources register while they exist (called by them).
    static void AddSource(LanguageSource& source);
    static void RemoveSource(LanguageSource& source);
};

// Makes "LanguageData" assets loadable; call once before loading content.
void RegisterAssetTypes();

}  // namespace loc
