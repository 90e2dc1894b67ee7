/*
 * Turns composite format strings and single numbers into text. Compose walks the format string
 * once, copies plain characters and hands each item's argument and specifier to FormatValue, which
 * sends finite numbers with a specifier on to FormatNumber and from there to Fixed or Custom.
 * Those numbers are rounded and laid out as decimal digits, not by floating-point arithmetic. The
 * helpers report failure by returning false with a reason in error; FormatList and ToString log it
 * and return a fallback text.
 */
#include "engine/util/Format.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/util/Log.h"
#include "engine/util/NumberText.h"

namespace engine {
namespace {
using detail::DecimalDigits;

// Keeps a typo in an alignment from allocating gigabytes.
constexpr int kMaxWidth = 1'000'000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// ASCII only: the C library's classification follows the process locale.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char ToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The value is 0.digits times ten to the power of scale: 1200 becomes "12" with scale 4. The scale
// is taken before the trailing zeros go, as it counts them too. Zero returns early with no digits,
// which the other helpers read as zero; the trimming loop would otherwise empty the text and call
// back() on nothing.
DecimalDigits IntegerDigits(bool negative, unsigned long long magnitude) {
    DecimalDigits d;
    d.negative = negative;
    if (magnitude == 0) return d;
    d.digits = std::to_string(magnitude);
    d.scale = static_cast<int>(d.digits.size());
    while (d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Rounds half away from zero at `decimals` places after the point, on the decimal digits (so a
// float rounds as it reads: 1.005f to two places is 1.01).
void RoundAt(DecimalDigits& d, int decimals) {
    // keep is how many digits stay: for 12.345 ("12345", scale 2) at one decimal it is 3, so "123"
    // stays and the '4' decides. A value too small to reach the last place gives a negative keep,
    // as 0.001 (scale -2) does at one decimal, and becomes zero.
    const int keep = d.scale + decimals;
    if (keep >= static_cast<int>(d.digits.size())) return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        while (!d.digits.empty() && d.digits.back() == '9') d.digits.pop_back();
        // The kept digits were all 9, or none was kept, so the carry makes a new leading digit:
        // 9.96 at one decimal goes from "99" to "1" with scale 2, which is 10.0. For 0.5 at no
        // decimals keep is 0 and the result is 1.
        if (d.digits.empty()) {
            d.digits.assign(1, '1');
            d.scale += 1;
        } else {
            d.digits.back()++;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

char DigitAt(const DecimalDigits& d, int position) {
    return position >= 0 && position < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(position)]
                                                                         : '0';
}

// The whole-number digits of an already rounded value, without leading zeros ("" for below one).
std::string IntegerPart(const DecimalDigits& d) {
    std::string out;
    for (int i = 0; i < d.scale; ++i) out += DigitAt(d, i);
    return out;
}

// A zero result carries no sign, so -0.001 shows as "0.00" rather than "-0.00".
std::string Sign(const DecimalDigits& rounded) { return rounded.negative && !rounded.digits.empty() ? "-" : ""; }

std::string Fixed(DecimalDigits d, int decimals, bool grouped) {
    RoundAt(d, decimals);
    std::string whole = IntegerPart(d);
    if (whole.empty()) whole.assign(1, '0');
    if (grouped) {
        // Works from the right so that a new comma doesn't shift the places still to come:
        // "1234567" gets one at 4, then at 1, giving "1,234,567". Stopping at 0 keeps a comma off
        // the front of "123".
        for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(static_cast<size_t>(i), 1, ',');
    }
    std::string out = Sign(d) + whole;
    if (decimals > 0) {
        out += '.';
        for (int k = 0; k < decimals; ++k) out += DigitAt(d, d.scale + k);
    }
    return out;
}

// Digit placeholders '0' (always a digit) and '#' (a digit when there is one), one '.', other
// characters copied. Grouping, scaling, sections and quoting are not supported.
bool Custom(DecimalDigits d, std::string_view pattern, std::string& out, std::string& error) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // An E counts as an exponent only before '0', '+' or '-'; elsewhere it is copied like
        // other text.
        const bool exponent = (c == 'E' || c == 'e') && i + 1 < pattern.size() &&
                              (pattern[i + 1] == '0' || pattern[i + 1] == '+' || pattern[i + 1] == '-');
        if (exponent || c == ',' || c == '%' || c == ';' || c == '\\' || c == '\'' || c == '"') {
            error =
                "unsupported character '" + std::string(1, c) + "' in custom format \"" + std::string(pattern) + "\"";
            return false;
        }
    }
    const size_t point = pattern.find('.');
    const std::string_view intPart = pattern.substr(0, point);
    const std::string_view fracPart = point == std::string_view::npos ? std::string_view{} : pattern.substr(point + 1);
    // Zero padding reaches from the leftmost '0' to the point: "#0#" shows at least two digits.
    int intSlots = 0, minInt = 0;
    for (char c : intPart) {
        if (c != '0' && c != '#') continue;
        ++intSlots;
        if (c == '0' || minInt > 0) ++minInt;
    }
    int fracSlots = 0, minFrac = 0;
    for (char c : fracPart) {
        if (c == '0' || c == '#') ++fracSlots;
        // The last '0' sets how many decimals must show, so "0.0#" keeps one and lets the second
        // go when it is zero.
        if (c == '0') minFrac = fracSlots;
    }
    // Rounding comes before the digits are split, so a carry reaches the whole part: 9.99 with
    // "0.#" gives "10".
    RoundAt(d, fracSlots);
    std::string whole = IntegerPart(d);
    if (static_cast<int>(whole.size()) < minInt) whole.insert(0, static_cast<size_t>(minInt) - whole.size(), '0');
    std::string frac;
    for (int k = 0; k < fracSlots; ++k) frac += DigitAt(d, d.scale + k);
    while (static_cast<int>(frac.size()) > minFrac && frac.back() == '0') frac.pop_back();

    out = Sign(d);
    // Integer digits fill the placeholders from the right; the first placeholder takes any extra.
    const int excess = static_cast<int>(whole.size()) - intSlots;
    int slot = 0;
    for (char c : intPart) {
        if (c != '0' && c != '#') {
            out += c;
            continue;
        }
        // 1234 with "0-0" has an excess of 2, so "12" goes out before the first placeholder's own
        // '3', and the result is "123-4". A negative excess leaves the leading placeholders blank:
        // 5 with "#0#" is padded to "05" and skips the first '#'.
        if (slot == 0 && excess > 0) out += whole.substr(0, static_cast<size_t>(excess));
        const int index = slot + excess;
        if (index >= 0) out += whole[static_cast<size_t>(index)];
        ++slot;
    }
    if (point == std::string_view::npos) return true;
    // With no placeholder before the point, as in ".00", the whole digits go out here, so 12.5
    // gives "12.50".
    if (intSlots == 0) out += whole;
    if (!frac.empty()) out += '.';
    slot = 0;
    for (char c : fracPart) {
        if (c == '.') continue;
        if (c != '0' && c != '#')
            out += c;
        else if (slot < static_cast<int>(frac.size()))
            out += frac[static_cast<size_t>(slot++)];
    }
    return true;
}

// Formats one number by a standard specifier (a letter and up to two digits) or a custom pattern.
bool FormatNumber(const DecimalDigits& d, bool isInteger, std::string_view spec, std::string& out, std::string& error) {
    // At most two digits may follow the letter, so the precision read below stays within 99.
    // Anything else, such as "0.00", is taken as a custom pattern.
    const bool standard =
        !spec.empty() && IsLetter(spec[0]) && spec.size() <= 3 && std::all_of(spec.begin() + 1, spec.end(), IsDigit);
    if (!standard) return Custom(d, spec, out, error);
    const int precision = spec.size() > 1 ? std::stoi(std::string(spec.substr(1))) : -1;
    switch (ToUpper(spec[0])) {
        case 'D': {
            if (!isInteger) break;
            // An integer's digits all lie before the point, so no rounding is needed. The zeros
            // are added before the sign goes in front: -42 with "D4" gives "-0042".
            std::string digits = IntegerPart(d);
            if (digits.empty()) digits.assign(1, '0');
            if (static_cast<int>(digits.size()) < precision)
                digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
            out = Sign(d) + digits;
            return true;
        }
        case 'F': out = Fixed(d, precision < 0 ? 2 : precision, false); return true;
        case 'N': out = Fixed(d, precision < 0 ? 2 : precision, true); return true;
        case 'P': {
            DecimalDigits percent = d;
            // Two more places of scale multiply by 100 without arithmetic: 0.256 ("256", scale 0)
            // becomes 25.6. Zero is left alone, as a higher scale would give it extra leading
            // zeros.
            if (!percent.digits.empty()) percent.scale += 2;
            out = Fixed(percent, precision < 0 ? 2 : precision, false) + " %";
            return true;
        }
        default: break;
    }
    error =
        "unsupported format specifier \"" + std::string(spec) + "\"" + (isInteger ? "" : " for a floating-point value");
    return false;
}

// Text and bool arguments ignore the specifier, and so do infinities and NaN, which have no digits
// to lay out. An empty specifier gives the default text.
bool FormatValue(const FormatArg& arg, std::string_view spec, std::string& out, std::string& error) {
    using Kind = FormatArg::Kind;
    switch (arg.kind()) {
        case Kind::Text: out = arg.asText(); return true;
        case Kind::Bool: out = arg.asBool() ? "True" : "False"; return true;
        case Kind::Signed: {
            const long long v = arg.asSigned();
            if (spec.empty()) {
                out = std::to_string(v);
                return true;
            }
            // Negating in unsigned arithmetic keeps the most negative value representable.
            const unsigned long long mag =
                v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
            return FormatNumber(IntegerDigits(v < 0, mag), true, spec, out, error);
        }
        case Kind::Unsigned:
            if (spec.empty()) {
                out = std::to_string(arg.asUnsigned());
                return true;
            }
            return FormatNumber(IntegerDigits(false, arg.asUnsigned()), true, spec, out, error);
        case Kind::Float:
        case Kind::Double: {
            const bool isFloat = arg.kind() == Kind::Float;
            const double v = isFloat ? arg.asFloat() : arg.asDouble();
            if (spec.empty() || !std::isfinite(v)) {
                out = isFloat ? FloatToString(arg.asFloat()) : DoubleToString(v);
                return true;
            }
            // A float's digits are taken from the float itself; widened to double first, 0.1f
            // would read as 0.10000000149 and so on.
            const DecimalDigits d = isFloat ? detail::ShortestDigits(arg.asFloat()) : detail::ShortestDigits(v);
            return FormatNumber(d, false, spec, out, error);
        }
    }
    return false;
}

// Reads the digits at pos into value; false when there are none or they exceed the limit.
bool ReadNumber(std::string_view fmt, size_t& pos, int limit, int& value) {
    if (pos >= fmt.size() || !IsDigit(fmt[pos])) return false;
    value = 0;
    while (pos < fmt.size() && IsDigit(fmt[pos])) {
        // The limit is checked after each digit, so with the limits of a million used here value
        // stays below 10,000,010 and the int can't overflow.
        value = value * 10 + (fmt[pos++] - '0');
        if (value > limit) return false;
    }
    return true;
}

void SkipSpaces(std::string_view fmt, size_t& pos) {
    while (pos < fmt.size() && fmt[pos] == ' ') ++pos;
}

// Appends to out as it goes, so a failure leaves a partial text there, which FormatList drops.
bool Compose(std::string_view fmt, std::span<const FormatArg> args, std::string& out, std::string& error) {
    size_t pos = 0;
    while (pos < fmt.size()) {
        const char c = fmt[pos];
        if (c == '}') {
            if (pos + 1 < fmt.size() && fmt[pos + 1] == '}') {
                out += '}';
                pos += 2;
                continue;
            }
            error = "unmatched '}' at " + std::to_string(pos);
            return false;
        }
        if (c != '{') {
            out += c;
            ++pos;
            continue;
        }
        if (pos + 1 < fmt.size() && fmt[pos + 1] == '{') {
            out += '{';
            pos += 2;
            continue;
        }
        const size_t start = pos++;
        int index = 0;
        if (!ReadNumber(fmt, pos, 1'000'000, index)) {
            error = "expected an argument index at " + std::to_string(pos);
            return false;
        }
        if (index >= static_cast<int>(args.size())) {
            error = "index " + std::to_string(index) + " is beyond the " + std::to_string(args.size()) + " argument(s)";
            return false;
        }
        SkipSpaces(fmt, pos);
        int width = 0;
        bool left = false;
        if (pos < fmt.size() && fmt[pos] == ',') {
            ++pos;
            SkipSpaces(fmt, pos);
            if (pos < fmt.size() && fmt[pos] == '-') {
                left = true;
                ++pos;
            }
            if (!ReadNumber(fmt, pos, kMaxWidth, width)) {
                error = "bad alignment in the item at " + std::to_string(start);
                return false;
            }
            SkipSpaces(fmt, pos);
        }
        std::string_view spec;
        if (pos < fmt.size() && fmt[pos] == ':') {
            const size_t specStart = ++pos;
            while (pos < fmt.size() && fmt[pos] != '}' && fmt[pos] != '{') ++pos;
            // Either brace ends the specifier, so none can be part of one; a '{' then fails the
            // check for the closing '}' below.
            spec = fmt.substr(specStart, pos - specStart);
        }
        if (pos >= fmt.size() || fmt[pos] != '}') {
            error = "unclosed item at " + std::to_string(start);
            return false;
        }
        ++pos;
        std::string text;
        if (!FormatValue(args[static_cast<size_t>(index)], spec, text, error)) return false;
        // The width is a minimum and longer text is not cut: "ab" with "{0,-5}" gets three spaces
        // after it. The comparison keeps the unsigned subtraction from wrapping.
        const size_t pad = static_cast<size_t>(width) > text.size() ? static_cast<size_t>(width) - text.size() : 0;
        if (!left) out.append(pad, ' ');
        out += text;
        if (left) out.append(pad, ' ');
    }
    return true;
}
}  // namespace

std::string FormatList(std::string_view fmt, std::span<const FormatArg> args) {
    std::string out, error;
    if (Compose(fmt, args, out, error)) return out;
    Log::Error("Invalid format string \"" + std::string(fmt) + "\": " + error);
    return std::string(fmt);
}

std::string ToString(float v, std::string_view spec) {
    std::string out, error;
    if (FormatValue(FormatArg(v), spec, out, error)) return out;
    Log::Error("Invalid number format: " + error);
    return FloatToString(v);
}

}  // namespace engine
