// The message service: scripted answers, default buttons, and the outside log.
#include "platform/dialogs/Dialogs.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quenlo::platform;

TEST(Dialogs, ResponderRecordsEveryBoxAndAnswersInOrder) {
    ScriptedResponder responder;
    responder.queueAnswer(MsgResult::No);
    responder.queueFile(QStringLiteral("/tmp/x.wzs"));

    EXPECT_EQ(Dialogs::MsgBox(QStringLiteral("終了しますか？"), MsgIcon::Question, MsgButtons::YesNo),
              MsgResult::No);
    EXPECT_EQ(Dialogs::GetSaveFileName(QStringLiteral("Save"), {}, QStringLiteral("*.wzs")),
              QStringLiteral("/tmp/x.wzs"));

    ASSERT_EQ(responder.shown().size(), 2u);
    const ShownDialog &box = responder.shown()[0];
    EXPECT_EQ(box.text, QStringLiteral("終了しますか？"));
    EXPECT_EQ(box.title, Dialogs::appTitle());
    EXPECT_EQ(box.icon, MsgIcon::Question);
    EXPECT_EQ(box.buttons, MsgButtons::YesNo);
    EXPECT_EQ(responder.messages().size(), 1u);
}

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
    ScriptedResponder responder;
    for (const Case &c : cases)
        EXPECT_EQ(Dialogs::MsgBox(QStringLiteral("?"), MsgIcon::Question, c.buttons), c.expected);
    EXPECT_TRUE(Dialogs::GetOpenFileName(QStringLiteral("Open"), {}, {}).isEmpty());
    EXPECT_FALSE(Dialogs::GetColor(Qt::red).has_value());
}

TEST(Dialogs, TextIsKeptExactlyWithLineBreaks) {
    ScriptedResponder responder;
    const QString text = QStringLiteral("設定ファイルの保存でエラーが発生しました。\r\n\r\n(Save 9 x)");
    Dialogs::MsgBox(text, MsgIcon::Critical);
    EXPECT_EQ(responder.messages().at(0).text, text);
}

TEST(Dialogs, NestedRespondersRestoreTheOuterOne) {
    ScriptedResponder outer;
    {
        ScriptedResponder inner;
        Dialogs::MsgBox(QStringLiteral("inner"));
        EXPECT_EQ(inner.shown().size(), 1u);
    }
    Dialogs::MsgBox(QStringLiteral("outer"));
    ASSERT_EQ(outer.shown().size(), 1u);
    EXPECT_EQ(outer.shown()[0].text, QStringLiteral("outer"));
}

TEST(Dialogs, LogEnvironmentVariableWritesOneJsonLinePerBox) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("dialogs.jsonl"));
    qputenv("QUENLO_DIALOG_LOG", log.toUtf8());
    {
        ScriptedResponder responder;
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
