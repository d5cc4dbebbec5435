// The progress window of the continuous spreadsheet-instructed run: the row counter, a
// progress bar, and the pause with its resume and abort.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quenlo::measure {

class FrmDuring : public QWidget {
public:
    // The loaded window, or nullptr when none is loaded.
    static FrmDuring *current();
    // Loads the window when needed (its load step then runs) and shows it modeless.
    static FrmDuring *Show();
    // Unloads the loaded window.
    static void Unload();

    ~FrmDuring() override;

    // The pause: returns when the operator resumes or aborts. A "STOP" cell calls it too.
    void CmdStop_Click();
    void CmdContinue_Click();
    void CmdExit_Click();

    void setRowText(const QString &text);
    bool pausing() const { return Pausing; }

    QLabel *LblRow = nullptr;
    QProgressBar *PBar1 = nullptr;
    QPushButton *CmdStop = nullptr;
    QPushButton *CmdContinue = nullptr;
    QPushButton *CmdExit = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    FrmDuring();
    void Form_Load();

    bool Pausing = false;
};

} // namespace quenlo::measure
