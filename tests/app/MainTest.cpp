// The program started from outside: one instance per user (a second start returns at once
// and shows nothing), and its command line reaches the load of the settings file, whose
// complaint goes through the dialog service into the dialog log.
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
    env.insert(QStringLiteral("QUENLO_TEST_SHORT_SPLASH"), QStringLiteral("1"));
    return env;
}

TEST(Program, SecondInstanceReturnsAtOnce) {
    QTemporaryDir runtime;
    const QString lock = QDir(runtime.path()).filePath(QStringLiteral("quenlo.lock"));

    QProcess first;
    first.setProcessEnvironment(programEnvironment(runtime.path()));
    first.start(kExe, {});
    ASSERT_TRUE(first.waitForStarted(60000));
    // The first instance holds the lock once its start has gone that far.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(lock); }, 60000));

    QProcess second;
    second.setProcessEnvironment(programEnvironment(runtime.path()));
    second.start(kExe, {QStringLiteral("/JP")});
    ASSERT_TRUE(second.waitForStarted(60000));
    EXPECT_TRUE(second.waitForFinished(60000)) << "the second instance kept running";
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

TEST(Program, ALockLeftByACrashedInstanceDoesNotBlockTheNextStart) {
    QTemporaryDir runtime;
    const QString lock = QDir(runtime.path()).filePath(QStringLiteral("quenlo.lock"));
    QProcess crashed;
    crashed.setProcessEnvironment(programEnvironment(runtime.path()));
    crashed.start(kExe, {});
    ASSERT_TRUE(crashed.waitForStarted(60000));
    // The lock file is created before its owner is written into it: a kill in between leaves
    // a file that names nobody, which a crash in real use all but never does.
    const QByteArray crashedPid = QByteArray::number(crashed.processId());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QFile f(lock);
            return f.open(QIODevice::ReadOnly) && f.readLine().trimmed() == crashedPid;
        },
        60000));
    crashed.kill(); // no closing step: the lock file stays behind
    crashed.waitForFinished();
    ASSERT_TRUE(QFile::exists(lock));

    QProcess next;
    next.setProcessEnvironment(programEnvironment(runtime.path()));
    next.start(kExe, {});
    ASSERT_TRUE(next.waitForStarted(60000));
    // It takes the lock over (the file then names it) instead of returning as a second
    // instance would.
    const QByteArray pid = QByteArray::number(next.processId());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QFile f(lock);
            return f.open(QIODevice::ReadOnly) && f.readLine().trimmed() == pid;
        },
        60000));
    EXPECT_EQ(next.state(), QProcess::Running);
    next.kill();
    next.waitForFinished();
}

TEST(Program, CommandLineFileIsReadRelativeToTheWorkingFolderInTheChosenLanguage) {
    QTemporaryDir runtime, work;
    const QString log = QDir(work.path()).filePath(QStringLiteral("dialogs.jsonl"));
    QProcessEnvironment env = programEnvironment(runtime.path());
    env.insert(QStringLiteral("QUENLO_DIALOG_LOG"), log);
    // Boxes are answered from outside (an empty list: each gets its default button).
    const QString answers = QDir(work.path()).filePath(QStringLiteral("answers.txt"));
    QFile(answers).open(QIODevice::WriteOnly);
    env.insert(QStringLiteral("QUENLO_DIALOG_ANSWERS"), answers);

    // A file that is not a settings file, named relative to the working folder.
    QFile bad(QDir(work.path()).filePath(QStringLiteral("setup.wzs")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a settings file\r\n");
    bad.close();

    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(work.path());
    program.start(kExe, {QStringLiteral("setup.wzs"), QStringLiteral("/jp")});
    ASSERT_TRUE(program.waitForStarted(60000));

    // The splash comes first (cut short here); then the reader finds the file and refuses it.
    const auto logText = [&] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const bool complained = QTest::qWaitFor(
        [&] { return logText().contains(QStringLiteral("設定ファイルの形式が正しくありません")); },
        20000);
    program.terminate();
    program.waitForFinished(5000);
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
    }
    ASSERT_TRUE(complained) << logText().toStdString();
    EXPECT_FALSE(logText().contains(QStringLiteral("(ReadSetFile "))) << "the file was found";
    EXPECT_TRUE(logText().contains(QStringLiteral("QUENLO")));
}

} // namespace
