#include "content/Scenes.h"

#include "content/FirstSceneServices.h"
#include "engine/scene/Scenes.h"

namespace content {

void RegisterScenes() {
    // The first scene carries the long-lived services; they keep themselves across scene loads.
    engine::Scenes::Register({"StartScene", [](engine::Scene&) { AddLongLivedServices(); }, {}});
}

}  // namespace content
