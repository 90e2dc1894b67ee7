#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace loc {

// Shows a term's translation in a Text (the one on its object unless set) whenever it is enabled and
// whenever the language changes, with the parameters of a LocalizeParams on the same object filled in.
// A term without a translation leaves the text as it is (logged once per term and language).
class Localize : public engine::Behaviour {
public:
    engine::Ref<engine::Text> target;

    const std::string& term() const { return term_; }
    // Sets the term and shows it at once.
    void SetTerm(const std::string& term);
    // Shows the term in the current language.
    void OnLocalize();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::string term_;
    std::string warned_;  // term + language last reported missing
    engine::Event<>::Token listener_ = 0;
};

}  // namespace loc
