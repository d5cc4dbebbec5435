// The splash: its texts, its close timer and what closes it.
#include "ui/main/frmSplash.h"

#include "model/ProgramVersion.h"
#include "model/SystemInfo.h"
#include "model/TextTable.h"

#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace quenlo::ui {
namespace {

TEST(Splash, TextsInBothLanguages) {
    // The language is one global setting, switched before each splash is built so that its texts
    // are the ones for that language. The version and platform lines are expected to read the same
    // in both.
    for (const bool japanese : {false, true}) {
        model::setJapaneseMode(japanese);
        frmSplash s;
        const QString name = model::ComputerName();
        EXPECT_EQ(s.lblVersion->text(), QStringLiteral("Version: 4.01"));
        EXPECT_EQ(s.lblPlatform->text(), QStringLiteral("for Windows 95/98/Me/2000/XP/Vista"));
        // In Japanese the second warning line must be empty, while the English texts come from
        // entries 260 and 261 of the text table.
        if (japanese) {
            EXPECT_EQ(s.lblLicenseTo->text(), QStringLiteral("使用ユーザ：") + name);
            EXPECT_TRUE(s.LblWarning2->text().isEmpty());
        } else {
            EXPECT_EQ(s.lblLicenseTo->text(), QStringLiteral("USER: ") + name);
            EXPECT_EQ(s.lblWarning->text(), model::TextTable(260));
            EXPECT_EQ(s.LblWarning2->text(), model::TextTable(261));
        }
    }
    // The language outlives this test, so it goes back to English for the tests that follow.
    model::setJapaneseMode(false);
}

// The short form puts the dot after the first number only and runs the other two together without
// padding: {4, 0, 12} gives "4" + "." + "0" + "12" = "4.012", and {1, 2, 0} keeps its final zero
// as "1.20". The dotted form keeps all three apart.
TEST(Splash, VersionNumbers) {
    EXPECT_EQ(model::VersionNumberText({4, 0, 1}), QStringLiteral("4.01"));
    EXPECT_EQ(model::VersionNumberText({4, 0, 12}), QStringLiteral("4.012"));
    EXPECT_EQ(model::VersionNumberText({1, 2, 0}), QStringLiteral("1.20"));
    EXPECT_EQ(model::DottedVersionText({4, 0, 12}), QStringLiteral("4.0.12"));
}

TEST(Splash, ClosesOnTheEleventhTickNotTheTenth) {
    frmSplash s;
    // Ticks of half a second: the eleventh comes 5.5 s after the load.
    EXPECT_EQ(s.Timer1->interval(), frmSplash::kDefaultTickMs);
    EXPECT_EQ(frmSplash::kDefaultTickMs * 11, 5500);
    // With the real timer stopped, the direct calls below are the only ticks that count.
    s.Timer1->stop();
    s.open();
    for (int i = 0; i < 10; ++i)
        s.Timer1_Timer();
    EXPECT_TRUE(s.isVisible());
    s.Timer1_Timer();
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(s.result(), QDialog::Accepted);
}

TEST(Splash, TheTimerClosesItWithoutInput) {
    frmSplash s;
    // At 1 ms a tick the countdown ends in a few milliseconds instead of 5.5 s.
    s.setTickMs(1);
    // Blocks in the dialog's own event loop until a tick closes it, so a countdown that never
    // closed the splash would hang here.
    s.exec();
    EXPECT_EQ(s.ticks(), 11);
    EXPECT_FALSE(s.Timer1->isActive());
}

TEST(Splash, WhatClosesItAndWhatDoesNot) {
    struct Case {
        const char *what;
        std::function<void(frmSplash &)> act;
        bool closes;
    };
    const Case cases[] = {
        {"character key", [](frmSplash &s) { QTest::keyClick(&s, Qt::Key_A); }, true},
        {"Esc", [](frmSplash &s) { QTest::keyClick(&s, Qt::Key_Escape); }, true},
        {"Shift alone", [](frmSplash &s) { QTest::keyClick(&s, Qt::Key_Shift); }, false},
        {"product name",
         [](frmSplash &s) { QTest::mouseClick(s.lblProductName[0], Qt::LeftButton); }, true},
        {"product name shadow",
         [](frmSplash &s) { QTest::mouseClick(s.lblProductName[1], Qt::LeftButton); }, true},
        {"logo", [](frmSplash &s) { QTest::mouseClick(s.imgLogo, Qt::LeftButton); }, true},
        {"frame",
         [](frmSplash &s) {
             // A click without a position lands on the widget's centre; this one lands near the
             // frame's corner.
             QTest::mouseClick(s.Frame1, Qt::LeftButton, {}, {2, 2});
         },
         true},
        {"version label", [](frmSplash &s) { QTest::mouseClick(s.lblVersion, Qt::LeftButton); },
         false},
        {"warning label", [](frmSplash &s) { QTest::mouseClick(s.lblWarning, Qt::LeftButton); },
         false},
        {"user label", [](frmSplash &s) { QTest::mouseClick(s.lblLicenseTo, Qt::LeftButton); },
         false},
    };
    for (const Case &c : cases) {
        frmSplash s;
        s.open();
        // The wait runs the event loop, so the timer may tick meanwhile, but one or two ticks are
        // far from the eleven that close the splash.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
        c.act(s);
        EXPECT_EQ(!s.isVisible(), c.closes) << c.what;
        // Closing by hand must also stop the countdown, and input that is ignored must leave it
        // running.
        EXPECT_EQ(s.Timer1->isActive(), !c.closes) << c.what;
    }
}

} // namespace
} // namespace quenlo::ui
