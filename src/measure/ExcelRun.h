// The spreadsheet-instructed run: its frame (start, end, closing the workbooks), the
// continuous row loop, the execution of one instruction row, and the routines both run kinds
// use around their rows (device exchange, set-up before the first row, close after the last).
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace quenlo::comm {
class CommObject;
}
namespace quenlo::stage {
class AxisCtlClass;
}

namespace quenlo::measure {

// --- Run frame ---------------------------------------------------------------------------
// Entry of the run from START: confirms the text file, opens and checks the instruction
// workbook, prepares the result side, hides the main window and runs the plan's kind.
void StartMeas();
// Every way out of StartMeas after its first question ends here.
void EndMeas();
void CloseExcelFiles();

// --- Rows ----------------------------------------------------------------------------------
// The continuous run; False after a failure or an abort chosen in an error choice.
bool MeasMain();
// Executes the row held in RunState().AxisValues; False when the operator chose abort or a
// run-time error was reported.
bool DoMeas();

// --- Device exchange and run set-up ---------------------------------------------------------
// Prepares an interface object for the run: no time-out message of its own.
bool SetIOTmMsg(const std::shared_ptr<comm::CommObject> &Obj);
// Reads one measuring tool of instrument entry Env into Values (fields from index 0).
bool ReadMeasData(const std::shared_ptr<comm::CommObject> &Obj, short Env, QStringList &Values);
// Sends Text to control-device entry Env and checks its expected reply.
bool SendCtlStr(const std::shared_ptr<comm::CommObject> &Obj, short Env, const QString &Text);
bool BeforeMeasMain();
// Sends the plan controllers' speeds; false when one failed. A failure after the abort is a
// stop that did not reach its controller, and SetPlanSpeed has said so itself.
bool SetPlanSpeed();
bool GetAllPosition();
// Moves Axis to the coordinate Target, the distance from its current position taken in decimal.
bool MoveAxisTo(stage::AxisCtlClass &Axis, double Target);
// The start coordinate GetAllPosition took for plan column Column.
double StartCoordinate(int Column);
bool AfterMeasMain();

// --- Waits and operations of a row -------------------------------------------------------------
// Waits Seconds on the wall clock with the windows live. With StopOnAbort the wait ends early
// when the run's abort flag is set; False then.
bool ExcelRunWait(double Seconds, bool StopOnAbort);
// Handles the window messages that are waiting, without sleeping.
void ExcelRunEvents();

// --- Step mode -------------------------------------------------------------------------------
// The step mode's run: the operator walks the rows in the step window. False after a failure.
bool MeasMainStep();

} // namespace quenlo::measure
