#pragma once
// Decimal numbers with up to 38 significant digits, the arithmetic of the
// database's NUMBER: 0.1 + 0.2 is 0.3 and ten times 0.1 is 1. Values come from
// and go back to the engine's integers and doubles; a double counts as the
// shortest decimal that reads back as the same double, so a stored 0.1 is 0.1.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace otc::db {

class Decimal {
  public:
    static constexpr int kDigits = 38;

    Decimal() = default;
    static Decimal fromInteger(long long v);
    static Decimal fromDouble(double v);  // infinities and NaN give 0: the engine stores none
    // A number text as the database accepts it ("12", " -1.5e3 ", ".5"); nullopt when none.
    static std::optional<Decimal> parse(std::string_view text);

    bool isZero() const { return coefficient_ == 0; }
    bool isNegative() const { return negative_ && coefficient_ != 0; }
    bool isInteger() const;
    // The whole value when it is one and fits 64 bits.
    std::optional<long long> toInteger() const;
    double toDouble() const;
    std::string toString() const;  // plain digits, e.g. "-12.5", "0.001", "120"

    Decimal operator-() const;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b) { return a + (-b); }
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    // Division; nullopt for a zero divisor.
    static std::optional<Decimal> divide(const Decimal& a, const Decimal& b);
    friend int compare(const Decimal& a, const Decimal& b);  // -1, 0, 1

    // Rounded (half away from zero) or cut to places after the point; negative
    // places round to tens, hundreds, ...
    Decimal rounded(int places) const;
    Decimal truncated(int places) const;
    Decimal floor() const;
    Decimal ceil() const;

  private:
    __extension__ using Digits = unsigned __int128;
    Decimal(bool negative, Digits coefficient, int exponent);
    void normalize();  // at most kDigits digits, no trailing zeros
    Decimal cut(int places, bool roundHalfUp) const;

    bool negative_ = false;
    Digits coefficient_ = 0;  // value = coefficient * 10^exponent
    int exponent_ = 0;
};

}  // namespace otc::db
