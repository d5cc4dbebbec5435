// The program runs once per user: a second start returns at once and shows nothing.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

TEST(Program, SecondInstanceReturnsAtOnce) {
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString exe = QStringLiteral(QUENLO_BINARY_DIR "/bin/quenlo");

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(exe, {});
    ASSERT_TRUE(first.waitForStarted(10000));
    // Give the first instance time to take its lock.
    QProcess second;
    second.setProcessEnvironment(env);
    bool secondEnded = false;
    for (int attempt = 0; attempt < 50 && !secondEnded; ++attempt) {
        QThread::msleep(100);
        second.start(exe, {});
        ASSERT_TRUE(second.waitForStarted(10000));
        secondEnded = second.waitForFinished(3000);
        if (!secondEnded) {
            second.kill();
            second.waitForFinished();
        }
    }
    EXPECT_TRUE(secondEnded) << "the second instance kept running";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}
