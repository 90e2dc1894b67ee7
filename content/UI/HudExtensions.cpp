#include "content/UI/GameHud.h"

#include "content/UI/AdButtons.h"
#include "content/UI/PlayerScreens.h"

namespace content {

const std::vector<HudExtension>& HudExtensions() {
    // Each content part that adds to the HUD appends its builder here.
    static const std::vector<HudExtension> extensions = {
        &AddPlayerScreensToHud,
        &AddHudAdButtons,
    };
    return extensions;
}

}  // namespace content
