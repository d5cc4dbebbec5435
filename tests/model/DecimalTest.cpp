// The exact decimal number: 15-digit entry, exact products, long division.
#include "model/Decimal.h"

#include "ModelTestSupport.h"

#include <cmath>
#include <limits>

using namespace quenlo::model;
using namespace quenlo::model::test;

namespace {

// Results are compared as text, because a comparison of doubles could hide a leftover digit. As a
// double, 0.1 + 0.2 is 0.30000000000000004; rounded to 15 significant digits it is 0.3. The rows
// 1e20 and 1e-5 also pin plain notation without an exponent.
TEST(DecimalNumber, EntersDoublesRoundedToFifteenDigits) {
    struct Case {
        double value;
        const char *text;
        const char *why;
    };
    const Case cases[] = {
        {0.1 + 0.2, "0.3", "binary noise beyond 15 digits is dropped"},
        {0.57, "0.57", "a short decimal stays short"},
        {1.0 / 3.0, "0.333333333333333", "15 significant digits"},
        {-2.5, "-2.5", "sign kept"},
        {1e20, "100000000000000000000", "large whole number"},
        {1e-5, "0.00001", "small number"},
        {0.0, "0", "zero"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Decimal::fromDouble(c.value).toText(), c.text) << c.why;
}

// Both operands pass through fromDouble first, so 0.3 / 0.1 divides the decimals 0.3 and 0.1 and
// not their binary neighbours.
TEST(DecimalNumber, DividesAndMultipliesExactly) {
    struct Case {
        double a, b;
        bool divide;
        const char *text;
        const char *why;
    };
    // Quotients stop at 28 significant digits, with the last one rounded: 2/3 ends in 7. Products
    // are not cut there, since two 15-digit operands need at most 30 digits.
    const Case cases[] = {
        {0.3, 0.1, true, "3", "binary doubles give 2.9999999999999996"},
        {0.57, 0.01, true, "57", "binary doubles give 56.99999999999999"},
        {1, 3, true, "0.3333333333333333333333333333", "28 significant digits"},
        {2, 3, true, "0.6666666666666666666666666667", "last digit rounded"},
        {-0.25, 0.1, true, "-2.5", "sign of the quotient"},
        {0.0015, 100000, false, "150", "exact product"},
        {150, 0.00001, false, "0.0015", "exact product"},
        {123456789012345, 987654321098765, false, "121932631137021071359549253925",
         "30 digits fit"},
    };
    for (const Case &c : cases) {
        const Decimal a = Decimal::fromDouble(c.a);
        const Decimal b = Decimal::fromDouble(c.b);
        EXPECT_EQ((c.divide ? a / b : a * b).toText(), c.text) << c.why;
    }
}

TEST(DecimalNumber, AddsAndSubtractsExactly) {
    // Ten steps of 0.1 make exactly 1 and back to exactly 0, where binary sums drift.
    Decimal sum;
    for (int i = 0; i < 10; ++i)
        sum = sum + Decimal::fromDouble(0.1);
    // Ten additions of the double 0.1 give 0.9999999999999999, so a sum kept in binary would fail
    // here.
    EXPECT_EQ(sum.toText(), "1");
    for (int i = 0; i < 10; ++i)
        sum = sum - Decimal::fromDouble(0.1);
    EXPECT_TRUE(sum.isZero());

    struct Case {
        double a, b;
        const char *sum;
        const char *difference;
        const char *why;
    };
    // The last row marks the limit of exactness. Written out, 1e20 + 1e-20 takes 41 digits, more
    // than the 36 kept, so both sum and difference come out as 1e20.
    const Case cases[] = {
        {0.1, 0.2, "0.3", "-0.1", "binary doubles give 0.30000000000000004"},
        {1000, 0.001, "1000.001", "999.999", "different exponents are aligned"},
        {-2.5, 2.5, "0", "-5", "signs"},
        {1e20, 1e-20, "100000000000000000000", "100000000000000000000",
         "far-apart exponents: the small operand's digits beyond 36 are dropped"},
    };
    for (const Case &c : cases) {
        const Decimal a = Decimal::fromDouble(c.a);
        const Decimal b = Decimal::fromDouble(c.b);
        EXPECT_EQ((a + b).toText(), c.sum) << c.why;
        EXPECT_EQ((a - b).toText(), c.difference) << c.why;
    }
}

TEST(DecimalNumber, TruncatesIntoThirtyTwoBits) {
    struct Case {
        double value;
        int whole;
        int error;
    };
    // The fraction is cut towards zero before the range is judged, so 2147483647.9 still fits
    // while 2147483648.0 overflows. The lowest int is written as a subtraction because the literal
    // 2147483648 does not fit an int.
    const Case cases[] = {
        {2.9999, 2, 0},
        {-2.5, -2, 0},
        {3, 3, 0},
        {2147483647.9, 2147483647, 0},
        {-2147483648.9, -2147483647 - 1, 0},
        {2147483648.0, 0, kOverflowError},
        {1e20, 0, kOverflowError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        int whole = 0;
        EXPECT_EQ(errorNumberOf([&] { whole = Decimal::fromDouble(c.value).truncToInt32(); }),
                  c.error);
        // After an error the assignment in the lambda has not happened, so the 0 in the overflow
        // rows is a filler and is not compared.
        if (c.error == 0)
            EXPECT_EQ(whole, c.whole);
    }
}

TEST(DecimalNumber, RefusesWhatItCannotHold) {
    const double bad[] = {std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
    for (double value : bad)
        EXPECT_EQ(errorNumberOf([&] { Decimal::fromDouble(value); }), kOverflowError);
    // A default Decimal is zero, so this is a division by zero; it reports the overflow number,
    // not one of its own.
    EXPECT_EQ(errorNumberOf([] { Decimal::fromDouble(1) / Decimal(); }), kOverflowError);
    // The comparison is exact, so the way back must reach the very double that 0.1 stands for.
    EXPECT_EQ(Decimal::fromDouble(0.1).toDouble(), 0.1);
}

} // namespace
