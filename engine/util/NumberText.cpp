/*
 * Converts numbers to text and back, and rounds halves to even, without consulting the locale.
 * Formatting has two stages: Shortest reduces a finite value to a sign, bare digits and a decimal
 * scale, and DefaultText lays those out in plain or exponent form. Parsing trims the text, settles
 * the sign and hands the rest to from_chars, which must consume all of it. The integer rounders
 * build on RoundEven and then clamp, so the final cast stays in range.
 */
#include "engine/util/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace engine {
namespace detail {
namespace {
// to_chars in scientific form gives the shortest round-trip digits as "d.ddde+XX".
template <class T>
DecimalDigits Shortest(T v) {
    DecimalDigits d;
    // signbit sees the sign of -0, which a comparison with zero would miss; DefaultText then
    // prints "-0".
    d.negative = std::signbit(v);
    if (v == 0) return d;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (c != '.') d.digits += c;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    int exponent = 0;
    std::string_view exp = text.substr(e + 1);
    // from_chars rejects a leading '+', which to_chars writes on exponents from 0 up.
    if (!exp.empty() && exp[0] == '+') exp.remove_prefix(1);
    std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
    // The exponent counts from the first digit while scale puts the point before it, hence the 1:
    // 360 prints as "3.6e+02" and becomes digits "36" with scale 3, that is 0.36 x 10^3.
    d.scale = exponent + 1;
    return d;
}
}  // namespace

DecimalDigits ShortestDigits(float v) { return Shortest(v); }
DecimalDigits ShortestDigits(double v) { return Shortest(v); }
}  // namespace detail

namespace {
// NaN and the infinities leave first, because the digit form describes finite values only.
template <class T>
std::string DefaultText(T v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    detail::DecimalDigits d = detail::ShortestDigits(v);
    std::string out = d.negative ? "-" : "";
    if (d.digits.empty()) return out + "0";
    const int len = static_cast<int>(d.digits.size());
    const int exponent = d.scale - 1;
    if (exponent < -4 || exponent >= 15) {
        out += d.digits[0];
        if (len > 1) {
            out += '.';
            out.append(d.digits, 1);
        }
        out += exponent < 0 ? "E-" : "E+";
        int mag = std::abs(exponent);
        if (mag < 10) out += '0';
        out += std::to_string(mag);
    } else if (d.scale <= 0) {
        // 0.0001 has digits "1" and scale -3, so three zeros go between the point and the digit.
        out += "0." + std::string(static_cast<size_t>(-d.scale), '0') + d.digits;
    } else if (d.scale >= len) {
        out += d.digits + std::string(static_cast<size_t>(d.scale - len), '0');
    } else {
        // 1.005 has digits "1005" and scale 1, so the point falls after the first digit.
        out += d.digits.substr(0, static_cast<size_t>(d.scale)) + "." + d.digits.substr(static_cast<size_t>(d.scale));
    }
    return out;
}

constexpr bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// from_chars takes no '+' and would accept "+-1" once the '+' is dropped, so the sign is checked here.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    text = Trim(text);
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    }
    if (text.empty()) return false;
    T value{};
    auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // The pointer check turns down trailing text such as "12px"; out is assigned only after both
    // checks pass.
    if (res.ec != std::errc{} || res.ptr != text.data() + text.size()) return false;
    out = value;
    return true;
}

// Exact: v and its truncation share sign and magnitude range, so the fraction has no rounding error.
template <class T>
T RoundEven(T v) {
    if (!std::isfinite(v)) return v;
    T whole = std::trunc(v);
    // Only an exact half needs the even rule. 2.5 truncates to 2, which is even and stays; -3.5
    // truncates to -3, which is odd and steps away from zero to -4.
    if (std::fabs(v - whole) != T(0.5)) return std::round(v);
    if (std::fmod(whole, T(2)) == 0) return whole;
    return whole + (v < 0 ? T(-1) : T(1));
}
}  // namespace

std::string FloatToString(float v) { return DefaultText(v); }
std::string DoubleToString(double v) { return DefaultText(v); }

bool TryParseFloat(std::string_view text, float& out) { return ParseNumber(text, out); }
bool TryParseDouble(std::string_view text, double& out) { return ParseNumber(text, out); }
bool TryParseInt(std::string_view text, int& out) { return ParseNumber(text, out); }

float RoundHalfEvenF(float v) { return RoundEven(v); }

int RoundHalfEven(float v) {
    if (std::isnan(v)) return 0;
    double r = RoundEven(v);
    // The comparison is made in double because the largest int has no exact float; casting a value
    // beyond the range would be undefined.
    if (r >= 2147483647.0) return std::numeric_limits<int>::max();
    if (r <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

long long RoundHalfEvenToLong(double v) {
    if (std::isnan(v)) return 0;
    double r = RoundEven(v);
    // 2^63 is the first double above the range; -2^63 itself is representable.
    if (r >= 9223372036854775808.0) return std::numeric_limits<long long>::max();
    if (r < -9223372036854775808.0) return std::numeric_limits<long long>::min();
    return static_cast<long long>(r);
}

}  // namespace engine
