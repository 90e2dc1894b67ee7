#pragma once
#include <string>
#include <string_view>

namespace engine {

// Number text that ignores the device's language: always a decimal point, never a comma.

// Returns the shortest decimal text that reads back to the same float: "1.005", "360", "-2.5",
// "0.0001"; exponent form from 1e-05 down and from 1e15 up, decided on the printed digits
// ("1E-05", "1.5E-07", "1E+15"); "NaN", "Infinity", "-Infinity".
std::string FloatToString(float v);
// Returns the same text form for a double, with the digits a double needs.
std::string DoubleToString(double v);

// Each parses the whole text (surrounding spaces allowed, a leading '+' or '-', exponent forms for
// the floating types); returns false, leaving out unchanged, on empty text, stray characters or a
// value outside the type's range.
bool TryParseFloat(std::string_view text, float& out);
bool TryParseDouble(std::string_view text, double& out);
bool TryParseInt(std::string_view text, int& out);

// Returns v rounded to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4);
// saturates at the int range; NaN gives 0.
int RoundHalfEven(float v);
// Returns v rounded like RoundHalfEven, as a 64-bit integer (saturating; NaN gives 0).
long long RoundHalfEvenToLong(double v);
// Returns v rounded to a whole float, halves to the even neighbour (NaN and infinities unchanged).
float RoundHalfEvenF(float v);

namespace detail {
// A finite number as decimal digits: value = 0.<digits> x 10^scale, digits without leading or
// trailing zeros (empty for zero). Shared with the composite formatter.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int scale = 0;
};
DecimalDigits ShortestDigits(float v);
DecimalDigits ShortestDigits(double v);
}  // namespace detail

}  // namespace engine
