// The exchanges of a run with measuring instruments (a reading with dummy readings, retries
// and waits) and with control devices (a command and, when one is expected, its reply).
#pragma once

#include <QString>

#include <memory>

namespace quenlo::comm {
class CommObject;
}

namespace quenlo::measure {

// Takes one reading of instrument environment Env through Obj into its Red_Str. True when the
// last exchange succeeded, when the instrument has no command, or when STOP ended it.
bool DoKeisoku(const std::shared_ptr<comm::CommObject> &Obj, int Env);

// Sends control-device environment Env's command through Obj and, when a reply is expected,
// requires the reply to equal it. True also when there is no command, or when STOP ended
// the read.
bool DoSeigyo(const std::shared_ptr<comm::CommObject> &Obj, int Env);

// The exchange a program step does through Obj with environment Env when its device is an
// instrument (kind 2: a reading) or a control device (kind 3: its command). On a failed exchange
// the run shows the communication error and this gives false; other kinds have no exchange here and
// give true.
bool DoDeviceExchange(int Kind, const std::shared_ptr<comm::CommObject> &Obj, int Env);

// Shows the run's error for a failed exchange with a stage controller.
void ControllerCommError();

// A reply as a run keeps it: the text before the first delimiter when it holds one,
// otherwise the whole reply without its trailing CR and LF characters.
QString CutReply(const QString &reply, const QString &delimiter);

} // namespace quenlo::measure
