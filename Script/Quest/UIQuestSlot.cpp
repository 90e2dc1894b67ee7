/*
 * Turns a progress text into slider settings, parsing both numbers before the slider is touched.
 */
#include "Script/Quest/UIQuestSlot.h"

#include <charconv>
#include <string>

namespace game {
namespace {
bool number(std::string_view text, int& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // The parse has to use up the whole text, so "3x" and an empty text fail. Blanks are trimmed
    // beforehand because from_chars does not skip leading ones and would stop at trailing ones.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

void UIQuestSlot::SetProgress(std::string_view text) {
    const auto slash = text.find('/');
    int current = 0;
    int max = 0;
    if (slash == std::string_view::npos || !number(text.substr(0, slash), current) ||
        !number(text.substr(slash + 1), max) || !progressSlider)
        return;
    progressSlider->setMaxValue(static_cast<float>(max));
    progressSlider->setValue(static_cast<float>(current));
    progressSlider->sceneObject().SetActive(false);
    progressSlider->sceneObject().SetActive(true);
}

}  // namespace game
