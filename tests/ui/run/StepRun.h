// A step-mode run on the simulated bench: an instruction workbook of five rows made by
// openpyxl, a result workbook on disk, the plan that maps the columns to the bench's devices,
// and a runner that starts the run as START does and hands the step window to a script once
// the operator could use it.
#pragma once

#include "RunBench.h"
#include "WorkbookReadBack.h"
#include "measure/ExcelRun.h"
#include "model/Plan.h"
#include "ui/run/FrmMeasuringStep.h"

#include <QApplication>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace quenlo::measure::testing {

using ui::run::FrmMeasuringStep;

// The main window as the step mode sees it, with the mark box it hands back.
class StepView : public RecordingView {
public:
    void setTxtMark(const QString &text) override { txtMark = text; }
    QString txtMark = QStringLiteral("(untouched)");
};

// Instruction rows: X (StageA axis 1), Y (StageB axis 1), the shutter's command, the
// measuring column.
struct InstRow {
    const char *x;
    const char *y;
    const char *shutter;
    const char *measure;
};

class StepRun {
public:
    // The five rows most tests walk.
    static std::vector<InstRow> fiveRows();

    explicit StepRun(const std::vector<InstRow> &rows = fiveRows());
    ~StepRun();

    // Starts the run as START does in step mode and calls `script` with the step window once
    // its buttons are live. The window is closed after the script if the script left it
    // open. True when the script ran.
    bool run(const std::function<void(FrmMeasuringStep &)> &script);

    // The result workbook as openpyxl reads it after the run: "Sheet!A1" -> value text.
    QMap<QString, QString> result() const;
    // One result row as "X|Y|Shutter|Data1|Mark".
    QString resultRow(int row) const;

    // The stage position of a column (0 X on StageA, 1 Y on StageB), in pulses.
    double at(int column);

    QString instPath() const { return dir_.filePath(QStringLiteral("Inst.xlsx")); }
    QString resultPath() const { return dir_.filePath(QStringLiteral("Result.xlsx")); }

    RunBench bench;
    StepView view;

private:
    QTemporaryDir dir_;
    mutable QMap<QString, QString> cells_;
    mutable bool read_ = false;
};

// Presses a button as the operator would; the test fails when it is not usable.
void press(QPushButton *button);

// The enabled buttons of the window as a word: T(op) P(rev) N(ext) C(urrent) R(eturn)
// M(ark) E(xit), "-" for a disabled one.
QString buttonWord(const FrmMeasuringStep &form);

} // namespace quenlo::measure::testing
