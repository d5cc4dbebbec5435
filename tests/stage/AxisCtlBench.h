// A controller of any type code on a pseudo-terminal, registered as device 1 on serial port 1
// with the program's own tables, drivers and axis objects: what the axis tests drive.
#pragma once

#include "comm/StdCommModule.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "platform/serial/CommControl.h"
#include "simbench/SimControllerDevice.h"
#include "stage/AxisCtlClass.h"
#include "stage/StageObjects.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <ostream>

QT_BEGIN_NAMESPACE
// Readable command texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace quenlo::stage::testing {

class AxisBench {
public:
    static constexpr int kPort = 1;

    // ans: the answer mode of controller and program; the type code's default when empty.
    explicit AxisBench(int type, std::optional<bool> ans = {});
    ~AxisBench();

    simbench::SimController &sim() { return device_.controller(); }
    // The controller's line, for what it sends of its own (XOFF and XON).
    simbench::PtyDevice &line() { return device_; }
    AxisCtlClass &axis(int slot) { return *AxisCtlObj(1, slot); }
    std::shared_ptr<comm::RS232CClass> port() { return rs_; }
    model::EnvControllerClass &env() { return model::EnvController(); }

    // Rebinds the axis objects after a test changed the controller's settings.
    void rebind();
    // Every axis of the controller moves at once.
    void instant();
    // The commands the controller received, with repeated status polls counted once.
    QStringList log() const;
    // Waits (without events) until the controller has received `command`: a command that
    // expects no reply may still be on its way when the operation returns.
    bool received(const QString &command, int timeoutMs = 5000) const;
    void clearLog() { device_.controller().clearLog(); }
    // The context of the test's timers: a timer still pending when the bench goes never fires
    // into its freed axis objects.
    QObject *timers() { return &timers_; }
    // Sets the axis' stop request, as an operator's release, once the controller has received
    // `polls` status polls in a row after a command that is not one: the stage moves and the
    // operation waits on it, however slowly the machine runs.
    void stopAfterPolls(AxisCtlClass &axis, int polls = 1);

private:
    QObject timers_;
    simbench::SimControllerDevice device_;
    std::shared_ptr<platform::CommControl> control_;
    std::shared_ptr<comm::RS232CClass> rs_;
};

} // namespace quenlo::stage::testing
