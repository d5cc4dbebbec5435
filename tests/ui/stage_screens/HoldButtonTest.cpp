// The press-and-hold button: press and release of any mouse button, and a release that
// arrives while the press handler still waits.
#include "StageScreenBench.h"

#include "ui/stage_screens/HoldButton.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace quenlo::ui::testing {

TEST(HoldButton, ReportsEveryMouseButton) {
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(int(button));
        HoldButton b;
        b.resize(40, 30);
        b.show();
        QSignalSpy down(&b, &HoldButton::mouseDown);
        QSignalSpy up(&b, &HoldButton::mouseUp);
        QTest::mousePress(&b, button);
        EXPECT_TRUE(b.isHeld());
        EXPECT_TRUE(b.isDown());
        QTest::mouseRelease(&b, button);
        EXPECT_FALSE(b.isHeld());
        ASSERT_EQ(down.count(), 1);
        ASSERT_EQ(up.count(), 1);
        EXPECT_EQ(down[0][0].value<Qt::MouseButton>(), button);
        EXPECT_EQ(up[0][0].value<Qt::MouseButton>(), button);
    }
}

// The press handler runs inside the press; while it waits, the release is delivered to the
// same button and ends the wait.
TEST(HoldButton, ReleaseReachesAWaitingPressHandler) {
    HoldButton b;
    b.resize(40, 30);
    b.show();
    bool released = false;
    bool releaseSeenInsideHandler = false;
    QObject::connect(&b, &HoldButton::mouseUp, [&] { released = true; });
    QObject::connect(&b, &HoldButton::mouseDown,
                     [&] { releaseSeenInsideHandler = waitUntil([&] { return released; }, 3000); });
    later(50, [&] { QTest::mouseRelease(&b, Qt::LeftButton); });
    QTest::mousePress(&b, Qt::LeftButton);
    EXPECT_TRUE(releaseSeenInsideHandler);
    EXPECT_FALSE(b.isDown());
}

TEST(HoldButton, DisabledReportsNothing) {
    HoldButton b;
    b.resize(40, 30);
    b.show();
    b.setEnabled(false);
    QSignalSpy down(&b, &HoldButton::mouseDown);
    QSignalSpy up(&b, &HoldButton::mouseUp);
    QTest::mousePress(&b, Qt::LeftButton);
    QTest::mouseRelease(&b, Qt::LeftButton);
    EXPECT_EQ(down.count(), 0);
    EXPECT_EQ(up.count(), 0);
}

} // namespace quenlo::ui::testing
