// The controller and screen the stage-screen tests drive.
#include "StageScreenBench.h"

#include "model/TextTable.h"

#include "model/DevListClass.h"
#include "model/ExeProc.h"
#include "model/GraphicAxisCtlClass.h"
#include "platform/events/PumpEvents.h"
#include "stage/DriverTable.h"
#include "stage/StageObjects.h"
#include "support/HeldLine.h"
#include "ui/stage_screens/PlanePicture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

namespace quenlo::ui::testing {

// Sets up a simulated controller and the program's own records of it, so that tests can work real
// screens over a real port. The constructor resets the shared device and controller settings,
// attaches the simulator as a serial port, fills in device 1, creates its driver and opens the
// port; the destructor undoes this, screen first. GraphicBench adds the graphic screen's settings
// on top. Waiting is done by pumping events, which lets timers, replies and clicks arrive while a
// test is blocked.
bool waitUntil(const std::function<bool()> &done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        platform::pumpEvents(5);
    }
    return true;
}

void later(int delayMs, std::function<void()> action) {
    // The action runs only once events are processed, possibly after the calling test has gone on,
    // so anything it captures by reference must still be alive then.
    QTimer::singleShot(delayMs, qApp, std::move(action));
}

std::string testName(const char *what) {
    QString name = QString::fromLatin1(what);
    // Test names may hold only letters, digits and underscores. Each other character becomes its
    // own underscore: "S/F/R form" turns into "S_F_R_form".
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
    return name.toStdString();
}

StageScreenBench::StageScreenBench(int type, std::optional<bool> ans) : device_(type) {
    // These objects are shared by the whole process, so whatever an earlier test left must go
    // before device 1 is described anew.
    stage::ClearDeviceObjects();
    model::DeviceList().Class_Initialize();
    model::EnvController().Class_Initialize();
    device_.attachAsComPort(kPort);

    model::DevListClass &list = model::DeviceList();
    list.setEnable(1, true);
    list.setDev_kind(1, 1);
    list.setDev_Vell(1, static_cast<short>(type));
    list.setDev_IF(1, 1);
    list.setDev_No(1, kPort);
    list.setDev_Env(1, 1);
    list.setDev_State(1, 1);

    model::EnvControllerClass &e = env();
    e.Set_Data(1, static_cast<short>(type));
    e.setEnable(1, true);
    if (ans)
        e.setAnsMode(1, *ans);
    // Read back after the optional override, so simulator, settings and the driver created below
    // agree on one answer mode.
    sim().setAnswerMode(e.AnsMode(1));
    e.setCmdTimeOut(1, 5);
    e.setStopTimeOut(1, 5);
    stage::createControllerDriver(1, type, e.AnsMode(1));

    control_ = std::make_shared<platform::CommControl>();
    control_->setCommPort(kPort);
    rs_ = comm::RSobj(kPort);
    rs_->Class_Initialize();
    rs_->setComPort(kPort);
    rs_->setRSCommOBJ(control_);
    rs_->setTimeOut(2);
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed open
    // is reported but the test goes on.
    EXPECT_TRUE(rs_->WZIOOpen());
}

StageScreenBench::~StageScreenBench() {
    // The screen goes first, while its port is still open and the driver objects still exist.
    closeForm();
    rs_->WZIOClose();
    rs_->setRSCommOBJ(nullptr);
    simbench::PtyDevice::detachComPort(kPort);
    stage::ClearDeviceObjects();
    model::StageFormOpen(1) = false;
}

AxisCtlForm *StageScreenBench::open() {
    form_ = AxisCtlForm::Open(1);
    return form_;
}

void StageScreenBench::closeForm() {
    if (form_)
        form_->close();
    // Carries out pending deferred deletions now, without waiting for an event loop, so a closed
    // screen is really gone before the next step.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void StageScreenBench::instant() {
    for (int a = 1; a <= simbench::SimController::kMaxAxes; ++a)
        sim().setSpeed(a, 0);
}

void StageScreenBench::useRangeSpeeds() {
    // The four setters hold levels 0 to 3, so level 1 is the string given to setSpeed2. Each
    // string carries two S/F/R groups behind its leading digit.
    env().setSpeed1(1, 0, QStringLiteral("1S50F100R10S50F100R10"));
    env().setSpeed2(1, 0, QStringLiteral("2S200F500R50S200F500R50"));
    env().setSpeed3(1, 0, QStringLiteral("2S1000F2500R100S1000F2500R100"));
    env().setSpeed4(1, 0, QStringLiteral("2S1000F10000R150S1000F10000R150"));
}

bool StageScreenBench::holdLine() {
    return quenlo::testing::holdLineWithXoff(device_, *control_);
}

void StageScreenBench::freeLine() {
    constexpr char kXon = 0x11;
    device_.send(QByteArray(1, kXon));
}

QStringList StageScreenBench::commands() const {
    // Anchored at both ends, so only the bare polls Q:, Q1, Q2, 1Q and 2Q are dropped; a longer
    // command that starts the same way stays in the list.
    static const QRegularExpression status(QStringLiteral(R"(^(Q:|Q[12]|[12]Q)$)"));
    QStringList out;
    for (const QString &c : device_.controller().commandLog())
        if (!status.match(c).hasMatch())
            out << c;
    return out;
}

QStringList silentStopBoxes() {
    return {model::TextTableAt(1105), model::TextTableAt(1019)};
}

QStringList StageScreenBench::messages() const {
    return responder_.messageTexts();
}

GraphicBench::GraphicBench(int type, std::array<short, 3> axes, std::optional<bool> ans)
    : bench(type, ans) {
    // The bench member is already built here, so the reset of the controller settings cannot undo
    // what follows.
    model::GraphicAxisCtlClass &g = model::GraphicAxisCtl();
    g.Class_Initialize();
    g.setEnable(1, true);
    g.setAxisCtlType(1, true);
    for (int i = 0; i < 3; ++i)
        g.setAxis(1, i, axes[i]);
}

GraphicAxisCtlForm *GraphicBench::open() {
    form = GraphicAxisCtlForm::Open(1);
    return form;
}

void GraphicBench::close() {
    if (form)
        form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QPoint GraphicBench::pixelOf(double x, double y) const {
    // World position to picture scale, then to pixels, rounded to the nearest one. The form must
    // be open.
    return form->PctArea
        ->toPixels(form->plane().Conv_PosToPict(0, x), form->plane().Conv_PosToPict(1, y))
        .toPoint();
}

QImage GraphicBench::freshImage() const {
    // Redraws the form's own picture, so an image meant for comparison has to be taken before this
    // call.
    form->redraw(form->PctArea);
    return form->PctArea->image();
}

} // namespace quenlo::ui::testing
