// The axis object: one axis, or all axes, of one stage controller. It asks the controller's
// driver for command texts, exchanges them through the device's interface object and waits
// for the controller, keeping the message loop alive so that a stop request can arrive.
#pragma once

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace quenlo::comm {
class CommObject;
class Exchange;
class LastWrites;
} // namespace quenlo::comm

namespace quenlo::stage {

class ControllerDriver;

// A stage screen that shows positions: the axis objects whose FormObj it is write their
// position text into its position box TextCurrentPos(index).
class StagePositionForm {
public:
    virtual ~StagePositionForm() = default;
    virtual void setTextCurrentPos(int index, const QString &text) = 0;
};

class AxisCtlClass {
public:
    AxisCtlClass();

    // The stop request: set by a stage screen, polled by the waits, cleared by the stops.
    bool StopFlg = false;
    // Sets the stop request; a command or status query the handshake holds back on its port is
    // dropped, and a status reply under way is no longer waited for, so that the stop command
    // goes out as soon as the port lets it. The stop passes over that reply should it come.
    //
    // A stop request seen during an operation (by a wait, or cutting a status poll or a command)
    // leads to the stop command, once: a request that comes while that stop is sent or the
    // stage comes to rest after it is that stop's. That command is written whole and its reply read
    // whatever is asked meanwhile: only its port's time-out ends it. An operation the request
    // stopped is a success when the stop command reached a controller that took it (and the
    // waits that follow it, as ever, saw the stage come to rest); it fails when the stop could
    // not be written or read, or an answering controller did not say "OK", and then no second
    // stop is sent. A stop from the wait before a motion's command ends the operation there; an
    // operation that moves nothing goes on with its own command after its wait stopped the stage.
    void requestStop();
    // A stop the last operation sent failed: the one a stop request led to, or the one sent
    // after a failed wait.
    bool stopFailed() const { return stopFailed_; }

    // Queues the stop command of the axis (an immediate stop where the model has one) among the
    // program's last writes, for a program that ends at once: the caller writes them all within
    // one deadline, taking the port even from an exchange under way, reading no reply and
    // waiting for nothing. False when the axis has no stop command or no port.
    bool StopNow(comm::LastWrites &stops);

    // Restores every default; the stage screens call it again right after creating an object.
    void Class_Initialize();

    short DevListNo() const { return devListNo_; }
    // Binds the object to device-list entry n and copies the settings its operations use.
    void setDevListNo(int n);
    short AxisNo() const { return axisNo_; }
    void setAxisNo(int value); // 0-4, else ignored
    short GrpNo() const { return grpNo_; }
    void setGrpNo(int value); // 1-2, else ignored
    std::shared_ptr<comm::CommObject> IOobj() const { return io_; }
    void setIOobj(std::shared_ptr<comm::CommObject> io) { io_ = std::move(io); }
    // The owner screen; it owns this object, so the reference is not an owning one.
    StagePositionForm *FormObj() const { return form_; }
    void setFormObj(StagePositionForm *form) { form_ = form; }
    double CurrentPosition() const { return currentPosition_; }
    void setCurrentPosition(double value) { currentPosition_ = value; }
    short TextCurrentPosIndex() const { return textIndex_; }
    void setTextCurrentPosIndex(int value); // 0-3, else ignored

    // Positions from a status reply (StrMode True) or a number, shown when DspMode is True.
    void Set_Cpos(const QString &pos, bool StrMode, bool DspMode);
    void Set_CposAll(const QString &pos, bool StrMode, bool DspMode);
    void Set_CposAllUbexDX(const std::array<QString, 2> &pos, bool StrMode, bool DspMode);
    void SetAllAxisTbl(int AxisIx, std::shared_ptr<AxisCtlClass> Obj);

    bool Wait_Ready();
    bool Wait_Stop();
    QString GetPosition();
    bool Check_Ready();

    // Dir is replaced by the axis's own origin direction on the basic controllers.
    bool ReturnOrigin(bool &Dir);
    bool ReturnOrigin();
    bool ResetPosition();
    bool ReturnLogicalOrigin(double Vdata1, double Vdata2 = 0, double Vdata3 = 0,
                             double Vdata4 = 0);
    bool Move(double Vdata1, double Vdata2 = 0, double Vdata3 = 0, double Vdata4 = 0,
              bool RdyChk = true);
    bool MoveAllAxis(double Vdata1, double Vdata2 = 0, double Vdata3 = 0, double Vdata4 = 0,
                     bool RdyChk = true);
    bool MoveAbs(double Vdata1, double Vdata2 = 0, double Vdata3 = 0, double Vdata4 = 0);
    bool StopStageEmergency();
    bool StopStage();
    bool FreeHold(bool Mode);
    bool JogDrive(bool Dir);
    // An argument left out ({}) takes its default: 500/5000/200, 750/7500/200, 1000/10000/200
    // for the groups of axes 2-4 and 2 for Range, so a caller may pass a Range while leaving
    // the groups before it out.
    bool SetSpeed(int S1, int F1, int R1, std::optional<int> S2 = {}, std::optional<int> F2 = {},
                  std::optional<int> R2 = {}, std::optional<int> S3 = {},
                  std::optional<int> F3 = {}, std::optional<int> R3 = {},
                  std::optional<int> S4 = {}, std::optional<int> F4 = {},
                  std::optional<int> R4 = {}, std::optional<int> Range = {});
    bool SetZephSpeed(int D1, int A1 = -1);
    bool Trigger();
    bool OutputIO(int data);
    QString GetVolt();
    bool KTrackMode(bool Mode);

private:
    // The axis settings a conversion needs.
    struct AxisSettings {
        bool LsLev = true;
        QString unit;
        double PulseRate = 1;
    };
    enum class WaitKind { Ready, Stop };
    enum class MoveKind { Relative, Absolute, LogicalOrigin };

    ControllerDriver *driver() const;
    bool isUbex() const;
    bool isTarnB() const;
    bool isPiezo() const;
    bool isUbexPair() const;
    short ubexGroup() const;
    AxisSettings envAxisSettings(int axis) const;

    // What an operation does around its commands.
    struct Frame {
        bool waitBefore; // Wait_Ready before the commands
        bool waitStop;   // Wait_Stop after the Wait_Ready that follows them
        bool motion;     // the commands move the stage
    };

    bool exchange(const QString &command, QString *reply = nullptr);
    // The operation's "stopped" state: a stop request not yet acted on, or one a wait or a
    // command of the operation has acted on. It holds from the request until the next
    // operation starts.
    bool operationStopped() const { return StopFlg || stopSeen_; }
    // A command that moves the stage (a move, its drive command, a jog, a return): the one gate
    // they all pass. Nothing leaves once the operation was stopped; the command then fails, and
    // the operation stops the controller or has stopped it already.
    bool moveCommand(const QString &command);
    bool halt(const QString &command);
    enum class StopKind { Deceleration, Immediate };
    // The one choice of a stop command.
    QString stopCommand(StopKind kind) const;
    bool writeAndRead(const QString &command, QString &reply);
    // Runs step (a write or a read) in exchange with the stop request reaching it, so that a
    // held write or a read under way ends at once. True when the request stopped the exchange.
    bool stoppable(comm::Exchange &exchange, const std::function<void()> &step);
    QString statusCommand(short group) const;
    bool isReady(const QString &reply) const;
    bool isStopped(const QString &reply) const;
    bool statusComplete(const QString &reply) const;
    std::optional<double> positionFrom(const QString &reply, int axis,
                                       const AxisSettings &settings) const;
    void refresh(const QString &reply);
    void show(const AxisCtlClass &entry) const;

    // One operation of this object called from outside every other one of it: it starts
    // without the stop state of the operation before, and a stop request that comes once its
    // stop was sent belongs to that stop, not to the next operation.
    class Operation;
    bool insideOperation() const;
    // A stop request the operation has still to act on: each operation sends one stop.
    bool stopToSend() const { return StopFlg && !stopSeen_; }

    void yieldTurn(int turn) const;
    bool waitFor(WaitKind kind);
    bool pollSaysOver(WaitKind kind, bool both, const QString &r1, const QString &r2);
    bool stopOnRequest(WaitKind kind);
    bool settleAfterStop(const std::function<bool()> &waits);
    bool framed(const Frame &frame, const std::function<bool()> &commands);
    bool sendMove(MoveKind kind, const std::array<double, 4> &v, bool perAxis);
    bool runMove(MoveKind kind, std::array<double, 4> v, bool perAxis, bool waitBefore);

    short devListNo_ = 0;
    short axisNo_ = 1;
    short grpNo_ = 1;
    std::shared_ptr<comm::CommObject> io_;
    StagePositionForm *form_ = nullptr;
    double currentPosition_ = 0;
    short textIndex_ = 0;

    short type_ = 0;
    short env_ = 0;
    bool ansMode_ = false;
    double hosei_ = 200;
    AxisSettings own_;
    bool windowFlag_ = false;
    std::array<std::shared_ptr<AxisCtlClass>, 4> axisTable_{};
    bool lockCommand_ = false;
    bool lockWait_ = false;
    bool stopSeen_ = false;                  // a wait acted on a stop request
    bool stopFailed_ = false;                // a stop the operation sent failed
    comm::Exchange *stopExchange_ = nullptr; // the exchange of the stoppable step under way
    // The event depth of the stop a wait is sending, -1 while none is sent.
    int ownStopDepth_ = -1;
};

} // namespace quenlo::stage
