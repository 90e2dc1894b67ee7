/*
 * Fills a dropdown with translated option texts and rewrites them in place when the localize event
 * fires. SetOptions stores the terms, builds the list and hooks the event; the event and OnEnable
 * both go through OnLocalize, and OnDestroy unhooks it.
 */
#include "packages/loc/LocalizeDropdown.h"

#include "engine/core/SceneObject.h"
#include "packages/loc/Localization.h"

namespace loc {

void LocalizeDropdown::SetOptions(std::vector<Option> options) {
    options_ = std::move(options);
    if (!target) target = sceneObject().GetComponent<engine::Dropdown>();
    if (auto* dropdown = target.get()) {
        dropdown->ClearOptions();
        std::vector<std::string> texts;
        for (const auto& o : options_) texts.push_back(o.term.empty() ? o.fallback : Localization::Translate(o.term, o.fallback));
        dropdown->AddOptions(texts);
    }
    // Later calls keep the first registration, so one event does not rewrite the texts twice.
    if (!listener_) {
        engine::Ref<LocalizeDropdown> self = this;
        listener_ = Localization::OnLocalizeEvent.AddListener(self, [self] {
            if (self) self->OnLocalize();
        });
    }
}

void LocalizeDropdown::OnLocalize() {
    if (!target) target = sceneObject().GetComponent<engine::Dropdown>();
    engine::Dropdown* dropdown = target.get();
    // Texts are matched by index, so a list of another length, such as one SetOptions has not
    // filled yet, is left alone.
    if (!dropdown || dropdown->options.size() != options_.size()) return;
    for (std::size_t i = 0; i < options_.size(); ++i)
        dropdown->options[i].text =
            options_[i].term.empty() ? options_[i].fallback : Localization::Translate(options_[i].term, options_[i].fallback);
    // An open list shows the old texts: close it, the next click opens it in the new language.
    if (dropdown->IsExpanded()) dropdown->Hide();
    dropdown->RefreshShownValue();
}

void LocalizeDropdown::OnEnable() { OnLocalize(); }

void LocalizeDropdown::OnDestroy() {
    if (!listener_) return;
    Localization::OnLocalizeEvent.RemoveListener(listener_);
    listener_ = 0;
}

}  // namespace loc
