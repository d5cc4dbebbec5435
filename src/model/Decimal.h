// An exact decimal number for the conversions into controller counts: doubles enter rounded
// to 15 significant digits, so 0.3 / 0.1 is exactly 3 and 0.57 / 0.01 exactly 57.
#pragma once

#include <QString>

namespace quenlo::model {

class Decimal {
public:
    Decimal() = default;
    // The double rounded to 15 significant digits; a value that is not finite raises the
    // overflow error.
    static Decimal fromDouble(double value);
    static Decimal fromInteger(long long value);

    Decimal operator*(const Decimal &other) const;
    // The quotient to 28 significant digits; division by zero raises the overflow error.
    Decimal operator/(const Decimal &other) const;
    Decimal operator-() const;
    // Exact sums while both fit 38 digits side by side; beyond that the operand with the
    // smaller digits loses its last ones (half to even), as a running position never needs.
    Decimal operator+(const Decimal &other) const;
    Decimal operator-(const Decimal &other) const;

    bool isZero() const { return mantissa_ == 0; }
    int sign() const { return mantissa_ < 0 ? -1 : (mantissa_ > 0 ? 1 : 0); }

    // The nearest double.
    double toDouble() const;
    // The whole part, towards zero; a result outside the 32-bit range raises the overflow error.
    int truncToInt32() const;
    // The decimal digits, for messages and tests ("3", "0.0015", "-2.5").
    QString toText() const;

private:
    Decimal(__int128 mantissa, int exponent);
    void normalize();

    __int128 mantissa_ = 0; // value = mantissa_ * 10^exponent_
    int exponent_ = 0;
};

} // namespace quenlo::model
