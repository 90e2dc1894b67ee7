#pragma once
#include <map>
#include <string>

#include "engine/core/Component.h"

namespace loc {

// Values for the "{[NAME]}" parameters of the Localize on the same object.
class LocalizeParams : public engine::Component {
public:
    // Sets a parameter and, unless told not to, shows the term again with it.
    void SetParameterValue(const std::string& name, const std::string& value, bool localize = true);
    // The parameter's value, or empty text.
    std::string GetParameterValue(const std::string& name) const;
    // The text with every known parameter filled in.
    std::string Apply(const std::string& text) const;

private:
    std::map<std::string, std::string, std::less<>> params_;
};

}  // namespace loc
