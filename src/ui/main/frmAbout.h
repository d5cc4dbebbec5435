// The about box: title, version, a description, the systems, the language edition, a note
// when the USB library is not connected, and an OK label that closes it.
#pragma once

#include <QDialog>

#include <array>

class QFrame;
class QLabel;

namespace quenlo::ui {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    QLabel *picIcon = nullptr;
    std::array<QLabel *, 2> lblTitle{};
    QLabel *lblVersion = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *LabelUSB = nullptr;
    QLabel *Label1 = nullptr; // "OK": closes the box
    std::array<QFrame *, 2> Line1{};

    // The description sentence as the box stores it, ending in CR LF.
    static QString DescriptionText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace quenlo::ui
