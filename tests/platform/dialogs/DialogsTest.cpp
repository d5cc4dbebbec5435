// The message service: scripted answers, default buttons, the outside log, and a process
// driven from outside by an answers file.
#include "platform/dialogs/Dialogs.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quenlo::platform;

// Most tests here create a ScriptedResponder, which takes over the dialog service for as long as
// it lives: calls return its queued answers, or a default once the queue is empty, and it records
// what would have been shown. The log test also sets an environment variable and reads back the
// JSON written for a box. The last test uses no responder but starts a separate program, feeds it
// an answers file, and compares both its output and its log with fixed expectations.
TEST(Dialogs, ResponderRecordsEveryBoxAndAnswersInOrder) {
    ScriptedResponder responder;
    responder.queueAnswer(MsgResult::No);
    responder.queueFile(QStringLiteral("/tmp/x.wzs"));

    EXPECT_EQ(
        Dialogs::MsgBox(QStringLiteral("終了しますか？"), MsgIcon::Question, MsgButtons::YesNo),
        MsgResult::No);
    EXPECT_EQ(Dialogs::GetSaveFileName(QStringLiteral("Save"), {}, QStringLiteral("*.wzs")),
              QStringLiteral("/tmp/x.wzs"));

    // shown() counts the file dialog as well as the box, while messages() further down holds the
    // box alone. The size is asserted first because the next line takes a reference to element 0.
    ASSERT_EQ(responder.shown().size(), 2u);
    const ShownDialog &box = responder.shown()[0];
    EXPECT_EQ(box.text, QStringLiteral("終了しますか？"));
    // The call passed no title, so the box must carry the application's own.
    EXPECT_EQ(box.title, Dialogs::appTitle());
    EXPECT_EQ(box.icon, MsgIcon::Question);
    EXPECT_EQ(box.buttons, MsgButtons::YesNo);
    EXPECT_EQ(responder.messages().size(), 1u);
}

// For each button set the default is the first button in its name, for example Abort for
// AbortRetryIgnore. Dialogs have no such button, so an empty queue cancels them: a file dialog
// returns an empty string and the colour dialog returns no value.
TEST(Dialogs, EmptyQueueGivesTheDefaultButtonAndCancelsDialogs) {
    struct Case {
        MsgButtons buttons;
        MsgResult expected;
    };
    const Case cases[] = {
        {MsgButtons::OK, MsgResult::OK},
        {MsgButtons::OKCancel, MsgResult::OK},
        {MsgButtons::YesNo, MsgResult::Yes},
        {MsgButtons::YesNoCancel, MsgResult::Yes},
        {MsgButtons::AbortRetryIgnore, MsgResult::Abort},
        {MsgButtons::RetryCancel, MsgResult::Retry},
    };
    // Nothing is ever queued on this responder, so every call in the loop takes the fallback.
    ScriptedResponder responder;
    for (const Case &c : cases)
        EXPECT_EQ(Dialogs::MsgBox(QStringLiteral("?"), MsgIcon::Question, c.buttons), c.expected);
    EXPECT_TRUE(Dialogs::GetOpenFileName(QStringLiteral("Open"), {}, {}).isEmpty());
    EXPECT_FALSE(Dialogs::GetColor(Qt::red).has_value());
}

TEST(Dialogs, TextIsKeptExactlyWithLineBreaks) {
    ScriptedResponder responder;
    // The text mixes Japanese with CR LF pairs and an empty line, so trimming it or converting its
    // line endings would make the comparison fail.
    const QString text =
        QStringLiteral("設定ファイルの保存でエラーが発生しました。\r\n\r\n(Save 9 x)");
    Dialogs::MsgBox(text, MsgIcon::Critical);
    EXPECT_EQ(responder.messages().at(0).text, text);
}

TEST(Dialogs, NestedRespondersRestoreTheOuterOne) {
    ScriptedResponder outer;
    {
        // The inner responder takes over only for this block. Its destructor hands the service
        // back to the outer one, which is why responders have to end in the reverse order of their
        // creation.
        ScriptedResponder inner;
        Dialogs::MsgBox(QStringLiteral("inner"));
        EXPECT_EQ(inner.shown().size(), 1u);
    }
    Dialogs::MsgBox(QStringLiteral("outer"));
    // Exactly one entry shows two things: the outer responder received the second box, and it
    // never saw the one answered by the inner responder.
    ASSERT_EQ(outer.shown().size(), 1u);
    EXPECT_EQ(outer.shown()[0].text, QStringLiteral("outer"));
}

TEST(Dialogs, LogEnvironmentVariableWritesOneJsonLinePerBox) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("dialogs.jsonl"));
    // The variable applies to the whole test process, so it is set before the box is raised and
    // removed after the block to keep it out of later tests.
    qputenv("QUENLO_DIALOG_LOG", log.toUtf8());
    {
        ScriptedResponder responder;
        // Cancel differs from the default of OKCancel, which is OK, so the log can only show
        // Cancel if it records the answer actually given.
        responder.queueAnswer(MsgResult::Cancel);
        Dialogs::MsgBox(QStringLiteral("通信タイムアウト。"), MsgIcon::Exclamation,
                        MsgButtons::OKCancel);
    }
    qunsetenv("QUENLO_DIALOG_LOG");

    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_GE(lines.size(), 1);
    const QJsonObject o = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(o["text"].toString(), QStringLiteral("通信タイムアウト。"));
    EXPECT_EQ(o["icon"].toString(), QStringLiteral("exclamation"));
    EXPECT_EQ(o["buttons"].toString(), QStringLiteral("OKCancel"));
    EXPECT_EQ(o["answer"].toString(), QStringLiteral("Cancel"));
}

// A process answered through QUENLO_DIALOG_ANSWERS shows nothing, takes the answers in order
// (blank lines skipped, an answer the box has no button for gives its default button), falls
// back to default buttons and cancelled dialogs once they run out, and logs every box and
// dialog as one JSON line.
TEST(Dialogs, AProcessIsDrivenFromOutsideByAnswersAndLogFiles) {
    QTemporaryDir dir;
    const QString answers = dir.filePath(QStringLiteral("answers.txt"));
    const QString log = dir.filePath(QStringLiteral("dialogs.jsonl"));
    {
        QFile f(answers);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Taken in order, "no" answers the first box despite its lower case, and Retry the second.
        // The blank line is passed over and the first file goes to the open dialog. OK is no
        // button of the YesNo box, which therefore gives Yes. The second file and the colour serve
        // the save and colour dialogs, and nothing is left for the last two questions.
        f.write("no\nRetry\n\nfile:/data/run 1.wzs\nOK\nfile:/data/out.xlsx\ncolor:#12ab34\n");
    }
    QProcess process;
    // The child gets a copy of this process's environment with three entries set on top, so the
    // test's own variables stay untouched. It has to be handed over before start() to take effect.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the child create its QApplication without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUENLO_DIALOG_ANSWERS"), answers);
    env.insert(QStringLiteral("QUENLO_DIALOG_LOG"), log);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QUENLO_BINARY_DIR "/bin/dialog_script"), {});
    ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();
    ASSERT_TRUE(process.waitForFinished(60000)) << "a dialog waited for an operator";
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(process.exitCode(), 0);

    const QStringList printed = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
    // Boxes print the number of their result: 7 for No, 4 for Retry, 6 for Yes. The second 4 is
    // the default of RetryCancel after the answers ran out. Of the two empty strings at the end,
    // one is the cancelled open dialog and the other is what split leaves after the final newline.
    EXPECT_EQ(printed, QStringList({"7", "4", "/data/run 1.wzs", "6", "/data/out.xlsx", "#12ab34",
                                    "4", "", ""}));

    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QJsonObject> logged;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // Splitting leaves an empty piece after the last newline, which would otherwise be added
        // as an empty object and upset the count.
        if (!line.isEmpty())
            logged.append(QJsonDocument::fromJson(line).object());
    }
    // Whole objects are compared, so an extra or missing key in a log line fails as surely as a
    // wrong value. Messages carry an icon and buttons; the entries for dialogs built below have
    // neither.
    const auto message = [](const char *title, const QString &text, const char *icon,
                            const char *buttons, const char *answer) {
        return QJsonObject{{"kind", "message"}, {"title", title},     {"text", text},
                           {"icon", icon},      {"buttons", buttons}, {"answer", answer}};
    };
    const auto dialog = [](const char *kind, const char *title, const char *text,
                           const char *answer) {
        return QJsonObject{{"kind", kind}, {"title", title}, {"text", text}, {"answer", answer}};
    };
    // The colour dialog logs its starting colour as the text, and a cancelled dialog logs an empty
    // answer. The start folder passed to the first open dialog does not appear in the log.
    const QList<QJsonObject> expected = {
        message("Run", QStringLiteral("測定を開始しますか？\r\nStart the measurement?"), "question",
                "YesNoCancel", "No"),
        message("Quenlo", "Device not ready.", "exclamation", "AbortRetryIgnore", "Retry"),
        dialog("open", "Open settings", "Settings (*.wzs)", "/data/run 1.wzs"),
        message("Quenlo", "Overwrite?", "question", "YesNo", "Yes"),
        dialog("save", "Save results", "Workbook (*.xlsx)", "/data/out.xlsx"),
        dialog("color", "Quenlo", "#000000", "#12ab34"),
        message("Quenlo", "Done.", "information", "RetryCancel", "Retry"),
        dialog("open", "Open", "*.wzv", ""),
    };
    // The loop indexes both lists by the expected length, so the test must stop here if the
    // lengths differ.
    ASSERT_EQ(logged.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(logged[i], expected[i])
            << "line " << i + 1 << ": " << QJsonDocument(logged[i]).toJson().toStdString();
}
