// The input-script parser on any text: it returns steps or one error, never both, and never crashes.
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = engine::InputScript::Parse(text);
    if (!parsed.ok() && !parsed.steps.empty()) fuzz::Fail("an error came with steps");
    if (parsed.ok())
        for (const auto& step : parsed.steps)
            if (step.line < 1 || step.seconds < 0) fuzz::Fail("a step without a line or with negative time");
    return 0;
}
