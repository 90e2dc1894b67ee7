// The in-house ad client's record parser on whatever the ad server (or a damaged cache) sends: it never
// crashes; an accepted record's picture paths are paths on the ad server, its texts within the limits,
// and its JSON reads back to the same record.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "Script/Ads/AdData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    game::AdData ad;
    std::string error;
    if (!game::ParseAdRecord(text, ad, error)) {
        if (error.empty()) fuzz::Fail("a refused record has no error text");
        return 0;
    }
    for (const std::string* path : {&ad.icon_url, &ad.image_url, &ad.image_half_url})
        if (!path->empty() && !game::IsServerRelativePath(*path)) fuzz::Fail("an accepted picture path leaves the server");
    for (const std::string* t : {&ad.title, &ad.app_name, &ad.ad_type, &ad.link_url, &ad.description})
        if (t->size() > game::AdLimits::kMaxTextChars) fuzz::Fail("an accepted text is over the limit");
    game::AdData back;
    if (!game::ParseAdRecord(ad.ToJson().dump(), back, error)) fuzz::Fail("a written record does not read back");
    if (back.ToJson() != ad.ToJson()) fuzz::Fail("a written record reads back different");
    return 0;
}
