// Status-reply fields of the three layouts, sign characters and speed strings.
#include "model/ReplyFields.h"

#include <gtest/gtest.h>

using namespace quenlo::model;

namespace {

// Standard replies: distinct positions and status characters A, B, C so that a wrong column
// shows. Lengths 16, 27, 38, 49.
const QString kStd1 = QStringLiteral("+000000001,A,B,C");
// Each axis takes 11 columns, ten for the position and one for the comma, so axis n starts at
// column 11 * (n - 1) + 1. The status characters follow at 11 * count + 1, + 3 and + 5: for two
// axes these are columns 23, 25 and 27, the last being the length.
const QString kStd2 = QStringLiteral("+000000001,-000000002,A,B,C");
const QString kStd3 = QStringLiteral("+000000001,-000000002,+000000003,A,B,C");
const QString kStd4 = QStringLiteral("+000000001,-000000002,+000000003,-000000004,A,B,C");

// UBEX replies of 13 and 22 characters.
const QString kUbex2 = QStringLiteral("+00100,A,N,XY");
// Positions are six characters wide here, and a count of 2 carries one position while a count of 4
// carries two. The second starts at column 8 and pushes the first status field from column 8 to
// 15.
const QString kUbex4 = QStringLiteral("+00100,-00050,B,C,N,XY");

// TARN-B replies of 32 and 56 characters.
const QString kTarnB2 = QStringLiteral("+00001234,-00000010,K,X,Y,----,R");
// Nine-character positions start at columns 1, 11, 21 and 31, and fields 1 to 5 at 41 to 49 in
// steps of two. The empty fields keep the final R at column 56, so dropping a comma would move it.
const QString kTarnB4 = QStringLiteral("+00000001,+00000002,+00000003,+00000004,A,B,C,D,E,,,,,,R");

// Gives the longest reply that is still too short, which pins the length check to the exact
// character.
QString shortBy1(const QString &s) {
    return s.left(s.size() - 1);
}

// The function pointer lets position and character readers share one table, since both take reply,
// count and number. The number is an axis for the former and a field for the latter.
struct FieldCase {
    const char *why;
    QString (*cut)(const QString &, int, int);
    QString reply;
    int axisCount;
    int number;
    const char *expected;
};

// Takes a half-open range, so the end pointer is never read. A failed row does not stop the later
// ones, and its text tells which one failed.
void runFieldCases(const FieldCase *begin, const FieldCase *end) {
    for (const FieldCase *c = begin; c != end; ++c)
        EXPECT_EQ(c->cut(c->reply, c->axisCount, c->number).toStdString(), c->expected) << c->why;
}

} // namespace

// Ties the samples above to the length functions. If a sample were longer than its layout, the
// one-short rows below would still be long enough and would no longer reach the "0" result.
TEST(ReplyFields, LayoutLengths) {
    EXPECT_EQ(kStd1.size(), Get_StatusLen(1));
    EXPECT_EQ(kStd2.size(), Get_StatusLen(2));
    EXPECT_EQ(kStd3.size(), Get_StatusLen(3));
    EXPECT_EQ(kStd4.size(), Get_StatusLen(4));
    EXPECT_EQ(kUbex2.size(), Get_UbexLen(2));
    EXPECT_EQ(kUbex4.size(), Get_UbexLen(4));
    EXPECT_EQ(kTarnB2.size(), Get_TarnBLen(2));
    EXPECT_EQ(kTarnB4.size(), Get_TarnBLen(4));
    // A length of 0 means that the layout does not exist for this count.
    for (int count : {0, 5, -1}) {
        EXPECT_EQ(Get_StatusLen(count), 0) << count;
        EXPECT_EQ(Get_UbexLen(count), 0) << count;
        EXPECT_EQ(Get_TarnBLen(count), 0) << count;
    }
    EXPECT_EQ(Get_UbexLen(3), 0);
    EXPECT_EQ(Get_TarnBLen(1), 0);
}

TEST(ReplyFields, StandardLayout) {
    // A reply shorter than its layout gives "0", but a count without a layout has length 0, so no
    // reply is too short for it. The cut then simply takes what is there: "+12" comes back whole
    // for count 5, and column 16 of "abc" is empty. Numbers out of range are not errors either: a
    // bad axis reads axis 1 and a bad character number reads character 3.
    const FieldCase cases[] = {
        {"1 axis: position", Get_StatusPos, kStd1, 1, 1, "+000000001"},
        {"1 axis: char 1 at column 12", Get_StatusChar, kStd1, 1, 1, "A"},
        {"1 axis: char 2 at column 14", Get_StatusChar, kStd1, 1, 2, "B"},
        {"1 axis: char 3 at column 16", Get_StatusChar, kStd1, 1, 3, "C"},
        {"2 axes: axis 2 at column 12", Get_StatusPos, kStd2, 2, 2, "-000000002"},
        {"2 axes: axis 0 reads axis 1", Get_StatusPos, kStd2, 2, 0, "+000000001"},
        {"2 axes: axis 5 reads axis 1", Get_StatusPos, kStd2, 2, 5, "+000000001"},
        {"2 axes: char 1 at column 23", Get_StatusChar, kStd2, 2, 1, "A"},
        {"2 axes: char 2 at column 25", Get_StatusChar, kStd2, 2, 2, "B"},
        {"2 axes: char 3 at column 27", Get_StatusChar, kStd2, 2, 3, "C"},
        {"3 axes: axis 3 at column 23", Get_StatusPos, kStd3, 3, 3, "+000000003"},
        {"3 axes: char 1 at column 34", Get_StatusChar, kStd3, 3, 1, "A"},
        {"3 axes: char 3 at column 38", Get_StatusChar, kStd3, 3, 3, "C"},
        {"4 axes: axis 4 at column 34", Get_StatusPos, kStd4, 4, 4, "-000000004"},
        {"4 axes: char 2 at column 47", Get_StatusChar, kStd4, 4, 2, "B"},
        {"4 axes: char 3 at column 49", Get_StatusChar, kStd4, 4, 3, "C"},
        {"char 0 reads char 3", Get_StatusChar, kStd4, 4, 0, "C"},
        {"char 7 reads char 3", Get_StatusChar, kStd2, 2, 7, "C"},
        {"a longer reply (with CR LF) still cuts", Get_StatusChar, kStd2 + "\r\n", 2, 3, "C"},
        {"1 axis, one short", Get_StatusChar, shortBy1(kStd1), 1, 1, "0"},
        {"2 axes, one short: position", Get_StatusPos, shortBy1(kStd2), 2, 1, "0"},
        {"2 axes, one short: char", Get_StatusChar, shortBy1(kStd2), 2, 1, "0"},
        {"3 axes, one short", Get_StatusPos, shortBy1(kStd3), 3, 2, "0"},
        {"4 axes, one short: position", Get_StatusPos, shortBy1(kStd4), 4, 4, "0"},
        {"4 axes, one short: char", Get_StatusChar, shortBy1(kStd4), 4, 3, "0"},
        {"empty reply", Get_StatusChar, QString(), 2, 3, "0"},
        {"count 0: no length, columns of count 1", Get_StatusChar, kStd1, 0, 2, "B"},
        {"count 5: field cut from a short reply", Get_StatusPos, QStringLiteral("+12"), 5, 1,
         "+12"},
        {"count 0: column beyond the reply", Get_StatusChar, QStringLiteral("abc"), 0, 3, ""},
    };
    runFieldCases(std::begin(cases), std::end(cases));
}

TEST(ReplyFields, UbexLayout) {
    // An unknown field number falls back to the first field here, not to the last as in the
    // standard layout. With count 2, fields 1 and 2 both read column 8, so both rows expect the
    // same "A".
    const FieldCase cases[] = {
        {"count 2: position at column 1", Get_UbexPos, kUbex2, 2, 1, "+00100"},
        {"count 2: fields 1 and 2 share column 8 (1)", Get_UbexChar, kUbex2, 2, 1, "A"},
        {"count 2: fields 1 and 2 share column 8 (2)", Get_UbexChar, kUbex2, 2, 2, "A"},
        {"count 2: field 3 at column 10", Get_UbexChar, kUbex2, 2, 3, "N"},
        {"count 2: field 4 is two characters", Get_UbexChar, kUbex2, 2, 4, "XY"},
        {"count 4: axis 2 at column 8", Get_UbexPos, kUbex4, 4, 2, "-00050"},
        {"count 4: axis 3 reads axis 1", Get_UbexPos, kUbex4, 4, 3, "+00100"},
        {"count 4: field 1 at column 15", Get_UbexChar, kUbex4, 4, 1, "B"},
        {"count 4: field 2 at column 17", Get_UbexChar, kUbex4, 4, 2, "C"},
        {"count 4: field 3 at column 19", Get_UbexChar, kUbex4, 4, 3, "N"},
        {"count 4: field 4 at columns 21-22", Get_UbexChar, kUbex4, 4, 4, "XY"},
        {"count 4: field 9 reads field 1", Get_UbexChar, kUbex4, 4, 9, "B"},
        {"count 2, one short", Get_UbexChar, shortBy1(kUbex2), 2, 3, "0"},
        {"count 2, one short: position", Get_UbexPos, shortBy1(kUbex2), 2, 1, "0"},
        {"count 4, one short", Get_UbexChar, shortBy1(kUbex4), 4, 1, "0"},
        {"count 4, one short: position", Get_UbexPos, shortBy1(kUbex4), 4, 2, "0"},
    };
    runFieldCases(std::begin(cases), std::end(cases));
}

TEST(ReplyFields, TarnBLayout) {
    // With count 2, axis 3 is not turned away: its nine columns from 21 on lie in the status
    // fields, which gives "K,X,Y,---". Fields 4 and 5 have columns of their own only with count 4;
    // with count 2 they read field 1.
    const FieldCase cases[] = {
        {"count 2: axis 1", Get_TarnBPos, kTarnB2, 2, 1, "+00001234"},
        {"count 2: axis 2 at column 11", Get_TarnBPos, kTarnB2, 2, 2, "-00000010"},
        {"count 2: axis 3 reads columns 21-29", Get_TarnBPos, kTarnB2, 2, 3, "K,X,Y,---"},
        {"count 2: field 1 at column 21", Get_TarnBChar, kTarnB2, 2, 1, "K"},
        {"count 2: field 2 at column 23", Get_TarnBChar, kTarnB2, 2, 2, "X"},
        {"count 2: field 3 at column 25", Get_TarnBChar, kTarnB2, 2, 3, "Y"},
        {"count 2: field 4 reads column 21", Get_TarnBChar, kTarnB2, 2, 4, "K"},
        {"count 2: field 5 reads column 21", Get_TarnBChar, kTarnB2, 2, 5, "K"},
        {"count 2: field 6 at column 32", Get_TarnBChar, kTarnB2, 2, 6, "R"},
        {"count 4: axis 4 at column 31", Get_TarnBPos, kTarnB4, 4, 4, "+00000004"},
        {"count 4: axis 0 reads axis 1", Get_TarnBPos, kTarnB4, 4, 0, "+00000001"},
        {"count 4: field 1 at column 41", Get_TarnBChar, kTarnB4, 4, 1, "A"},
        {"count 4: field 2 at column 43", Get_TarnBChar, kTarnB4, 4, 2, "B"},
        {"count 4: field 3 at column 45", Get_TarnBChar, kTarnB4, 4, 3, "C"},
        {"count 4: field 4 at column 47", Get_TarnBChar, kTarnB4, 4, 4, "D"},
        {"count 4: field 5 at column 49", Get_TarnBChar, kTarnB4, 4, 5, "E"},
        {"count 4: field 6 at column 56", Get_TarnBChar, kTarnB4, 4, 6, "R"},
        {"count 2, one short", Get_TarnBChar, shortBy1(kTarnB2), 2, 1, "0"},
        {"count 2, one short: position", Get_TarnBPos, shortBy1(kTarnB2), 2, 1, "0"},
        {"count 4, one short", Get_TarnBChar, shortBy1(kTarnB4), 4, 1, "0"},
        {"count 4, one short: position", Get_TarnBPos, shortBy1(kTarnB4), 4, 3, "0"},
    };
    runFieldCases(std::begin(cases), std::end(cases));
}

TEST(ReplyFields, SignCharacters) {
    EXPECT_EQ(Get_SignStr(0), "+");
    EXPECT_EQ(Get_SignStr(-1), "-");
    EXPECT_EQ(Get_SignStr(-2147483648LL), "-");
    // This one takes a flag, not a signed value: anything but zero gives "+", even -1, and zero
    // gives "-", the opposite of Get_SignStr(0).
    EXPECT_EQ(Get_SignFlag(1), "+");
    EXPECT_EQ(Get_SignFlag(-1), "+");
    EXPECT_EQ(Get_SignFlag(0), "-");
    EXPECT_EQ(Get_SignStrDbl(-0.0), "+") << "negative zero is not negative";
    EXPECT_EQ(Get_SignStrDbl(-1e-300), "-");
    EXPECT_EQ(Get_SignStrDbl(0.5), "+");
}

TEST(ReplyFields, FamilyTests) {
    // The sweep runs past both ends of both ranges, so a limit moved by one shows up, as does a
    // code claimed by both families.
    for (int code = -1; code <= 70; ++code) {
        EXPECT_EQ(IsUbexType(code), code >= 50 && code <= 53) << code;
        EXPECT_EQ(IsTarnBType(code), code >= 62 && code <= 67) << code;
    }
}

TEST(ReplyFields, SpeedValue) {
    struct Case {
        const char *speed;
        const char *letter;
        int groupCount;
        int groupIndex;
        int expected;
        const char *why;
    };
    const QString twoGroups = QStringLiteral("1S50F100R10S200F500R50");
    // A group is read as S, F and R in that order, and a digit may stand before the first S. With
    // two groups the first ends at the second S, so its R is 10; read as one group, R would be
    // "10S200F500R50", which is no number and gives 0. The result 0 therefore stands both for a
    // failure and for a real speed of 0, as in "S0F100R100".
    const Case cases[] = {
        {"S50F100R10", "S", 1, 1, 50, "one group: start speed"},
        {"S50F100R10", "F", 1, 1, 100, "one group: maximum speed"},
        {"S50F100R10", "R", 1, 1, 10, "one group: acceleration runs to the end"},
        {"S50F100R10", "s", 1, 1, 50, "the letter is read in either case"},
        {"S0F100R100", "S", 1, 1, 0, "TARN-B start speed 0"},
        {"1S50F100R10S200F500R50", "S", 2, 1, 50, "range-prefixed, group 1"},
        {"1S50F100R10S200F500R50", "F", 2, 1, 100, "range-prefixed, group 1"},
        {"1S50F100R10S200F500R50", "R", 2, 1, 10, "group 1 ends at the next S"},
        {"1S50F100R10S200F500R50", "S", 2, 2, 200, "range-prefixed, group 2"},
        {"1S50F100R10S200F500R50", "F", 2, 2, 500, "range-prefixed, group 2"},
        {"1S50F100R10S200F500R50", "R", 2, 2, 50, "group 2 runs to the end"},
        {"S50F100R10", "S", 2, 1, 0, "no second S after the group"},
        {"S50F100R10", "R", 2, 1, 0, "no second S after the group"},
        {"S50F100R10", "S", 2, 2, 0, "the second group is missing"},
        {"S50F100R10", "X", 1, 1, 0, "letter other than S, F, R"},
        {"S50R10", "S", 1, 1, 0, "F missing"},
        {"", "S", 1, 1, 0, "empty string"},
        {"SF100R10", "S", 1, 1, 0, "empty number"},
        {"1S50F100R10S200F500R50", "R", 1, 1, 0, "R of two groups read as one is not a number"},
        {"F100S50R10", "S", 1, 1, 0, "letters out of order"},
        {"S99999999999F1R1", "S", 1, 1, 0, "beyond 32 bits"},
        {"S50F100R10", "S", 1, 0, 0, "group index 0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Get_SpeedValue(QString::fromUtf8(c.speed), QString::fromUtf8(c.letter),
                                 c.groupCount, c.groupIndex),
                  c.expected)
            << c.speed << " " << c.letter << ": " << c.why;
}

TEST(ReplyFields, ReadSpeedValueTellsFailureFromZero) {
    EXPECT_EQ(ReadSpeedValue(QStringLiteral("S20F200R0"), QStringLiteral("R"), 1, 1),
              std::optional<int>(0));
    EXPECT_EQ(ReadSpeedValue(QStringLiteral("S20F200R"), QStringLiteral("R"), 1, 1), std::nullopt);
    // S has a readable 20 here, yet the result is empty because the R of the group is missing: the
    // group has to be complete before any of its values counts.
    EXPECT_EQ(ReadSpeedValue(QStringLiteral("S20F200"), QStringLiteral("S"), 1, 1), std::nullopt);
}

TEST(ReplyFields, SpeedClass) {
    struct Case {
        int speed;
        int expected;
    };
    // Class 1 covers 1 to 125 and class 2 covers 2000 to 8000; everything else, including the gap
    // between them, is 0. The rows sit on both sides of each limit.
    const Case cases[] = {{0, 0},    {1, 1},    {125, 1},  {126, 0}, {1999, 0},
                          {2000, 2}, {8000, 2}, {8001, 0}, {-5, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(Get_SpeedClass(c.speed), c.expected) << c.speed;
}
