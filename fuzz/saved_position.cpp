// The saved position's reader ("x,y,z", or a number stored in its place): the checked read gives three
// finite numbers or nothing, the plain read never crashes, and a position the game writes reads back
// unchanged.
#include <cmath>
#include <cstdint>

#include "FuzzSupport.h"
#include "Script/PlayerPrefsKey.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    static fuzz::GameRuntime game;
    engine::Runtime& rt = game.Next();
    constexpr const char* kKey = "SceneSavePostion1";
    fuzz::StoreAny(rt.prefs(), kKey, data, size);
    (void)game::PlayerPrefsKey::LoadVector3FromString(kKey);
    const auto v = game::PlayerPrefsKey::TryLoadVector3FromString(kKey);
    if (!v) return 0;
    if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z)) fuzz::Fail("a checked position is not finite");
    game::PlayerPrefsKey::SaveVector3AsString(kKey, *v);
    const auto back = game::PlayerPrefsKey::TryLoadVector3FromString(kKey);
    if (!back || !(*back == *v)) fuzz::Fail("a written position reads back different");
    return 0;
}
