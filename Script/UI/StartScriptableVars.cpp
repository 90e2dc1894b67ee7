/*
 * Invokes OnStart from Start only; turning active on afterwards raises nothing.
 */
#include "Script/UI/StartScriptableVars.h"

namespace game {

void StartScriptableVars::Start() {
    if (active) OnStart.Invoke();
}

}  // namespace game
