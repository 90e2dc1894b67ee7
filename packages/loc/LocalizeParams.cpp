/*
 * Stores named values for a term's placeholders and, when one changes, has the Localize on the
 * same object show its text again.
 */
#include "packages/loc/LocalizeParams.h"

#include "engine/core/SceneObject.h"
#include "packages/loc/Localization.h"
#include "packages/loc/Localize.h"

namespace loc {

void LocalizeParams::SetParameterValue(const std::string& name, const std::string& value, bool localize) {
    params_[name] = value;
    if (!localize) return;
    // A disabled Localize is skipped, since it shows its term when it is enabled.
    if (auto* l = sceneObject().GetComponent<Localize>(); l && l->isActiveAndEnabled()) l->OnLocalize();
}

std::string LocalizeParams::GetParameterValue(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? std::string{} : it->second;
}

std::string LocalizeParams::Apply(const std::string& text) const { return Localization::ApplyParameters(text, params_); }

}  // namespace loc
