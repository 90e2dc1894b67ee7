// StoredNumberText, which tells a number kept where text belongs: for an int or a float it gives text
// that reads back as that very number, for text (or nothing) it gives nothing.
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "Script/Items/SavedValue.h"
#include "engine/util/NumberText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    static fuzz::GameRuntime game;
    engine::Runtime& rt = game.Next();
    auto& prefs = rt.prefs();
    fuzz::StoreAny(prefs, "Saved", data, size);
    const auto text = game::StoredNumberText("Saved");
    const bool isText = prefs.GetString("Saved", "\x01") != "\x01" || prefs.GetString("Saved", "\x02") != "\x02";
    if (isText || !prefs.HasKey("Saved")) {
        if (text) fuzz::Fail("text or nothing was taken for a number");
        return 0;
    }
    if (!text) fuzz::Fail("a stored number gave no text");
    const float f = prefs.GetFloat("Saved", std::nanf(""));
    if (!std::isnan(f)) {
        float back = 0;
        if (!engine::TryParseFloat(*text, back) || back != f) fuzz::Fail("a float's text reads back different");
    } else if (*text != std::to_string(prefs.GetInt("Saved", 0))) {
        fuzz::Fail("an int's text is not that int");
    }
    return 0;
}
