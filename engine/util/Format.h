#pragma once
#include <array>
#include <concepts>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// One argument of Format. It only views text arguments, so it must not outlive the call.
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Float, Double, Bool, Text };

    template <std::signed_integral T>
    FormatArg(T v) : kind_(Kind::Signed), signed_(v) {}
    template <std::unsigned_integral T>
    FormatArg(T v) : kind_(Kind::Unsigned), unsigned_(v) {}
    FormatArg(float v) : kind_(Kind::Float), float_(v) {}
    FormatArg(double v) : kind_(Kind::Double), double_(v) {}
    FormatArg(bool v) : kind_(Kind::Bool), bool_(v) {}
    FormatArg(const char* v) : kind_(Kind::Text), text_(v ? v : "") {}
    FormatArg(const std::string& v) : kind_(Kind::Text), text_(v) {}
    FormatArg(std::string_view v) : kind_(Kind::Text), text_(v) {}
    // A char would otherwise print as its code; pass a string instead.
    FormatArg(char) = delete;

    Kind kind() const { return kind_; }
    long long asSigned() const { return signed_; }
    unsigned long long asUnsigned() const { return unsigned_; }
    float asFloat() const { return float_; }
    double asDouble() const { return double_; }
    bool asBool() const { return bool_; }
    std::string_view asText() const { return text_; }

private:
    Kind kind_;
    union {
        long long signed_;
        unsigned long long unsigned_;
        float float_;
        double double_;
        bool bool_;
    };
    std::string_view text_;
};

// Composite formatting with the invariant culture: "{0}", "{1,-5}", "{0:F2}", "{0:P1}", "{0:D2}",
// "{0:N0}", "{0:0.#}", "{{" and "}}". Returns the text; on a malformed format string or a missing
// argument it logs an error and returns the format string unchanged.
std::string FormatList(std::string_view fmt, std::span<const FormatArg> args);

// Returns FormatList(fmt, args...), the variadic form used throughout the game.
template <class... Args>
std::string Format(std::string_view fmt, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatList(fmt, list);
}

// Returns v formatted by one specifier ("F2", "P1", "N0", "0.00"; empty for the default text form).
// An unknown specifier logs an error and gives the default text form.
std::string ToString(float v, std::string_view spec);

}  // namespace engine
