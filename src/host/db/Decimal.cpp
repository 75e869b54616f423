/*
 * Decimal arithmetic on a sign, a whole-number coefficient and a power of ten, so that a value
 * such as 0.1 is held exactly. The constructor brings its values into one form through normalize,
 * and isInteger and the text output build on that form. Sums, products and quotients shorten an
 * operand first where the 128-bit coefficient could not hold the working value. Comparison, floor
 * and ceil are in turn built on these operations.
 */
#include "host/db/Decimal.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace otc::db {

namespace {

__extension__ using U128 = unsigned __int128;

// n must not exceed 38, the largest power of ten that 128 bits hold.
U128 pow10(int n) {
    U128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

int digitCount(U128 v) {
    int n = 0;
    while (v) {
        v /= 10;
        ++n;
    }
    return n;
}

// Drops the last n digits of v, rounding half up; returns the rest.
U128 dropDigits(U128 v, int n, bool roundHalfUp) {
    if (n <= 0) return v;
    if (n > 38) return 0;  // the value has at most 38 digits
    const U128 p = pow10(n);
    U128 q = v / p;
    const U128 r = v % p;
    if (roundHalfUp && r >= p / 2) ++q;
    return q;
}

}  // namespace

Decimal::Decimal(bool negative, Digits coefficient, int exponent)
    : negative_(negative), coefficient_(coefficient), exponent_(exponent) {
    normalize();
}

// Gives each value a single form: 2.50 becomes 25 with exponent -1, and 100 becomes 1 with
// exponent 2. isInteger relies on it, since a negative exponent then proves a fraction.
void Decimal::normalize() {
    const int digits = digitCount(coefficient_);
    if (digits > kDigits) {
        coefficient_ = dropDigits(coefficient_, digits - kDigits, true);
        exponent_ += digits - kDigits;
        if (digitCount(coefficient_) > kDigits) {  // 99..9 rounded up to 100..0
            coefficient_ /= 10;
            ++exponent_;
        }
    }
    // Zero leaves early, as the loop below would never end on it; clearing the sign rules out a
    // negative zero.
    if (coefficient_ == 0) {
        negative_ = false;
        exponent_ = 0;
        return;
    }
    while (coefficient_ % 10 == 0) {
        coefficient_ /= 10;
        ++exponent_;
    }
}

Decimal Decimal::fromInteger(long long v) {
    const bool negative = v < 0;
    // Adds 1 before negating because the smallest long long has no positive counterpart: -5
    // becomes 4 and then 5.
    const U128 magnitude = negative ? U128(-(v + 1)) + 1 : U128(v);
    return Decimal(negative, magnitude, 0);
}

// to_chars writes the shortest digits that read back as the same double, so 0.1 becomes exactly
// 0.1 and not its long binary expansion. NaN and infinities give a default Decimal.
Decimal Decimal::fromDouble(double v) {
    if (!std::isfinite(v)) return Decimal();
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    if (ec != std::errc()) return Decimal();
    return parse(std::string_view(buf, size_t(end - buf))).value_or(Decimal());
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    U128 coefficient = 0;
    int exponent = 0, digits = 0, dropped = 0;
    bool seenPoint = false, seenDigit = false;
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (seenPoint) return std::nullopt;
            seenPoint = true;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        seenDigit = true;
        if (digits < kDigits + 1) {
            if (coefficient || c != '0') ++digits;
            coefficient = coefficient * 10 + U128(c - '0');
            if (seenPoint) --exponent;
        } else if (!seenPoint) {
            ++dropped;  // beyond the precision: whole digits only shift the value
        }
    }
    if (!seenDigit) return std::nullopt;
    if (i < text.size()) {
        if (text[i] != 'e' && text[i] != 'E') return std::nullopt;
        int e = 0;
        std::string_view rest = text.substr(i + 1);
        // from_chars takes no plus sign, yet to_chars writes one, as in 1e+20.
        if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
        const auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), e);
        if (ec != std::errc() || p != rest.data() + rest.size() || rest.empty()) return std::nullopt;
        if (e > 100000 || e < -100000) return std::nullopt;
        exponent += e;
    }
    return Decimal(negative, coefficient, exponent + dropped);
}

bool Decimal::isInteger() const { return exponent_ >= 0; }

std::optional<long long> Decimal::toInteger() const {
    // After normalize a negative exponent means a fraction, and from exponent 19 on even a
    // coefficient of 1 is past the long long range.
    if (exponent_ < 0 || exponent_ > 18) return std::nullopt;
    const U128 v = coefficient_ * pow10(exponent_);
    const U128 limit = U128(9223372036854775807LL);
    if (v > limit + (negative_ ? 1 : 0)) return std::nullopt;
    if (negative_) return v == limit + 1 ? (-9223372036854775807LL - 1) : -static_cast<long long>(v);
    return static_cast<long long>(v);
}

std::string Decimal::toString() const {
    std::string digits;
    U128 c = coefficient_;
    do {
        digits.insert(digits.begin(), char('0' + int(c % 10)));
        c /= 10;
    } while (c);
    std::string out = isNegative() ? "-" : "";
    if (exponent_ >= 0) {
        out += digits;
        if (coefficient_) out.append(size_t(exponent_), '0');
        return out;
    }
    // Number of digits left of the point: 25 with exponent -1 gives 1, so 2.5; 5 with exponent -3
    // gives -2, so two zeros follow the point in 0.005.
    const int point = int(digits.size()) + exponent_;
    if (point > 0) {
        out += digits.substr(0, size_t(point));
        out += '.';
        out += digits.substr(size_t(point));
    } else {
        out += "0.";
        out.append(size_t(-point), '0');
        out += digits;
    }
    return out;
}

double Decimal::toDouble() const {
    std::string text = isNegative() ? "-" : "";
    U128 c = coefficient_;
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(c % 10)));
        c /= 10;
    } while (c);
    // Leaves the scaling to strtod, which converts in one step instead of rounding at each power
    // of ten. The text holds no decimal point, so the locale's point sign plays no part.
    text += digits + "e" + std::to_string(exponent_);
    return std::strtod(text.c_str(), nullptr);
}

Decimal Decimal::operator-() const {
    Decimal d = *this;
    if (d.coefficient_) d.negative_ = !d.negative_;
    return d;
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    if (a.isZero()) return b;
    if (b.isZero()) return a;
    // Bring both to the smaller exponent; digits far below the larger number's
    // precision are rounded away first.
    const Decimal& hi = a.exponent_ >= b.exponent_ ? a : b;
    const Decimal& lo = a.exponent_ >= b.exponent_ ? b : a;
    U128 hc = hi.coefficient_, lc = lo.coefficient_;
    int shift = hi.exponent_ - lo.exponent_;
    const int room = Decimal::kDigits - digitCount(hc);
    int exponent = lo.exponent_;
    if (shift > room) {
        lc = dropDigits(lc, shift - room, true);
        exponent += shift - room;
        shift = room;
    }
    hc *= pow10(shift);
    if (hi.negative_ == lo.negative_) return Decimal(hi.negative_, hc + lc, exponent);
    // The coefficients carry no sign, so the smaller is taken from the larger, and the larger
    // gives the sign.
    if (hc >= lc) return Decimal(hi.negative_, hc - lc, exponent);
    return Decimal(lo.negative_, lc - hc, exponent);
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    U128 ac = a.coefficient_, bc = b.coefficient_;
    int exponent = a.exponent_ + b.exponent_;
    // The product must fit 38 digits: shorten the longer factor first.
    int da = digitCount(ac), db = digitCount(bc);
    // A 30-digit and a 10-digit factor become 28 and 10 digits, with 2 added to the exponent.
    // Rounding up may leave a factor at exactly 10 to the power of its counted digits, and the
    // product still fits.
    while (da + db > Decimal::kDigits) {
        if (da >= db) {
            ac = dropDigits(ac, 1, true);
            --da;
        } else {
            bc = dropDigits(bc, 1, true);
            --db;
        }
        ++exponent;
    }
    return Decimal(a.negative_ != b.negative_, ac * bc, exponent);
}

std::optional<Decimal> Decimal::divide(const Decimal& a, const Decimal& b) {
    if (b.isZero()) return std::nullopt;
    if (a.isZero()) return Decimal();
    U128 divisor = b.coefficient_;
    int exponent = a.exponent_ - b.exponent_;
    const int dd = digitCount(divisor);
    if (dd > kDigits - 1) {  // keep room for one more digit in the remainder
        divisor = dropDigits(divisor, dd - (kDigits - 1), true);
        exponent -= dd - (kDigits - 1);
    }
    U128 quotient = a.coefficient_ / divisor;
    U128 rest = a.coefficient_ % divisor;
    // Long division, one digit a round: 1 / 8 runs through 1, 12 and 125 with exponent -3 and
    // stops as the rest is 0. The rest stays below the divisor, so the cut above keeps rest * 10
    // within 128 bits.
    while (digitCount(quotient) < kDigits && (rest != 0 || quotient == 0)) {
        rest *= 10;
        quotient = quotient * 10 + rest / divisor;
        rest %= divisor;
        --exponent;
    }
    if (rest * 2 >= divisor) ++quotient;
    return Decimal(a.negative_ != b.negative_, quotient, exponent);
}

int compare(const Decimal& a, const Decimal& b) {
    const Decimal d = a - b;
    return d.isZero() ? 0 : (d.isNegative() ? -1 : 1);
}

Decimal Decimal::cut(int places, bool roundHalfUp) const {
    if (exponent_ >= -places) return *this;
    // 2.345 to 2 places drops one digit of 2345 and gives 235 with exponent -2. Negative places
    // round left of the point: 1250, held as 125 with exponent 1, gives 1300 at -2. The sign is
    // kept apart, so halves round away from zero.
    const int drop = -places - exponent_;
    return Decimal(negative_, dropDigits(coefficient_, drop, roundHalfUp), -places);
}

Decimal Decimal::rounded(int places) const { return cut(places, true); }
Decimal Decimal::truncated(int places) const { return cut(places, false); }

Decimal Decimal::floor() const {
    const Decimal t = truncated(0);
    // Truncation moves a negative fraction up, so 1 is taken off: -2.5 goes to -2, then -3.
    return isNegative() && compare(t, *this) != 0 ? t - fromInteger(1) : t;
}

Decimal Decimal::ceil() const {
    const Decimal t = truncated(0);
    // Truncation moves a positive fraction down, so 1 is added: 2.1 goes to 2, then 3.
    return !isNegative() && compare(t, *this) != 0 ? t + fromInteger(1) : t;
}

}  // namespace otc::db
