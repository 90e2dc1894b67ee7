// The composite formatter on any format string with one argument of each kind, and single
// specifiers on any float.
#include <algorithm>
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
    // Each item may pad to the formatter's width limit (1,000,000); a short format keeps the output in
    // memory.
    constexpr std::size_t kMaxFormat = 256, kMaxWidth = 1'000'000;
    const std::string_view fmt(reinterpret_cast<const char*>(data + 12), std::min(size - 12, kMaxFormat));
    const std::array<engine::FormatArg, 6> args{engine::FormatArg(f), engine::FormatArg(d),
                                                engine::FormatArg(static_cast<int>(data[0]) - 128),
                                                engine::FormatArg(u),
                                                engine::FormatArg(true), engine::FormatArg(fmt)};
    const std::string out = engine::FormatList(fmt, args);
    // At most an item per three characters, each at most the width limit or its argument's text.
    if (out.size() > (fmt.size() / 3 + 1) * (kMaxWidth + 1024) + fmt.size()) fuzz::Fail("output beyond the format's bound");
    (void)engine::ToString(f, fmt.substr(0, 16));
    return 0;
}
