// The progress window of the continuous spreadsheet-instructed run: the row counter, a
// progress bar, and the buttons that pause the run, resume it and abort it.
#pragma once

#include "measure/RunViews.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quenlo::ui::run {

class FrmDuring : public QWidget, public measure::ProgressView {
public:
    // The loaded window, or nullptr when none is loaded.
    static FrmDuring *current();
    // Loads the window when needed (its load step then runs) and shows it modeless.
    static FrmDuring *Show();
    // Unloads the loaded window.
    static void Unload();

    ~FrmDuring() override;

    // The pause: returns when the operator resumes or aborts.
    void CmdStop_Click();
    void CmdContinue_Click();
    void CmdExit_Click();

    void setRowText(const QString &text) override;
    void setRowCount(long count) override;
    void setStopEnabled(bool enabled) override;
    void showPause(bool paused) override;
    void showAgain() override;
    void closeForMessage() override;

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
};

} // namespace quenlo::ui::run
