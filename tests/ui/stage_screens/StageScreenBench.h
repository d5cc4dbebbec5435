// A stage controller of any type code on a pseudo-terminal, registered as device 1 on serial
// port 1 with an open port, and the per-axis screen opened for it the way the Stage button
// opens it. Message boxes answer by script.
#pragma once

#include "comm/StdCommModule.h"
#include "model/EnvControllerClass.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/serial/CommControl.h"
#include "simbench/SimControllerDevice.h"
#include "ui/stage_screens/AxisCtlForm.h"
#include "ui/stage_screens/GraphicAxisCtlForm.h"

#include <QImage>

#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace quenlo::ui::testing {

// Processes events until `done` holds; false after timeoutMs.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000);

// Runs `action` from the event loop after delayMs, while the test is inside a handler.
void later(int delayMs, std::function<void()> action);

// A case's description as a test name: what is not a letter or a digit becomes "_".
std::string testName(const char *what);

// The boxes of a stop that a silent controller never answered on a stage screen:
// "Communication timeout", then the operation's "Relative travel error.".
QStringList silentStopBoxes();

class StageScreenBench {
public:
    static constexpr int kPort = 1;

    // ans: the answer mode of controller and program; the type code's default when empty.
    explicit StageScreenBench(int type, std::optional<bool> ans = {});
    ~StageScreenBench();

    simbench::SimController &sim() { return device_.controller(); }
    // The controller's line, for what it sends of its own (XOFF and XON).
    simbench::PtyDevice &line() { return device_; }
    model::EnvControllerClass &env() { return model::EnvController(); }
    std::shared_ptr<comm::RS232CClass> port() { return rs_; }
    platform::ScriptedResponder &responder() { return responder_; }

    // Opens the screen through the same call as the Stage button.
    AxisCtlForm *open();
    AxisCtlForm *form() { return form_; }
    // Closes the screen and lets it be destroyed.
    void closeForm();
    // Every axis of the controller moves at once.
    void instant();
    // The range-form speed strings a TARN/VELL-C1 holds once set up for the DWEL-J5 protocol.
    void useRangeSpeeds();

    // The controller holds the line with XOFF: what the port writes now cannot leave. False
    // when the XOFF did not arrive. freeLine() lets the held bytes go.
    bool holdLine();
    void freeLine();
    simbench::SimControllerDevice &device() { return device_; }

    // The commands the controller received, status polls left out.
    QStringList commands() const;
    void clearLog() { device_.controller().clearLog(); }
    // The texts of the message boxes shown so far.
    QStringList messages() const;

private:
    platform::ScriptedResponder responder_;
    simbench::SimControllerDevice device_;
    std::shared_ptr<platform::CommControl> control_;
    std::shared_ptr<comm::RS232CClass> rs_;
    QPointer<AxisCtlForm> form_;
};

// The controller of StageScreenBench with the graphic screen chosen for it and the given
// controller axes on screen axes X, Y and Z.
class GraphicBench {
public:
    GraphicBench(int type, std::array<short, 3> axes, std::optional<bool> ans = {});
    ~GraphicBench() { close(); }

    GraphicAxisCtlForm *open();
    void close();
    // The pixel of the XY picture at world (x, y).
    QPoint pixelOf(double x, double y) const;
    // The picture as a fresh redraw shows it: the current position only.
    QImage freshImage() const;

    StageScreenBench bench;
    QPointer<GraphicAxisCtlForm> form;
};

} // namespace quenlo::ui::testing
