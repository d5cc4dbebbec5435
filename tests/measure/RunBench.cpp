// The simulated bench of the run tests, registered with the program's own tables.
#include "RunBench.h"

#include "measure/ExcelAutomation.h"
#include "measure/ProgramOutput.h"
#include "measure/RunFlags.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"
#include "model/ExeProc.h"
#include "model/RunSettings.h"
#include "model/TextTable.h"
#include "model/Units.h"
#include "simbench/PtyDevice.h"
#include "stage/DriverTable.h"
#include "stage/StageObjects.h"
#include "support/When.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace quenlo::measure::testing {

namespace {

// Kind 1 is a stage controller, 2 a measuring instrument and 3 a control device. Each kind has its
// own environment table, so env 1 of StageA, of the DMM and of the Shutter are three different
// records.
void registerDevice(int n, short kind, short type, const QString &name, short port, short env) {
    model::DevListClass &list = model::DeviceList();
    list.setEnable(n, true);
    list.setDev_kind(n, kind);
    list.setDev_Vell(n, type);
    list.setDev_Name(n, name);
    list.setDev_IF(n, 1);
    list.setDev_No(n, port);
    list.setDev_Env(n, env);
    list.setDev_State(n, 1);
}

void registerController(int n, short type, const QString &name, short port, short env) {
    registerDevice(n, 1, type, name, port, env);
    model::EnvControllerClass &e = model::EnvController();
    e.Set_Data(env, type);
    e.setEnable(env, true);
    e.setCmdTimeOut(env, 5);
    e.setStopTimeOut(env, 5);
    // Two axes in use, X and Y, one point each until a test gives them a grid.
    for (int a = 1; a <= 4; ++a) {
        // Axes 3 and 4 are set as well, to not connected, so the environment's four axes are all
        // in a known state.
        e.setConnect(env, a, a <= 2);
        e.setPitch(env, a, 0);
        e.setDist(env, a, 0);
        e.setExePoint(env, a, 0);
    }
    e.setAxisName(env, 1, QStringLiteral("X"));
    e.setAxisName(env, 2, QStringLiteral("Y"));
    // The answer mode is not chosen here: the driver takes what the environment record holds. The
    // simulated controller must be given the same value after this call, or the two sides would
    // disagree on whether commands are answered.
    stage::createControllerDriver(env, type, e.AnsMode(env));
}

} // namespace

// The tables, flags and interface objects are shared by the whole program, so they are reset
// before anything is registered. Then the simulators take their port numbers, the devices are
// registered, the ports are opened and the axis objects made last.
RunBench::RunBench(int stageBType) : stageA_(24), stageB_(stageBType) {
    stage::ClearDeviceObjects();
    model::DeviceList().Class_Initialize();
    model::EnvController().Class_Initialize();
    model::EnvKeisoku().Class_Initialize();
    model::EnvSeigyo().Class_Initialize();
    model::ResetRunSettings();
    model::setJapaneseMode(false);
    view::setMainView(&view);
    Mes_Stop = false;
    Mes_TmMsg = false;

    // The simulators must be attached before openPort, which opens a port by its number and needs
    // a device behind it.
    stageA_.attachAsComPort(1);
    stageB_.attachAsComPort(2);
    dmm_.attachAsComPort(3);
    shutter_.attachAsComPort(4);

    registerController(kStageA, 24, QStringLiteral("StageA"), 1, 1);
    registerController(kStageB, static_cast<short>(stageBType), QStringLiteral("StageB"), 2, 2);
    stageA_.controller().setAnswerMode(model::EnvController().AnsMode(1));
    stageB_.controller().setAnswerMode(model::EnvController().AnsMode(2));

    registerDevice(kDmm, 2, 0, QStringLiteral("DMM"), 3, 1);
    model::EnvKeisokuClass &k = model::EnvKeisoku();
    k.Set_Data(1);
    k.setEnable(1, true);
    k.setWrt_Str(1, QStringLiteral("READ?"));
    dmm_.on("READ?", simbench::Response::answer("12.5"));

    registerDevice(kShutter, 3, 0, QStringLiteral("Shutter"), 4, 1);
    model::EnvSeigyoClass &s = model::EnvSeigyo();
    s.Set_Data(1);
    s.setEnable(1, true);
    s.setWrt_Str(1, QStringLiteral("OPEN"));

    openPort(1, 2);
    openPort(2, 2);
    openPort(3, 1);
    openPort(4, 1);
    stage::CreateAxisCtlObjects(kStageA);
    stage::CreateAxisCtlObjects(kStageB);

    // The run writes text into the bench's own temporary folder, where maskedOutput reads it back.
    model::RunSettings &set = model::RunSet();
    set.OutputFormat = 1;
    set.OutputFile = outputPath();
}

RunBench::~RunBench() {
    // The result file lies in dir_, which is removed with the members after this body, so the
    // output is closed first.
    CloseOutput();
    // No spreadsheet application outlives the test, whatever it left open.
    while (auto app = platform::spreadsheet::SpreadsheetApp::GetObject()) {
        app->setDisplayAlerts(false);
        app->Quit();
    }
    ReleaseExcel();
    // The view is a member of this bench; the program must not keep a pointer to it once the bench
    // is gone.
    view::setMainView(nullptr);
    Mes_Stop = false;
    for (int p = 1; p <= 7; ++p) {
        // Ports 1 to 4 belong to each bench, while 5, 6 and 7 exist only after addMeter, addStageC
        // and addStageD.
        if ((p == 5 && !meterAdded_) || (p == 6 && !stageC_) || (p == 7 && !stageD_))
            continue;
        comm::RSobj(p)->WZIOClose();
        // The interface object outlives the bench and would keep the control alive through its
        // shared pointer.
        comm::RSobj(p)->setRSCommOBJ(nullptr);
        simbench::PtyDevice::detachComPort(p);
    }
    stage::ClearDeviceObjects();
    model::ResetRunSettings();
    model::setJapaneseMode(false);
}

// Ports run from 1 to 7, the size of controls_, which is indexed by port - 1. The interface object
// gets its port number, control and time-out before it is opened. A failed open is recorded and
// the setup goes on, since a fatal assertion can't be used in a function that returns a value.
std::shared_ptr<comm::RS232CClass> RunBench::openPort(int port, int timeOut) {
    auto control = std::make_shared<platform::CommControl>();
    control->setCommPort(port);
    controls_[port - 1] = control;
    auto rs = comm::RSobj(port);
    rs->Class_Initialize();
    rs->setComPort(port);
    rs->setRSCommOBJ(control);
    rs->setTimeOut(timeOut);
    rs->setIO_TmMsg(false);
    EXPECT_TRUE(rs->WZIOOpen()) << "serial port " << port;
    return rs;
}

simbench::SimInstrument &RunBench::addMeter() {
    // A second call changes nothing and returns the same instrument. The flag also tells the
    // destructor to close port 5. No answer to "MEAS?" is set here; a test gives its own.
    if (meterAdded_)
        return meter_;
    meterAdded_ = true;
    meter_.attachAsComPort(5);
    registerDevice(kMeter, 2, 0, QStringLiteral("Meter"), 5, 2);
    model::EnvKeisokuClass &k = model::EnvKeisoku();
    k.Set_Data(2);
    k.setEnable(2, true);
    k.setWrt_Str(2, QStringLiteral("MEAS?"));
    openPort(5, 1);
    return meter_;
}

simbench::SimController &RunBench::addStageC() {
    return addStage(stageC_, kStageC, 6, QStringLiteral("StageC"), 3);
}

simbench::SimController &RunBench::addStageD() {
    return addStage(stageD_, kStageD, 24, QStringLiteral("StageD"), 4);
}

// The device-list entry is also the serial port's number.
simbench::SimController &RunBench::addStage(std::unique_ptr<simbench::SimControllerDevice> &added,
                                            int device, short type, const QString &name,
                                            short env) {
    // The pointer doubles as the mark that the controller was added, which the destructor and
    // rebindAxes check too. The steps inside keep the constructor's order: attach, register, match
    // the answer mode, open the port, make the axis objects.
    if (!added) {
        added = std::make_unique<simbench::SimControllerDevice>(type);
        added->attachAsComPort(device);
        registerController(device, type, name, static_cast<short>(device), env);
        added->controller().setAnswerMode(model::EnvController().AnsMode(env));
        openPort(device, 2);
        stage::CreateAxisCtlObjects(device);
    }
    return added->controller();
}

// A device that is neither StageA nor an added StageC or StageD comes out as StageB, so call
// addStageC or addStageD before asking for theirs. The cast lets const methods such as moves share
// this lookup.
simbench::SimControllerDevice &RunBench::stageDevice(int device) const {
    if (device == kStageC && stageC_)
        return *stageC_;
    if (device == kStageD && stageD_)
        return *stageD_;
    return const_cast<simbench::SimControllerDevice &>(device == kStageA ? stageA_ : stageB_);
}

simbench::SimController &RunBench::stage(int device) {
    return stageDevice(device).controller();
}

simbench::PtyDevice &RunBench::stageLine(int device) {
    return stageDevice(device);
}

std::shared_ptr<comm::RS232CClass> RunBench::port(int device) {
    return comm::RSobj(model::DeviceList().Dev_No(device));
}

// Replaces the position's earlier entries. The count is raised before each write because the
// entries start at 1: {{1, 0}, {3, 5}} leaves a count of 2, with device 3 and wait 5 in entry 2.
void RunBench::position(int p, std::initializer_list<std::pair<int, int>> entries) {
    model::ExePosition &pos = model::ExeProc(p);
    pos.Exe_Cnt = 0;
    for (const auto &[device, wait] : entries) {
        ++pos.Exe_Cnt;
        pos.Exe_Tbl(pos.Exe_Cnt) = static_cast<short>(device);
        pos.Exe_Wait(pos.Exe_Cnt) = static_cast<short>(wait);
    }
}

// Vell_Cnt hands out a reference to the program's counter, which is raised first because the table
// starts at 1. An empty list leaves an empty table.
void RunBench::stepTable(std::initializer_list<int> devices) {
    model::Vell_Cnt() = 0;
    for (int device : devices) {
        ++model::Vell_Cnt();
        model::Vell_Tbl(model::Vell_Cnt()) = static_cast<short>(device);
        model::Vell_Stat(model::Vell_Cnt()) = 0;
    }
}

void RunBench::grid(int env, int axis, double pitch, double dist) {
    model::EnvControllerClass &e = model::EnvController();
    e.setPitch(env, axis, pitch);
    e.setDist(env, axis, dist);
    // The point count is worked out from dist and pitch along with them; registerController left
    // it at 0.
    e.setExePoint(env, axis, model::ExePointCount(dist, pitch));
}

void RunBench::rebindAxes() {
    stage::CreateAxisCtlObjects(kStageA);
    stage::CreateAxisCtlObjects(kStageB);
    if (stageC_)
        stage::CreateAxisCtlObjects(kStageC);
    if (stageD_)
        stage::CreateAxisCtlObjects(kStageD);
}

QStringList RunBench::moves(int device) const {
    // The pattern is anchored at both ends, so a command is dropped only when the whole of it is a
    // poll or it begins with "D:". The rest stay in the order received.
    static const QRegularExpression ignored(QStringLiteral(R"(^(Q:|[12]Q|Q[12]|D:.*)$)"));
    const simbench::SimController &sim = stageDevice(device).controller();
    QStringList out;
    for (const QString &command : sim.commandLog())
        if (!ignored.match(command).hasMatch())
            out << command;
    return out;
}

QByteArray RunBench::maskedOutput() const {
    QFile file(outputPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // The time is optional, so "2026/12/16 9:05:30" and "2026/12/16" each become one mark. A time
    // without a date in front of it is left as it is.
    static const QRegularExpression moment(
        QStringLiteral(R"(\d{4}/\d{2}/\d{2}( \d{1,2}:\d{2}:\d{2})?)"));
    // The dates are ASCII, so masking them on the Latin-1 view keeps every other byte.
    QString latin = QString::fromLatin1(bytes);
    latin.replace(moment, QStringLiteral("<DATE>"));
    return latin.toLatin1();
}

QByteArray RunBench::fixture(const QString &name) {
    QFile file(QStringLiteral(QUENLO_FIXTURES "/measure/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

qint64 stopOnceHeld(platform::CommControl &control, const std::function<void()> &operation) {
    QElapsedTimer sinceStop;
    // Bytes waiting in the output buffer show that the line is holding back what the port wrote.
    // The watcher has to be in place before operation starts, because operation returns only when
    // it has ended.
    quenlo::testing::When stop([&] { return control.OutBufferCount() > 0; },
                               [&] {
                                   sinceStop.start();
                                   // The flag is set before the active operation is stopped, so
                                   // code that goes on after the interrupted wait already sees the
                                   // STOP.
                                   Mes_Stop = true;
                                   StopActiveOperation();
                               });
    operation();
    // Cleared here so that the STOP does not reach what the test runs next.
    Mes_Stop = false;
    return sinceStop.isValid() ? sinceStop.elapsed() : -1;
}

} // namespace quenlo::measure::testing
