// The step mode of the spreadsheet-instructed run: the rows the operator walks one at a time,
// the row counter, the mark sent to the mark device and written beside the result row, the
// return to the start coordinates, and the close that ends the run.
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace quenlo::comm {
class CommObject;
}
namespace quenlo::model {
struct PlanRecord;
}

namespace quenlo::measure {

// The step-mode run has failed; closing the step window then skips the end of the run.
extern bool StepFailed;

// Which of the step window's buttons the operator may press.
struct StepButtons {
    bool Top = false;
    bool Prev = false;
    bool Next = false;
    bool Now = false;
    bool Origin = false;
    bool Exit = false;
    bool Mark = false;
};

// What the send button's press came to.
enum class MarkOutcome {
    Sent,   // sent (and answered) and, with a result workbook, the row marked
    Failed, // the mark device refused or did not answer: the row is not marked
    Broken, // a run-time error: the window's buttons stay off until it is closed
};

// The values and actions behind the step window. The window shows them; tests drive them
// directly.
class MeasuringStep : public QObject {
    Q_OBJECT
public:
    MeasuringStep();
    ~MeasuringStep() override;

    // The load: row bookkeeping, the mark settings and device, the result sheet brought
    // forward. False (after its message, with StepFailed set) on a run-time error.
    bool Form_Load();

    // The buttons' states for the row last run.
    StepButtons SetButton() const;
    // "k/m 指示行", or "k/m Instruction rows" in English.
    QString DispCount() const;

    // The step buttons: each sets where the step goes and runs it.
    void CmdNext_Click();
    void CmdPrev_Click();
    void CmdTop_Click();
    void CmdNow_Click();
    // Runs one step; False when the row or its result could not be finished.
    bool MeasStep();

    // Every axis column back to its start coordinate; stops at the first axis that fails.
    void CmdOrigin_Click();
    // Sends the mark string to the mark device and marks the result row of the row last run.
    MarkOutcome CmdMark_Click();

    void CmbRead_Click(int index);
    void TxtMark_Validate(const QString &text);

    // The window closes while an action runs: in step mode the close is the only stop, so
    // the row under way ends and so does the write, read or move the action is in, at once.
    void abortAction();

    // Every way of closing the window ends here: the end of the run is asked for and, unless
    // the run failed, finished. Runs once; later calls do nothing.
    void Form_QueryUnload();
    bool unloaded() const { return unloaded_; }

    long CurSheetRow() const { return CurSheetRow_; }
    short StepDirection() const { return StepDirection_; }
    int MarkColumn() const { return MarkColumn_; }
    bool MarkEnabled() const { return MarkEnabled_; }
    long ResultRowNo() const { return ResultRowNo_; }
    long LastResultRow() const { return LastResultRow_; }
    // The result row sheet row `sheetRow` has been given; 0 for none yet.
    long RowResultMap(long sheetRow) const;
    const std::shared_ptr<comm::CommObject> &MarkIO() const { return MarkIO_; }

signals:
    // The counter's text changed (before a row runs, so the operator sees which one).
    void countChanged(const QString &text);

private:
    void writeMarkCell(const QString &text);
    bool sendMark(const model::PlanRecord &plan);

    long CurSheetRow_ = 1;
    short StepDirection_ = 1;
    int MarkColumn_ = 0;
    bool MarkEnabled_ = false;
    std::shared_ptr<comm::CommObject> MarkIO_;
    long ResultRowNo_ = 0;
    long LastResultRow_ = 1;
    std::vector<long> RowResultMap_; // by sheet row; entries 0 and 1 unused
    bool unloaded_ = false;
};

} // namespace quenlo::measure
