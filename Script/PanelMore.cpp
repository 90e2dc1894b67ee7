#include "Script/PanelMore.h"

#include "engine/app/App.h"
#include "engine/core/SceneObject.h"

namespace game {
namespace {
// The one way this panel leaves the game; the App refuses links that are not http or https.
void OpenLink(const std::string& url) { engine::App::OpenURL(url); }
}  // namespace

std::string PanelMore::StoreAddress() { return engine::App::ConfigValue<std::string>("/storeUrl", ""); }

std::string PanelMore::StorePage(const std::string& applicationId) {
    return StoreAddress() + "/store/apps/details?id=" + applicationId;
}

void PanelMore::ClickMoreApp(const std::string& ButtonName) { OpenLink(StorePage(ButtonName)); }

void PanelMore::CloseMoreApp() { sceneObject().SetActive(false); }

}  // namespace game
