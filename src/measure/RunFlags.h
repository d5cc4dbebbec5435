// The flags every step of a program-instructed run shares, the preparation of an interface
// object for a step, the speeds sent to a controller before it moves, and the waits and
// device operations of a run through which STOP reaches the stages and the reads.
#pragma once

#include "model/TextTable.h"

#include <QString>

#include <functional>
#include <memory>

namespace quenlo::comm {
class CommObject;
}
namespace quenlo::stage {
class AxisCtlClass;
}

namespace quenlo::measure {

// True once the operator pressed STOP; START clears it.
extern bool Mes_Stop;
// Whether the run under way was stopped: STOP of a program-instructed run, or the abort of a
// spreadsheet-instructed one (the progress window's, the step window's close). Every wait,
// exchange, axis operation and loop of a run that starts after it sees it.
bool RunStopped();
// Whether the interface objects of the next steps show the communication time-out message.
extern bool Mes_TmMsg;

// Prepares Obj for one step of a run; false when there is no object.
bool SetIOFlag(const std::shared_ptr<comm::CommObject> &Obj);

// Sends the speeds of controller environment Env (device-list entry DevNo) to its axis
// objects; false when one of them refused.
bool SetCtlSpeed(int DevNo, int Env);

// The interface object of device-list entry DevNo by its interface kind and number, created
// in its table slot when the slot is empty; nullptr for an interface kind other than 1-3.
std::shared_ptr<comm::CommObject> DeviceCommObj(int DevNo);

// The axis object of controller environment Env (1-32), slot 0-5.
std::shared_ptr<stage::AxisCtlClass> RunAxis(int Env, int slot);

// Waits Seconds on the monotonic clock with the events flowing; False as soon as `stop` says
// so (RunWait: as soon as the run is stopped).
bool RunWaitUnless(double Seconds, const std::function<bool()> &stop);
bool RunWait(double Seconds);

// Runs op on an axis object so that STOP reaches it: STOP makes the object's wait stop the
// stage and end. An operation that would start after the run was stopped is not started and
// counts as done. A missing object fails.
bool AxisOp(const std::shared_ptr<stage::AxisCtlClass> &obj,
            const std::function<bool(stage::AxisCtlClass &)> &op);

// Reads one reply so that STOP ends a read that waits for data; once the run was stopped the
// read takes what the device has sent and does not wait for more.
bool RunRead(const std::shared_ptr<comm::CommObject> &obj, QString &buffer);
// Writes one command so that STOP ends a write that the device or the handshake holds back.
// A command and the read of its reply are one exchange: the caller holds a comm::Exchange
// around both, which a STOP in either gives up as a whole.
bool RunWrite(const std::shared_ptr<comm::CommObject> &obj, const QString &text);

// STOP's reach into the operation under way: the stage of the axis object in AxisOp is
// stopped, and the exchange of the write in RunWrite or the read in RunRead is stopped.
void StopActiveOperation();

// The message of a run in the program's language: the Japanese text, or English text id.
QString RunText(const QString &japanese, model::TextId id);
// The message box of a failed step: critical icon, OK.
void RunErrorMessage(const QString &japanese, model::TextId id);

// A spreadsheet-instructed run's message of a failed device: text, CR LF, and the name of
// device-list entry DevNo in brackets.
QString WithDeviceName(const QString &text, int DevNo);
// Its message of a failed controller: text 1030 and the controller's name.
QString ControllerErrorText(int DevNo);

} // namespace quenlo::measure
