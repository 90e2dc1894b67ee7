// The skins' reading of their saved keys: each character's worn skin id and its skins' unlocked flags,
// stored as anything (text, numbers). The start checks them without a crash, and every character then
// wears an unlocked skin of its own or none.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "Script/Skin/SkinManager.h"
#include "engine/core/SceneObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    static fuzz::GameRuntime game;
    engine::Runtime& rt = game.Next();
    using game::SkinInfo;
    // Lines of the input go, in turn, to each character's worn skin and to its skins' unlocked flags
    // (a line's first byte chooses the skin by index), over the four animals.
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    static const char* const kIds[] = {"wolf_default", "wolf_shadow", "dolphin_default", "dolphin_coral",
                                       "crocodile_gold", "eagle_storm", "no_such_skin", ""};
    for (int line = 0; !rest.empty() && line < 24; ++line) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view value = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        const int character = line % 4;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(value.data());
        if (line < 4) {
            fuzz::StoreAny(rt.prefs(), SkinInfo::Key::CurrentSkin(character), bytes, value.size());
        } else {
            const char* id = kIds[(value.empty() ? 0 : bytes[0]) % 8];
            fuzz::StoreAny(rt.prefs(), SkinInfo::Key::Unlocked(character, id), bytes, value.size());
        }
    }
    auto& skins = engine::SceneObject::Create("SkinManager").AddComponent<game::SkinManager>();
    for (int c = 0; c < 4; ++c)
        if (const SkinInfo* worn = skins.GetCurrentSkin(c); worn && !worn->IsUnlocked(c))
            fuzz::Fail("a character wears a skin that is not unlocked");
    engine::Destroy(skins.sceneObject());
    rt.Step(0);
    return 0;
}
