#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Resources.h"

namespace loc {

// Terms and their translations for a list of languages: one data asset, content/Resources/Loc/*.json:
//   { "type": "LanguageData",
//     "languages": [ { "name": "English", "code": "en" }, { "name": "Chinese", "code": "zh", "enabled": true } ],
//     "terms": { "Quest_Kill": [ "Kill ", "击杀" ] } }
// A term's list holds one translation per language, in the order of "languages"; a shorter list (or
// an empty text) leaves the later languages without a translation.
class LanguageData : public engine::DataAsset {
public:
    struct Language {
        std::string name;
        std::string code;
        bool enabled = true;
    };
    std::vector<Language> languages;
    std::map<std::string, std::vector<std::string>, std::less<>> terms;

    void FromJson(const nlohmann::json& j) override;
    // The index of a language by name, or -1.
    int GetLanguageIndex(std::string_view language) const;
    // The term's translation in `language`; false when the term, the language or the text is missing.
    bool TryGetTranslation(std::string_view term, std::string_view language, std::string& out) const;
};

}  // namespace loc
