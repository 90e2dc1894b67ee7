#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Dropdown.h"

namespace loc {

// Keeps the option texts of a Dropdown (the one on its object unless set) in the current language:
// each option is a term with the text shown when the term has no translation. The chosen option
// stays chosen when the language changes.
class LocalizeDropdown : public engine::Behaviour {
public:
    struct Option {
        std::string term;      // empty: the fallback text as it stands (a name from data, a number range)
        std::string fallback;  // shown when the term has no translation in the current language
    };
    engine::Ref<engine::Dropdown> target;

    // Replaces the dropdown's options by these and shows them in the current language.
    void SetOptions(std::vector<Option> options);
    const std::vector<Option>& options() const { return options_; }
    // Rewrites the option texts in the current language.
    void OnLocalize();

    void OnEnable() override;
    void OnDestroy() override;

private:
    std::vector<Option> options_;
    engine::Event<>::Token listener_ = 0;
};

}  // namespace loc
