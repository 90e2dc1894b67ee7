/*
 * Writes the translation of a term into a Text whenever the term is set, the component is enabled,
 * or the language changes while it is active.
 */
#include "packages/loc/Localize.h"

#include "engine/core/SceneObject.h"
#include "engine/util/Log.h"
#include "packages/loc/LocalizeParams.h"
#include "packages/loc/Localization.h"

namespace loc {

void Localize::SetTerm(const std::string& term) {
    term_ = term;
    OnLocalize();
}

void Localize::OnLocalize() {
    if (term_.empty()) return;
    if (!target) target = sceneObject().GetComponent<engine::Text>();
    engine::Text* text = target.get();
    if (!text) return;
    std::string translation;
    if (!Localization::GetTranslation(term_, translation)) {
        std::string key = term_ + "|" + Localization::CurrentLanguage();
        // Warns once for the same term and language in a row, so repeated refreshes do not flood
        // the log.
        if (warned_ != key) {
            warned_ = key;
            engine::Log::Warning("Localize: no translation of '" + term_ + "' in " + Localization::CurrentLanguage() +
                                 " for " + sceneObject().name());
        }
        return;
    }
    if (auto* params = sceneObject().GetComponent<LocalizeParams>()) translation = params->Apply(translation);
    text->text = translation;
}

void Localize::OnEnable() {
    if (!listener_) {
        // The callback holds a Ref and not a bare this, so it does nothing once the component is
        // gone.
        engine::Ref<Localize> self = this;
        listener_ = Localization::OnLocalizeEvent.AddListener(self, [self] {
            if (self && self->isActiveAndEnabled()) self->OnLocalize();
        });
    }
    // Catches up with a language change missed while disabled.
    OnLocalize();
}

void Localize::OnDisable() {
    if (!listener_) return;
    Localization::OnLocalizeEvent.RemoveListener(listener_);
    listener_ = 0;
}

}  // namespace loc
