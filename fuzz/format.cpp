// The composite formatter on any format string with one argument of each kind, and single
// specifiers on any float.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/util/Format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    if (size < 12) return 0;
    float f;
    double d;
    unsigned long long u;
    std::memcpy(&f, data, 4);
    std::memcpy(&d, data + 4, 8);
    std::memcpy(&u, data + 4, 8);
    const std::string_view fmt(reinterpret_cast<const char*>(data + 12), size - 12);
    const std::array<engine::FormatArg, 6> args{engine::FormatArg(f), engine::FormatArg(d),
                                                engine::FormatArg(static_cast<int>(data[0]) - 128),
                                                engine::FormatArg(u),
                                                engine::FormatArg(true), engine::FormatArg(fmt)};
    const std::string out = engine::FormatList(fmt, args);
    if (out.size() > fmt.size() * 400 + 4096) fuzz::Fail("output out of proportion to the format");
    (void)engine::ToString(f, fmt.substr(0, 16));
    return 0;
}
