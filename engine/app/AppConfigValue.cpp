// App::ConfigValue is defined here, for the kinds of value the configuration holds, so that App.h
// needs only the forward declarations of nlohmann::json.
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/app/App.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"

namespace engine {
namespace {
// Whether v can be read as a T without changing it: the type, then the range.
template <class T>
bool Fits(const nlohmann::json& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v.is_boolean();
    } else if constexpr (std::is_same_v<T, int>) {
        // Parsed non-negative integers are stored unsigned and must be tested first:
        // 18446744073709551615 read as int64 would become -1 and pass the range check below.
        if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
        if (!v.is_number_integer()) return false;
        const auto i = v.get<std::int64_t>();
        return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
    } else if constexpr (std::is_floating_point_v<T>) {
        // Whole numbers are accepted as well. 1e39 fits a double but is beyond the float maximum
        // of about 3.4e38, so it is refused for float.
        if (!v.is_number()) return false;
        const double d = v.get<double>();
        return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max());
    } else if constexpr (std::is_same_v<T, std::string>) {
        return v.is_string();
    } else {
        return true;
    }
}

// Completes Refuse's "is ..., not ..." message; keep its branches in step with those of Fits.
template <class T>
const char* Wanted() {
    if constexpr (std::is_same_v<T, bool>) return "true or false";
    else if constexpr (std::is_same_v<T, int>) return "a whole number within the int range";
    else if constexpr (std::is_floating_point_v<T>) return "a finite number";
    else if constexpr (std::is_same_v<T, std::string>) return "text";
    else return "a value";
}

// The reference tokens of a JSON pointer ("/a/b~1c" gives "a", "b/c").
std::vector<std::string> Tokens(const std::string& pointer) {
    std::vector<std::string> out;
    // An empty pointer has no tokens, so ConfigValue then reads the whole document.
    if (pointer.empty()) return out;
    if (pointer[0] != '/') throw std::invalid_argument("a JSON pointer starts with '/'");
    for (std::size_t at = 1;;) {
        const std::size_t end = pointer.find('/', at);
        std::string token = pointer.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // One pass from left to right, stepping past each replaced character, so "~01" becomes
        // "~1" and is not decoded again into "/".
        for (std::size_t t = 0; (t = token.find('~', t)) != std::string::npos; ++t)
            token.replace(t, 2, token.compare(t, 2, "~1") == 0 ? "/" : "~");
        out.push_back(std::move(token));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

void Refuse(const std::string& pointer, const std::string& what, const std::string& fallback) {
    Log::Error("Configuration file '" + App::configFile() + "': " + pointer + " " + what + "; using " + fallback);
}
}  // namespace

template <class T>
T App::ConfigValue(const std::string& pointer, T fallback) {
    const auto& c = Config();
    std::string fallbackText;
    // Formatted as a float, because JSON holds doubles and would print 0.1f as
    // 0.10000000149011612.
    if constexpr (std::is_same_v<T, float>) fallbackText = FloatToString(fallback);
    else if constexpr (std::is_same_v<T, double>) fallbackText = DoubleToString(fallback);
    else fallbackText = nlohmann::json(fallback).dump();
    try {
        // A pointer through a list or a value (an "ads" section written as a list) finds nothing
        // there; that is the file's fault, so it is named rather than thrown.
        const nlohmann::json* at = &c;
        // The part of the pointer already walked, for the message. With "ads" a list,
        // "/ads/banner" finds "ads" in the first step, then stops in the second and reports that
        // /ads is a list.
        std::string path;
        for (const std::string& token : Tokens(pointer)) {
            if (!at->is_object()) {
                Refuse(pointer, "cannot be read: " + (path.empty() ? std::string("the file") : path) + " is " +
                                    (at->is_array() ? std::string("a list") : at->dump()) + ", not an object",
                       fallbackText);
                return fallback;
            }
            auto it = at->find(token);
            // An absent key is normal and gives the fallback without a log line. A key set to null
            // is present, so it goes on to Fits, which refuses it for every type but
            // nlohmann::json.
            if (it == at->end()) return fallback;
            at = &*it;
            path += "/" + token;
        }
        if (!Fits<T>(*at)) {
            Refuse(pointer, "is " + at->dump() + ", not " + Wanted<T>(), fallbackText);
            return fallback;
        }
        return at->get<T>();
    } catch (const std::exception& e) {
        // A pointer without its leading '/' ends here, through the exception from Tokens, so the
        // caller gets the fallback and a log line.
        Refuse(pointer, std::string("cannot be read (") + e.what() + ")", fallbackText);
        return fallback;
    }
}

// The template's body is visible in this file alone, so other files link against these
// instantiations. A new type needs a line here and its own branches in Fits and Wanted; otherwise
// Fits accepts any value for it and get<T>() has to cope.
template bool App::ConfigValue<bool>(const std::string&, bool);
template int App::ConfigValue<int>(const std::string&, int);
template float App::ConfigValue<float>(const std::string&, float);
template double App::ConfigValue<double>(const std::string&, double);
template std::string App::ConfigValue<std::string>(const std::string&, std::string);
template nlohmann::json App::ConfigValue<nlohmann::json>(const std::string&, nlohmann::json);

}  // namespace engine
