// Number text: parsing any text never crashes, and the default text of every finite float and double
// reads back to exactly that number.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/util/NumberText.h"

// The bytes are tried as text first whatever their length, and then again as the raw bits of a
// float and a double, so an input of four to seven bytes reaches the float part but not the double
// part.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    float pf;
    double pd;
    int pi;
    (void)engine::TryParseFloat(text, pf);
    (void)engine::TryParseDouble(text, pd);
    (void)engine::TryParseInt(text, pi);
    if (size >= 4) {
        float f;
        std::memcpy(&f, data, 4);
        if (std::isfinite(f)) {
            float back = 0;
            // memcmp compares bits where == compares values: -0.0 that came back as 0.0 would pass
            // == but fails here.
            if (!engine::TryParseFloat(engine::FloatToString(f), back) || std::memcmp(&back, &f, 4) != 0)
                fuzz::Fail("a float's text does not read back to it");
            (void)engine::RoundHalfEven(f);
            (void)engine::RoundHalfEvenF(f);
        }
    }
    if (size >= 8) {
        double d;
        // These eight bytes include the four already used for f, so one input drives both checks
        // with unrelated numbers.
        std::memcpy(&d, data, 8);
        if (std::isfinite(d)) {
            double back = 0;
            if (!engine::TryParseDouble(engine::DoubleToString(d), back) || std::memcmp(&back, &d, 8) != 0)
                fuzz::Fail("a double's text does not read back to it");
            (void)engine::RoundHalfEvenToLong(d);
        }
    }
    return 0;
}
