// A test body run with an ordinary user's rights, so that what a refused write does is tested
// when the suite runs as the superuser too (whom file modes and folder rights do not bind).
#pragma once

#include "support/ChildProcess.h"

#include <QDataStream>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace quenlo::test {

// Runs `body`, which asserts as a test does, with an ordinary user's rights: in this process
// when it has no superuser rights; otherwise in a forked child that becomes `nobody` once
// `folder` (the test's own temporary folder, where the body works) is handed to that user.
// The child's failures and skips are reported as this test's, at the lines they come from.
inline void runUnprivileged(const QString &folder, const std::function<void()> &body) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    const passwd *nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr) << "there is no user nobody to run as";
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), uid, gid), 0);

    const ChildReport child = runInChild([&]() -> QByteArray {
        ::testing::TestPartResultArray results;
        {
            const ::testing::ScopedFakeTestPartResultReporter collect(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &results);
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
                ADD_FAILURE() << "could not become the user nobody";
            } else {
                try {
                    body();
                } catch (const std::exception &e) {
                    ADD_FAILURE() << "the body threw: " << e.what();
                } catch (...) {
                    ADD_FAILURE() << "the body threw";
                }
            }
        }
        QByteArray text;
        QDataStream out(&text, QIODevice::WriteOnly);
        for (int i = 0; i < results.size(); ++i) {
            const ::testing::TestPartResult &r = results.GetTestPartResult(i);
            if (!r.failed() && !r.skipped())
                continue;
            out << bool(r.skipped()) << QByteArray(r.file_name() ? r.file_name() : "")
                << qint32(r.line_number()) << QByteArray(r.message());
        }
        return text;
    });
    ASSERT_TRUE(child.exitedNormally) << "the child running as nobody ended abnormally";

    QDataStream in(child.text);
    QByteArray skipped;
    while (!in.atEnd()) {
        bool skip = false;
        QByteArray file, message;
        qint32 line = 0;
        in >> skip >> file >> line >> message;
        if (skip)
            skipped = message;
        else
            ADD_FAILURE_AT(file.constData(), line) << "(as nobody) " << message.constData();
    }
    if (!skipped.isNull())
        GTEST_SKIP() << skipped.constData();
}

} // namespace quenlo::test
