// A whole bench for program-instructed runs: two stage controllers of different dialects,
// a measuring instrument and a control device, each simulated on its own pseudo-terminal and
// registered with the program's tables, drivers, axis objects and interface objects.
#pragma once

#include "comm/StdCommModule.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/serial/CommControl.h"
#include "simbench/SimControllerDevice.h"
#include "simbench/SimInstrument.h"
#include "support/HeldLine.h"
#include "view/MainView.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <utility>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace quenlo::measure::testing {

// The main window as a run sees it.
class RecordingView : public view::MainView {
public:
    void setLabelMesCnt(const QString &caption) override { labels << caption; }
    void setTextFile(const QString &path) override { textFile = path; }
    void hideMain() override { ++hidden; }
    void showMain() override { ++shown; }
    void clearFGridT() override { ++gridCleared; }

    QStringList labels;
    int gridCleared = 0;
    int hidden = 0;
    int shown = 0;
    QString textFile;
};

// Device-list entries of the bench.
enum Device : int {
    kStageA = 1,  // type 24 (full dialect, answers "OK"), environment 1, serial port 1
    kStageB = 2,  // type 2 (basic dialect, silent) unless a test asks for another, env 2, port 2
    kDmm = 3,     // measuring instrument, environment 1, serial port 3
    kShutter = 4, // control device, environment 1, serial port 4
    kMeter = 5,   // second measuring instrument, environment 2, serial port 5 (addMeter)
    kStageC = 6,  // type 6 (full dialect, two axes), environment 3, serial port 6 (addStageC)
    kStageD = 7,  // type 24, environment 4, serial port 7 (addStageD)
};

using quenlo::testing::holdLineWithXoff;
// Runs operation and does what a run's STOP does once the line holds back what the port wrote:
// the milliseconds from the STOP to the operation's end, -1 when no STOP came.
qint64 stopOnceHeld(platform::CommControl &control, const std::function<void()> &operation);

class RunBench {
public:
    explicit RunBench(int stageBType = 2);
    ~RunBench();
    RunBench(const RunBench &) = delete;
    RunBench &operator=(const RunBench &) = delete;

    simbench::SimController &stage(int device); // kStageA, kStageB, kStageC or kStageD
    // The line of controller `device`, for what the controller sends of its own (an XOFF).
    simbench::PtyDevice &stageLine(int device);
    // The device of controller `device` on its pseudo-terminal.
    simbench::SimControllerDevice &stageDevice(int device) const;
    simbench::SimInstrument &dmm() { return dmm_; }
    simbench::SimInstrument &shutter() { return shutter_; }
    // Registers the second measuring instrument (command "MEAS?") and opens its port.
    simbench::SimInstrument &addMeter();
    simbench::SimInstrument &meter() { return meter_; }
    // Registers a third controller, with its driver and axis objects, and opens its port.
    simbench::SimController &addStageC();
    // Registers a fourth controller the same way.
    simbench::SimController &addStageD();
    std::shared_ptr<comm::RS232CClass> port(int device);

    // Entries of execution position p: device and wait (0.1 s).
    void position(int p, std::initializer_list<std::pair<int, int>> entries);
    // The controller step table.
    void stepTable(std::initializer_list<int> devices);
    // Axis `axis` of controller environment env steps by pitch over dist.
    void grid(int env, int axis, double pitch, double dist);

    // The axis objects take the controllers' axis settings afresh (after a unit change).
    void rebindAxes();

    // The commands controller `device` received, without status polls and speed commands.
    QStringList moves(int device) const;
    // A controller's reported position of one axis, in pulses.
    double at(int device, int axis) { return stage(device).position(axis); }

    // The result file of the run (text output) and its bytes with dates and times masked.
    QString outputPath() const { return dir_.filePath(QStringLiteral("result.txt")); }
    QByteArray maskedOutput() const;
    // Bytes of an expected file of tests/fixtures/measure.
    static QByteArray fixture(const QString &name);

    RecordingView view;
    platform::ScriptedResponder responder;

private:
    std::shared_ptr<comm::RS232CClass> openPort(int port, int timeOut);
    simbench::SimController &addStage(std::unique_ptr<simbench::SimControllerDevice> &added,
                                      int device, short type, const QString &name, short env);

    simbench::SimControllerDevice stageA_;
    simbench::SimControllerDevice stageB_;
    simbench::SimInstrument dmm_;
    simbench::SimInstrument shutter_;
    simbench::SimInstrument meter_;
    bool meterAdded_ = false;
    std::unique_ptr<simbench::SimControllerDevice> stageC_;
    std::unique_ptr<simbench::SimControllerDevice> stageD_;
    std::array<std::shared_ptr<platform::CommControl>, 7> controls_;
    QTemporaryDir dir_;
};

} // namespace quenlo::measure::testing
