#include "packages/loc/LanguageData.h"

#include <stdexcept>
#include <utility>

namespace loc {

void LanguageData::FromJson(const nlohmann::json& j) {
    languages.clear();
    terms.clear();
    for (auto& l : j.value("languages", nlohmann::json::array())) {
        Language lang;
        lang.name = l.value("name", std::string{});
        lang.code = l.value("code", std::string{});
        lang.enabled = l.value("enabled", true);
        if (lang.name.empty()) throw std::runtime_error("a language has no name");
        languages.push_back(std::move(lang));
    }
    auto t = j.find("terms");
    if (t == j.end()) return;
    if (!t->is_object()) throw std::runtime_error("\"terms\" is not an object");
    for (auto& [term, list] : t->items()) {
        std::vector<std::string> texts;
        if (list.is_string()) {
            texts.push_back(list.get<std::string>());
        } else if (list.is_array()) {
            for (auto& v : list) texts.push_back(v.is_string() ? v.get<std::string>() : std::string{});
        } else {
            throw std::runtime_error("term '" + term + "' is neither a text nor a list of texts");
        }
        terms[term] = std::move(texts);
    }
}

int LanguageData::GetLanguageIndex(std::string_view language) const {
    for (std::size_t i = 0; i < languages.size(); ++i)
        if (languages[i].name == language) return static_cast<int>(i);
    return -1;
}

bool LanguageData::TryGetTranslation(std::string_view term, std::string_view language, std::string& out) const {
    int index = GetLanguageIndex(language);
    if (index < 0) return false;
    auto it = terms.find(term);
    if (it == terms.end() || index >= static_cast<int>(it->second.size())) return false;
    const std::string& text = it->second[static_cast<std::size_t>(index)];
    if (text.empty()) return false;
    out = text;
    return true;
}

}  // namespace loc
