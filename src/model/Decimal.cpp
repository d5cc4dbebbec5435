// Exact decimal arithmetic on a 128-bit mantissa and a power of ten.
#include "model/Decimal.h"

#include "model/RuntimeError.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace quenlo::model {

namespace {

constexpr int kQuotientDigits = 28;

__int128 pow10(int n) {
    __int128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

int digitCount(__int128 v) {
    if (v < 0)
        v = -v;
    int n = 0;
    while (v != 0) {
        v /= 10;
        ++n;
    }
    return n;
}

std::string digitsOf(__int128 v) {
    if (v == 0)
        return "0";
    std::string s;
    const bool negative = v < 0;
    while (v != 0) {
        const int d = static_cast<int>(v % 10);
        s.insert(s.begin(), static_cast<char>('0' + (d < 0 ? -d : d)));
        v /= 10;
    }
    if (negative)
        s.insert(s.begin(), '-');
    return s;
}

} // namespace

Decimal::Decimal(__int128 mantissa, int exponent) : mantissa_(mantissa), exponent_(exponent) {
    normalize();
}

void Decimal::normalize() {
    if (mantissa_ == 0) {
        exponent_ = 0;
        return;
    }
    while (mantissa_ % 10 == 0) {
        mantissa_ /= 10;
        ++exponent_;
    }
}

Decimal Decimal::fromDouble(double value) {
    if (!std::isfinite(value))
        throw RuntimeError::Overflow();
    if (value == 0)
        return Decimal();
    // "%.14e" gives exactly 15 significant digits, correctly rounded.
    char text[64];
    std::snprintf(text, sizeof text, "%.14e", value);
    const std::string s(text);
    const std::size_t e = s.find('e');
    __int128 mantissa = 0;
    for (std::size_t i = 0; i < e; ++i) {
        if (s[i] >= '0' && s[i] <= '9')
            mantissa = mantissa * 10 + (s[i] - '0');
    }
    if (value < 0)
        mantissa = -mantissa;
    const int exponent = std::atoi(s.c_str() + e + 1) - 14;
    return Decimal(mantissa, exponent);
}

Decimal Decimal::fromInteger(long long value) {
    return Decimal(value, 0);
}

Decimal Decimal::operator*(const Decimal &other) const {
    // Two 15-digit mantissas make at most 30 digits, well inside 128 bits; anything wider
    // is refused rather than wrapped.
    if (digitCount(mantissa_) + digitCount(other.mantissa_) > 38)
        throw RuntimeError::Overflow();
    return Decimal(mantissa_ * other.mantissa_, exponent_ + other.exponent_);
}

Decimal Decimal::operator/(const Decimal &other) const {
    if (other.mantissa_ == 0)
        throw RuntimeError::Overflow();
    if (mantissa_ == 0)
        return Decimal();
    const bool negative = (mantissa_ < 0) != (other.mantissa_ < 0);
    __int128 dividend = mantissa_ < 0 ? -mantissa_ : mantissa_;
    const __int128 divisor = other.mantissa_ < 0 ? -other.mantissa_ : other.mantissa_;
    int exponent = exponent_ - other.exponent_;

    // Long division, one digit at a time, until the quotient holds enough digits; the
    // remainder always stays below ten divisors.
    __int128 quotient = dividend / divisor;
    __int128 remainder = dividend % divisor;
    while (remainder != 0 && digitCount(quotient) < kQuotientDigits) {
        remainder *= 10;
        quotient = quotient * 10 + remainder / divisor;
        remainder %= divisor;
        --exponent;
    }
    // Round the last digit half to even by what is left over.
    if (remainder != 0) {
        const __int128 twice = remainder * 2;
        if (twice > divisor || (twice == divisor && quotient % 2 != 0))
            ++quotient;
    }
    return Decimal(negative ? -quotient : quotient, exponent);
}

Decimal Decimal::operator-() const {
    return Decimal(-mantissa_, exponent_);
}

Decimal Decimal::operator+(const Decimal &other) const {
    if (other.mantissa_ == 0)
        return *this;
    if (mantissa_ == 0)
        return other;
    // hi has the larger exponent; it is scaled down to lo's exponent.
    const bool thisHigh = exponent_ >= other.exponent_;
    __int128 hi = thisHigh ? mantissa_ : other.mantissa_;
    __int128 lo = thisHigh ? other.mantissa_ : mantissa_;
    const int hiExp = thisHigh ? exponent_ : other.exponent_;
    int loExp = thisHigh ? other.exponent_ : exponent_;
    constexpr int kMaxDigits = 36; // room for the carry of the sum
    while (loExp < hiExp && digitCount(hi) + (hiExp - loExp) > kMaxDigits) {
        // Drop one digit of lo, rounding half to even.
        const __int128 q = lo / 10;
        const int rest = static_cast<int>(lo % 10);
        const int r = rest < 0 ? -rest : rest;
        __int128 rounded = q;
        if (r > 5 || (r == 5 && q % 2 != 0))
            rounded += lo < 0 ? -1 : 1;
        lo = rounded;
        ++loExp;
    }
    return Decimal(hi * pow10(hiExp - loExp) + lo, loExp);
}

Decimal Decimal::operator-(const Decimal &other) const {
    return *this + (-other);
}

double Decimal::toDouble() const {
    const std::string text = digitsOf(mantissa_) + "e" + std::to_string(exponent_);
    return std::strtod(text.c_str(), nullptr);
}

int Decimal::truncToInt32() const {
    if (mantissa_ == 0)
        return 0;
    // More than ten whole digits can never fit 32 bits.
    if (digitCount(mantissa_) + exponent_ > 10)
        throw RuntimeError::Overflow();
    if (exponent_ >= 0)
        return CheckedInt32(static_cast<long long>(mantissa_ * pow10(exponent_)));
    if (-exponent_ > 38)
        return 0;
    return CheckedInt32(static_cast<long long>(mantissa_ / pow10(-exponent_)));
}

QString Decimal::toText() const {
    std::string digits = digitsOf(mantissa_ < 0 ? -mantissa_ : mantissa_);
    if (exponent_ >= 0) {
        if (mantissa_ != 0)
            digits.append(static_cast<std::size_t>(exponent_), '0');
    } else {
        const std::size_t decimals = static_cast<std::size_t>(-exponent_);
        if (digits.size() <= decimals)
            digits.insert(0, decimals - digits.size() + 1, '0');
        digits.insert(digits.size() - decimals, ".");
    }
    if (mantissa_ < 0)
        digits.insert(digits.begin(), '-');
    return QString::fromStdString(digits);
}

} // namespace quenlo::model
