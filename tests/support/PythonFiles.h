// Workbooks and other files made and read back by Debian's Python modules (openpyxl, programs
// none of us wrote), run through the system's own interpreter by its full path. A file a test
// makes from fixed input is made once for the whole suite and copied from then on: starting
// the interpreter and openpyxl costs more than most tests themselves.
#pragma once

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>

namespace quenlo::testing {

// Runs a Python script with arguments and returns what it printed; the test fails when the
// script does not end with status 0.
inline QString runPython(const QString &script, const QStringList &args = {}) {
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  QStringList{QStringLiteral("-c"), script} + args);
    EXPECT_TRUE(process.waitForFinished(60000)) << "python did not finish";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Runs a Python script that writes the file `made` and copies that file to `made`. `args`
// are the script's arguments and hold `made` itself; any other argument naming an existing
// file is an input, known by its bytes. The first test to ask for a file makes it in the build
// tree, under a name drawn from the script and its input; every later one copies it.
inline void makeFileOnce(const QString &script, const QString &made, const QStringList &args) {
    QCryptographicHash key(QCryptographicHash::Sha256);
    key.addData(script.toUtf8());
    for (const QString &arg : args) {
        key.addData(QByteArrayView("\0", 1));
        if (arg == made) {
            key.addData("<made>");
        } else if (QFileInfo(arg).isFile()) {
            QFile input(arg);
            ASSERT_TRUE(input.open(QIODevice::ReadOnly)) << arg.toStdString();
            key.addData(QCryptographicHash::hash(input.readAll(), QCryptographicHash::Sha256));
        } else {
            key.addData(arg.toUtf8());
        }
    }
    const QDir store(QStringLiteral(QUENLO_BINARY_DIR "/test-files"));
    ASSERT_TRUE(store.mkpath(QStringLiteral(".")));
    const QString suffix = QFileInfo(made).suffix();
    const QString kept = store.filePath(QString::fromLatin1(key.result().toHex()) +
                                        (suffix.isEmpty() ? QString() : u'.' + suffix));
    if (!QFileInfo::exists(kept)) {
        // Tests running side by side may make the same file: each writes its own and the
        // rename puts one whole file in place.
        const QString mine =
            kept + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
        QStringList mineArgs;
        for (const QString &arg : args)
            mineArgs << (arg == made ? mine : arg);
        runPython(script, mineArgs);
        ASSERT_TRUE(QFileInfo::exists(mine)) << "the script made nothing";
        ASSERT_EQ(
            std::rename(QFile::encodeName(mine).constData(), QFile::encodeName(kept).constData()),
            0);
    }
    QFile::remove(made);
    ASSERT_TRUE(QFile::copy(kept, made)) << made.toStdString();
    // A copy keeps the stored file's permissions; the test may write into its own.
    QFile::setPermissions(made, QFile::permissions(made) | QFile::WriteOwner);
}

// The same for a script that writes the file named by its first argument.
inline void makeFileOnce(const QString &script, const QString &made) {
    makeFileOnce(script, made, {made});
}

} // namespace quenlo::testing
