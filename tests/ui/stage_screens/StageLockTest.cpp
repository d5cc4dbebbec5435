// The busy guard of a stage screen and where its stop requests go.
#include "StageScreenBench.h"

#include "stage/AxisCtlClass.h"
#include "ui/stage_screens/StageLock.h"

#include <gtest/gtest.h>

namespace quenlo::ui::testing {

namespace {

std::shared_ptr<stage::AxisCtlClass> axisFor(StageScreenBench &bench, int axis) {
    auto a = std::make_shared<stage::AxisCtlClass>();
    a->setAxisNo(axis);
    a->setIOobj(bench.port());
    a->setDevListNo(1);
    return a;
}

} // namespace

TEST(StageLock, OneOperationAtATime) {
    StageLock lock;
    EXPECT_TRUE(lock.Lock_Operation());
    EXPECT_TRUE(lock.BusyFlag());
    EXPECT_FALSE(lock.Lock_Operation());
    EXPECT_TRUE(lock.BusyFlag());
    lock.Unlock();
    EXPECT_TRUE(lock.Lock_Operation());
}

// A request for an axis with a running wait is left to that wait; one it did not take is
// gone when the call returns.
TEST(StageLock, RequestGoesToTheRunningWait) {
    StageScreenBench bench(24);
    auto axis = axisFor(bench, 1);
    StageLock lock;
    bench.clearLog();
    bool flagInside = false;
    lock.onAxis(*axis, [&] {
        EXPECT_TRUE(lock.isWaiting(*axis));
        lock.RequestStop(*axis);
        flagInside = axis->StopFlg;
        return true;
    });
    EXPECT_TRUE(flagInside);
    EXPECT_FALSE(axis->StopFlg);
    EXPECT_FALSE(lock.isWaiting(*axis));
    EXPECT_TRUE(bench.commands().isEmpty());
}

TEST(StageLock, WithoutAWaitTheStopGoesOutAtOnce) {
    struct Case {
        int type;
        bool piezo;
        const char *stop;
    };
    const Case cases[] = {
        {24, false, "L:E"}, {33, true, "L:1"}, {50, false, "L1"}, {62, false, "L:1"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        StageScreenBench bench(c.type);
        auto axis = axisFor(bench, 1);
        StageLock lock;
        lock.setPiezo(c.piezo);
        bench.clearLog();
        lock.RequestStop(*axis);
        EXPECT_EQ(bench.commands(), QStringList{QString::fromLatin1(c.stop)});
        EXPECT_FALSE(axis->StopFlg);
    }
}

// A stop for an idle axis while another axis's wait runs is held back until that wait has
// ended, and goes out inside the same handler. Every stop marks the running operation as
// stopped, until the next operation takes the busy flag.
TEST(StageLock, AnIdleAxisStopWaitsForTheRunningWait) {
    StageScreenBench bench(24);
    auto moving = axisFor(bench, 1);
    auto idle = axisFor(bench, 2);
    StageLock lock;
    ASSERT_TRUE(lock.Lock_Operation());
    EXPECT_FALSE(lock.stopped());
    bench.clearLog();
    bool sentInside = true;
    lock.onAxis(*moving, [&] {
        lock.RequestStop(*idle);
        sentInside = !bench.commands().isEmpty();
        return true;
    });
    EXPECT_FALSE(sentInside);
    EXPECT_EQ(bench.commands(), QStringList{QStringLiteral("L:E")});
    EXPECT_TRUE(lock.stopped());
    lock.Unlock();
    ASSERT_TRUE(lock.Lock_Operation());
    EXPECT_FALSE(lock.stopped());
}

// The position is read from the controller; a read that fails keeps the last one.
TEST(StageLock, ReadPositionTellsAFailedReadFromZero) {
    struct Case {
        const char *what;
        double at;
        bool silent;
        bool read;
        double position;
    };
    const Case cases[] = {
        {"at 1234", 1234, false, true, 1234},
        {"at 0", 0, false, true, 0},
        {"silent controller", 0, true, false, 77},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StageScreenBench bench(24);
        bench.port()->setTimeOut(1);
        auto axis = axisFor(bench, 1);
        axis->setCurrentPosition(77);
        bench.sim().setPosition(1, c.at);
        if (c.silent)
            bench.sim().dropReplies(1);
        StageLock lock;
        EXPECT_EQ(lock.readPosition(*axis), c.read);
        EXPECT_EQ(axis->CurrentPosition(), c.position);
    }
}

// Another axis of the controller is reading on the shared port: the stop waits for the read
// to end instead of cutting into it.
TEST(StageLock, StopWaitsForAReadOnTheSharedPort) {
    StageScreenBench bench(24);
    bench.sim().setPosition(2, 1234);
    auto first = axisFor(bench, 1);
    auto second = axisFor(bench, 2);
    StageLock lock;
    bench.sim().setReplyDelay(200);
    bench.clearLog();
    bool sentDuringRead = true;
    later(50, [&] {
        lock.RequestStop(*first);
        sentDuringRead = bench.commands().contains(QStringLiteral("L:E"));
    });
    const QString position = second->GetPosition();
    EXPECT_FALSE(sentDuringRead);
    EXPECT_EQ(position, "+000001234");
    EXPECT_TRUE(waitUntil([&] { return bench.commands().contains(QStringLiteral("L:E")); }));
    EXPECT_EQ(bench.commands(), QStringList{QStringLiteral("L:E")});
}

} // namespace quenlo::ui::testing
