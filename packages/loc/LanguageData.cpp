/*
 * Translations are found by position: FromJson keeps the languages in file order, GetLanguageIndex
 * turns a name into its place in that list, and TryGetTranslation reads the same place in the
 * term's list.
 */
#include "packages/loc/LanguageData.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/util/JsonFields.h"

namespace loc {

void LanguageData::FromJson(const nlohmann::json& j) {
    languages.clear();
    terms.clear();
    engine::JsonFields fields(j);
    for (const engine::JsonFields& l : fields.Objects("languages")) {
        Language lang;
        lang.name = l.RequiredString("name");
        lang.code = l.String("code");
        lang.enabled = l.Bool("enabled", true);
        languages.push_back(std::move(lang));
    }
    // A term is one text (the first language only) or a list of texts, one per language.
    const engine::JsonFields termFields = fields.Object("terms");
    for (const std::string& term : termFields.Keys()) {
        if (termFields.json()[term].is_string()) terms[term] = {termFields.String(term)};
        else terms[term] = termFields.Strings(term);
    }
}

int LanguageData::GetLanguageIndex(std::string_view language) const {
    // With a name listed twice the first entry wins.
    for (std::size_t i = 0; i < languages.size(); ++i)
        if (languages[i].name == language) return static_cast<int>(i);
    return -1;
}

bool LanguageData::TryGetTranslation(std::string_view term, std::string_view language, std::string& out) const {
    int index = GetLanguageIndex(language);
    if (index < 0) return false;
    auto it = terms.find(term);
    // With two texts, index 2 is refused here, so a short list is not read past its end.
    if (it == terms.end() || index >= static_cast<int>(it->second.size())) return false;
    const std::string& text = it->second[static_cast<std::size_t>(index)];
    // An empty text counts as missing, which lets a caller go on to other data, and out stays
    // untouched.
    if (text.empty()) return false;
    out = text;
    return true;
}

}  // namespace loc
