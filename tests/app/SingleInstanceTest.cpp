// The program runs once per user: a second start returns at once and shows nothing.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kExe = QStringLiteral(QUENLO_BINARY_DIR "/bin/quenlo");

QProcessEnvironment programEnvironment(const QString &runtimeDir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUENLO_USB_SIM"), QStringLiteral("1"));
    return env;
}

TEST(Program, SecondInstanceReturnsAtOnce) {
    QTemporaryDir runtime;
    const QString lock = QDir(runtime.path()).filePath(QStringLiteral("quenlo.lock"));

    QProcess first;
    first.setProcessEnvironment(programEnvironment(runtime.path()));
    first.start(kExe, {});
    ASSERT_TRUE(first.waitForStarted(10000));
    // The first instance holds the lock once its start has gone that far.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(lock); }, 10000));

    QProcess second;
    second.setProcessEnvironment(programEnvironment(runtime.path()));
    second.start(kExe, {QStringLiteral("/JP")});
    ASSERT_TRUE(second.waitForStarted(10000));
    EXPECT_TRUE(second.waitForFinished(5000)) << "the second instance kept running";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    first.waitForFinished(5000);
    if (first.state() != QProcess::NotRunning) {
        first.kill();
        first.waitForFinished();
    }
}

} // namespace
