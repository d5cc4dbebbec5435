// The program runs once per user: a second start returns at once and shows nothing.
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Starts two processes with the same temporary XDG_RUNTIME_DIR, so they compete for one lock file,
// apart from that of a program the user has running. The second starts once the file has content,
// and must end with code 0 while the first still runs.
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
    // The first instance holds the lock once its lock file carries its process id.
    const QString lockFile = QDir(runtime.path()).filePath(QStringLiteral("quenlo.lock"));
    QDeadlineTimer deadline(60000);
    // A missing file also has size 0, so this waits for both creation and content. It looks every
    // 10 ms and stops early if the process ends.
    while (QFileInfo(lockFile).size() == 0 && !deadline.hasExpired() &&
           first.state() == QProcess::Running)
        first.waitForFinished(10);
    ASSERT_EQ(first.state(), QProcess::Running) << "the first instance ended";
    ASSERT_GT(QFileInfo(lockFile).size(), 0) << "the first instance took no lock";

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(exe, {});
    ASSERT_TRUE(second.waitForStarted(10000));
    const bool secondEnded = second.waitForFinished(60000);
    // The expectations below do not stop the test, so a hanging process is killed here; its exit
    // status then fails as well.
    if (!secondEnded) {
        second.kill();
        second.waitForFinished();
    }
    EXPECT_TRUE(secondEnded) << "the second instance kept running";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}
