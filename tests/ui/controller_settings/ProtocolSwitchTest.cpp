// Carrying the TARN/VELL-C1 grid between its two protocols: the range speed string, the
// speed rows split and joined, the range row and the rows that move.
#include "ui/controller_settings/ProtocolSwitch.h"

#include <gtest/gtest.h>

namespace quenlo::ui::ctl {
namespace {

TEST(ProtocolSwitch, RangeSpeedStringTakesItsDigitFromTheFirstString) {
    struct Case {
        const char *a;
        const char *b;
        const char *joined;
    } const cases[] = {
        {"S100F1000R100", "S200F2000R200", "2S100F1000R100S200F2000R200"},
        {"S10F1000R100", "S200F2000R200", "1S10F1000R100S200F2000R200"},
        {"S50F10000R5000", "", "2S50F10000R5000"},
        {"S50F10001R10", "S1F1R1", "1S50F10001R10S1F1R1"},
        {"S100F1000R5001", "x", "1S100F1000R5001x"},
        {"100", "S1F2R3", "100S1F2R3"},      // not the S…F…R form: joined as it is
        {"S100R10", "S1F2R3", "S100R10S1F2R3"}, // no F
        {"S100F10", "S1F2R3", "S100F10S1F2R3"}, // no R after F
    };
    for (const Case &c : cases)
        EXPECT_EQ(ToRangeSpeedString(c.a, c.b), c.joined) << c.a;
}

GridCells c1Grid() {
    GridCells g(17, 4);
    g.setColumn(2, {"使用する", "X", "0.5", "μｍ", "正転", "S100F1000R100", "S1F2R3", "abc",
                    "S5F6R7", "50", "10000", "5000", "1", "10", "1", "する"});
    g.setColumn(3, {"使用しない", "Y", "1", "パルス", "反転", "S200F2000R200", "S8F9R10", "def",
                    "", "60", "70", "80", "2", "20", "2", "しない"});
    return g;
}

TEST(ProtocolSwitch, C1ToJ5SharesTheSpeedRowsAndAddsTheRange) {
    const GridCells j5 = J5CellsFromC1(c1Grid());
    EXPECT_EQ(j5.rows(), 18);
    for (int c : {2, 3}) {
        EXPECT_EQ(j5.text(6, c), "2S100F1000R100S200F2000R200");
        EXPECT_EQ(j5.text(7, c), "1S1F2R3S8F9R10");
        EXPECT_EQ(j5.text(8, c), "abcdef");
        EXPECT_EQ(j5.text(9, c), "1S5F6R7");
        EXPECT_EQ(j5.text(13, c), "2"); // 50, 10000 and 5000 allow range 2
    }
    EXPECT_EQ(j5.text(1, 3), "使用しない");
    EXPECT_EQ(j5.text(4, 3), "パルス");
    EXPECT_EQ(j5.text(11, 3), "70");
    EXPECT_EQ(j5.text(14, 2), "1"); // pitch moves down past the range row
    EXPECT_EQ(j5.text(15, 3), "20");
    EXPECT_EQ(j5.text(16, 3), "2");
    EXPECT_EQ(j5.text(17, 3), "しない");

    GridCells slow = c1Grid();
    slow.setText(10, 2, "49");
    EXPECT_EQ(J5CellsFromC1(slow).text(13, 3), "1");
}

TEST(ProtocolSwitch, J5ToC1SplitsAtTheSAndDropsTheRange) {
    GridCells j5(18, 4);
    for (int c : {2, 3}) {
        j5.setColumn(c, {"使用する", "X", "0.001", c == 2 ? "度" : "Degree", "正転",
                         "2S100F1000R100S200F2000R200", "1S100F1000R100", "120", "",
                         "50", "100", "10", "2", "5", "50", "2", "する"});
    }
    j5.setText(6, 3, "ignored: only axis 1's cell is read");
    const GridCells c1 = C1CellsFromJ5(j5);
    EXPECT_EQ(c1.rows(), 17);
    EXPECT_EQ(c1.text(6, 2), "S100F1000R100");
    EXPECT_EQ(c1.text(6, 3), "S200F2000R200");
    EXPECT_EQ(c1.text(7, 2), "S100F1000R100");
    EXPECT_EQ(c1.text(7, 3), "");
    EXPECT_EQ(c1.text(8, 2), "120");
    EXPECT_EQ(c1.text(8, 3), "120");
    EXPECT_EQ(c1.text(13, 2), "5"); // the range row is gone: pitch moves up
    EXPECT_EQ(c1.text(14, 3), "50");
    EXPECT_EQ(c1.text(16, 3), "する");
    // No angle unit in the C1 protocol.
    EXPECT_EQ(c1.text(4, 2), "μｍ");
    EXPECT_EQ(c1.text(3, 2), "0.5");
    EXPECT_EQ(c1.text(4, 3), "Micron");
    EXPECT_EQ(c1.text(3, 3), "0.5");
}

TEST(ProtocolSwitch, ARoundTripGivesEachAxisItsOwnStringsBack) {
    const GridCells before = c1Grid();
    const GridCells after = C1CellsFromJ5(J5CellsFromC1(before));
    for (int r = 1; r <= 16; ++r)
        for (int c : {2, 3}) {
            if (r == 8 || r == 9)
                continue; // strings without the S…F…R form do not come back apart
            EXPECT_EQ(after.text(r, c), before.text(r, c)) << r << "," << c;
        }
    EXPECT_EQ(after.text(8, 2), "abcdef"); // no "S": both axes get the whole text
    EXPECT_EQ(after.text(8, 3), "abcdef");
    EXPECT_EQ(after.text(9, 2), "S5F6R7");
    EXPECT_EQ(after.text(9, 3), "");
}

} // namespace
} // namespace quenlo::ui::ctl
