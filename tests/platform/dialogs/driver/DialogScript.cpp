// A small program that asks the dialog service a fixed row of questions and prints each answer
// on a line of its own: what a script drives through QUENLO_DIALOG_ANSWERS and
// QUENLO_DIALOG_LOG, as it would drive the whole program.
#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QTextStream>

using namespace quenlo::platform;

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const auto box = [&](const QString &text, MsgIcon icon, MsgButtons buttons,
                         const QString &title = {}) {
        out << static_cast<int>(Dialogs::MsgBox(text, icon, buttons, title)) << '\n';
    };
    box(QStringLiteral("測定を開始しますか？\r\nStart the measurement?"), MsgIcon::Question,
        MsgButtons::YesNoCancel, QStringLiteral("Run"));
    box(QStringLiteral("Device not ready."), MsgIcon::Exclamation, MsgButtons::AbortRetryIgnore);
    out << Dialogs::GetOpenFileName(QStringLiteral("Open settings"), QStringLiteral("/tmp"),
                                    QStringLiteral("Settings (*.wzs)"))
        << '\n';
    box(QStringLiteral("Overwrite?"), MsgIcon::Question, MsgButtons::YesNo);
    out << Dialogs::GetSaveFileName(QStringLiteral("Save results"), {},
                                    QStringLiteral("Workbook (*.xlsx)"))
        << '\n';
    const std::optional<QColor> color = Dialogs::GetColor(QColor(0, 0, 0));
    out << (color ? color->name() : QStringLiteral("cancelled")) << '\n';
    // The answers have run out from here on.
    box(QStringLiteral("Done."), MsgIcon::Information, MsgButtons::RetryCancel);
    out << Dialogs::GetOpenFileName(QStringLiteral("Open"), {}, QStringLiteral("*.wzv")) << '\n';
    return 0;
}
