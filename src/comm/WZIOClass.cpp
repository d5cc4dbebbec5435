// The I/O engine: open, close and write per interface kind, and the read loop that gathers
// a reply turn by turn while the user interface stays live.
#include "comm/WZIOClass.h"

#include "comm/GPIBClass.h"
#include "comm/GatheredReply.h"
#include "comm/OnUSB.h"
#include "comm/RS232CClass.h"
#include "comm/USBClass.h"
#include "comm/WZUSBLoader.h"
#include "model/Cp932.h"
#include "model/RuntimeError.h"
#include "model/TextTable.h"
#include "model/TimeUp.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/events/PumpEvents.h"
#include "platform/gpib/Gpib.h"
#include "platform/serial/CommControl.h"

#include <QThread>
#include <algorithm>
#include <optional>
#include <utility>

namespace quenlo::comm {

namespace gpib = platform::gpib;

namespace {

constexpr short kTrue = -1;
// The longest a USB write waits for the device to take it, as one transfer or in parts.
constexpr int32_t kUsbTransferParam = 500;
// A USB write waits this long in the library per turn, so that STOP and the windows get theirs.
constexpr int32_t kUsbWriteTurnMs = 40;
// A turn of the program's last writes waits this long in a device that holds its bytes back
// (code 7 on GPIB), so that every other port gets its turn soon.
constexpr int32_t kUsbLastTurnMs = 10;
constexpr int kGpibLastTurnCode = 7;
// A USB read waits this long in the library per turn, whatever the object's time-out, so the
// user interface stays live; the read's own time-out is counted here.
constexpr int32_t kUsbReadTurnMs = 40;
constexpr int kUsbPacket = 8;
// A transfer the library refuses (result 0) is one to a device that is absent or not open. The
// library reports that event only when the event loop next runs, so the last event received is
// still an earlier one: the refused transfer's own code is taken instead.
constexpr short kUsbTransferRefused = WZ_EVENT_NOT_AVAILABLE;
constexpr int kGpibChunk = 64;
// The driver's time-out codes 0-17 in seconds (0: none).
constexpr double kGpibTimeOutSeconds[18] = {0,    10e-6, 30e-6, 100e-6, 300e-6, 1e-3,
                                            3e-3, 10e-3, 30e-3, 0.1,    0.3,    1,
                                            3,    10,    30,    100,    300,    1000};
// The longest a GPIB read or write waits in the driver per turn: code 8, 30 ms.
constexpr int kGpibTurnCode = 8;
// A reply the device already holds is taken within 10 ms (code 7).
constexpr int kGpibDrainCode = 7;
// A USB packet the device already holds comes within this many milliseconds.
constexpr int32_t kUsbDrainMs = 10;
// A device that keeps talking is not read for ever before a command.
constexpr int kDrainTurnsMax = 64;
const QByteArray kUsbNothing = QByteArrayLiteral("_NOTHING");
// Longest sleep of a turn that waits for serial data: bounds how late a time-out is seen.
constexpr int kSerialTickMs = 50;
// Sleep after a GPIB or USB turn without data: their calls already wait in the driver.
constexpr int kIdleTickMs = 5;
// Turn of the wait for serial output held back by the handshake: short, since a line that
// is merely slow empties within a character time or two.
constexpr int kDrainTickMs = 2;

// Trimmed as bytes, before decoding, so that a lead byte the transfer cut off stays last.
QByteArray TrimNulls(const QByteArray &bytes) {
    qsizetype end = bytes.size();
    while (end > 0 && bytes.at(end - 1) == '\0')
        --end;
    return bytes.left(end);
}

QString FilterPrintable(const QString &text) {
    QString kept;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 10 || u == 13 || (u >= 32 && u <= 126))
            kept.append(c);
    }
    return kept;
}

template <typename T> T &ownerAs(CommObject *owner) {
    auto *typed = dynamic_cast<T *>(owner);
    if (typed == nullptr)
        throw model::RuntimeError::ObjectNotSet();
    return *typed;
}

platform::CommControl &serialControl(CommObject *owner) {
    const auto control = ownerAs<RS232CClass>(owner).RSCommOBJ();
    if (!control)
        throw model::RuntimeError::ObjectNotSet();
    return *control;
}

// Both GPIB libraries take a secondary address n as 0x60 + n, and 0 for none.
int secondaryAddress(short address2) {
    return address2 >= 1 && address2 <= 30 ? 0x60 + address2 : 0;
}

short statusWord(int status) {
    return static_cast<short>(static_cast<uint16_t>(status));
}

// A GPIB read or write waits in the driver in turns of 30 ms at most, so the user interface
// stays live whatever the device's time-out (none included). The device's own time-out is then
// counted here, from the last turn that brought data, as the driver counts it from the start of a
// transfer. A device with a shorter time-out, or a library without ibtmo, reads as it is.
class GpibTurns {
public:
    GpibTurns(int ud, short deviceCode, int turnCode = kGpibTurnCode)
        : ud_(ud), deviceCode_(deviceCode) {
        const bool longer = deviceCode_ == 0 || deviceCode_ > turnCode;
        // Descriptor 0 is the board: its time-out is not ours to change.
        shortened_ = ud_ > 0 && longer && deviceCode_ <= 17 && gpib::hasIbtmo() &&
                     !(gpib::ibtmo(ud_, turnCode) & gpib::ERR);
    }
    ~GpibTurns() {
        if (shortened_)
            gpib::ibtmo(ud_, deviceCode_);
    }
    GpibTurns(const GpibTurns &) = delete;
    GpibTurns &operator=(const GpibTurns &) = delete;

    bool timedOut(int status, bool broughtData) {
        if (!shortened_)
            return (status & gpib::TIMO) != 0;
        if (broughtData) {
            quietSince_ = model::StartTimeUp();
            return false;
        }
        return deviceCode_ != 0 && model::IsTimeUp(quietSince_, kGpibTimeOutSeconds[deviceCode_]);
    }

private:
    int ud_;
    short deviceCode_;
    bool shortened_ = false;
    model::TimeUpStart quietSince_ = model::StartTimeUp();
};

} // namespace

struct WZIOClass::Turn {
    enum Outcome { NoData, Data, Error } outcome = NoData;
    short kind = 0;
    int gpibStatus = 0;
};

void WZIOClass::setIO_Interface(int value) {
    if (value >= kRS232C && value <= kUSB)
        interface_ = static_cast<short>(value);
}

void WZIOClass::setIO_DeviceNo(int value) {
    switch (interface_) {
    case kRS232C:
    case kUSB:
        if (value >= 1 && value <= 8)
            deviceNo_ = static_cast<short>(value);
        break;
    case kGPIB:
        if (value >= 0 && value <= 30)
            deviceNo_ = static_cast<short>(value);
        break;
    default:
        break;
    }
}

void WZIOClass::setIO_TimeOut(int value) {
    const short v = model::CheckedInt16(value);
    if (v >= 0)
        timeOut_ = v;
}

void WZIOClass::setIO_Error(int value) {
    error_ = model::CheckedInt16(value);
}

// ---- open, close, write ----------------------------------------------------------------------

template <typename Serial, typename Gpib, typename Usb>
bool WZIOClass::runVerb(Serial serial, Gpib gpib, Usb usb) {
    error_ = 0;
    try {
        switch (interface_) {
        case kRS232C:
            return serial();
        case kGPIB:
            return gpib();
        case kUSB:
            return usb();
        default:
            return false;
        }
    } catch (const std::exception &) {
        return false;
    }
}

bool WZIOClass::WZIOOpen() {
    openFailure_.clear();
    return runVerb([this] { return openSerial(); }, [this] { return openGpib(); },
                   [this] { return openUsb(); });
}

bool WZIOClass::WZIOClose() {
    return runVerb([this] { return closeSerial(); }, [this] { return closeGpib(); },
                   [this] { return closeUsb(); });
}

bool WZIOClass::WZIOWrite(const QString &Data) {
    // Part of the caller's exchange, or one of its own for the length of the write.
    const PortSession::Owner exchange(session_);
    if (!exchange) {
        error_ = kPortBusy;
        return false;
    }
    const QString text = wrtAddDelimiter_ ? Data + delimiter_ : Data;
    const bool sent = runVerb([&] { return writeSerial(text); }, [&] { return writeGpib(text); },
                              [&] { return writeUsb(text); });
    if (sent)
        replyOutstanding_ = true;
    return sent;
}

void WZIOClass::noReply() {
    replyOutstanding_ = false;
}

// A GPIB or USB write starts: a late reply the device still holds is dropped first, then the
// bytes wait in unsent_ until the device has taken them all.
void WZIOClass::prepareWrite(const QString &text) {
    if (replyOutstanding_) {
        if (interface_ == kGPIB)
            drainGpib(ownerAs<GPIBClass>(obj_));
        else
            drainUsb(ownerAs<USBClass>(obj_).Descriptor());
    }
    unsent_ = model::toCp932(text);
}

bool WZIOClass::failWrite(int error) {
    unsent_.clear();
    setIO_Error(error);
    return false;
}

// A turn of a write the device holds back: STOP and the windows get their turn.
void WZIOClass::waitWriteTurn() {
    if (readDoEvents_)
        platform::pumpEvents(kIdleTickMs);
}

bool WZIOClass::openSerial() {
    platform::CommControl &control = serialControl(obj_);
    if (!control.PortOpen()) {
        try {
            control.setPortOpen(true);
        } catch (const model::RuntimeError &e) {
            openFailure_ = e.Description();
            throw;
        }
        openState_ = true;
    }
    return true;
}

bool WZIOClass::closeSerial() {
    platform::CommControl &control = serialControl(obj_);
    if (control.PortOpen()) {
        control.setPortOpen(false);
        openState_ = false;
    }
    return true;
}

bool WZIOClass::writeSerial(const QString &text) {
    platform::CommControl &control = serialControl(obj_);
    control.outputAfterDiscard(text);
    return control.OutBufferCount() == 0 || drainSerial();
}

// Bytes the handshake holds back would otherwise go out whenever the line frees, in the middle
// of a later exchange: they leave within the time-out, or they are dropped and the write fails.
bool WZIOClass::drainSerial() {
    const int timeOut = timeOut_;
    const model::TimeUpStart started = model::StartTimeUp();
    for (;;) {
        platform::CommControl &control = serialControl(obj_);
        if (control.OutBufferCount() == 0)
            return true;
        if (stopRequested() || (timeOut != 0 && model::IsTimeUp(started, timeOut))) {
            control.setOutBufferCount(0);
            return false;
        }
        if (readDoEvents_)
            platform::pumpEvents(kDrainTickMs);
        else
            control.waitForOutput(kDrainTickMs);
    }
}

bool WZIOClass::openGpib() {
    GPIBClass &owner = ownerAs<GPIBClass>(obj_);
    // A second descriptor for the same device would leave the first one online for good.
    if (openState_ && owner.Descriptor() > 0)
        return true;
    const int ud = gpib::ibdev(owner.index(), owner.Address(), secondaryAddress(owner.Address2()),
                               owner.TimeOut(), owner.EOI(), owner.EOS());
    owner.setDescriptor(ud);
    if (ud < 0) {
        openState_ = false;
        error_ = statusWord(gpib::lastStatus());
        return false;
    }
    openState_ = true;
    return true;
}

bool WZIOClass::closeGpib() {
    GPIBClass &owner = ownerAs<GPIBClass>(obj_);
    int status = 0;
    // Descriptor 0 is board 0, not a device: taking it offline would take the whole bus down.
    if (owner.Descriptor() > 0)
        status = gpib::ibonl(owner.Descriptor(), 0);
    owner.setDescriptor(0);
    openState_ = false;
    if (status & gpib::ERR) {
        error_ = statusWord(status);
        return false;
    }
    return true;
}

bool WZIOClass::writeGpib(const QString &text) {
    const GPIBClass &owner = ownerAs<GPIBClass>(obj_);
    prepareWrite(text);
    const int ud = owner.Descriptor();
    GpibTurns turns(ud, owner.TimeOut());
    for (;;) {
        const qsizetype before = unsent_.size();
        const int status = gpibWriteTurn(ud);
        if (!(status & gpib::ERR))
            return true;
        // A turn that timed out has sent what the device took; the rest follows in the next.
        const bool turnEnded = (status & gpib::TIMO) != 0;
        if (!turnEnded || turns.timedOut(status, unsent_.size() < before) || stopRequested())
            return failWrite(statusWord(status));
        waitWriteTurn();
        // The program's end took the rest over: it finishes it before its own commands.
        if (unsent_.isEmpty())
            return failWrite(statusWord(status));
    }
}

// One transfer of the write under way; what the device took leaves unsent_. The status word.
int WZIOClass::gpibWriteTurn(int ud) {
    const int status = gpib::ibwrt(ud, unsent_.constData(), unsent_.size());
    if (!(status & gpib::ERR))
        unsent_.clear();
    else if (status & gpib::TIMO)
        unsent_.remove(0, std::clamp<qsizetype>(gpib::lastCount(), 0, unsent_.size()));
    return status;
}

// A reply that came after its read gave up waits in the device; read off the bus and dropped,
// it cannot become the next command's reply. Only after a read that did not get its reply: a
// run whose replies all come in time puts nothing more on the bus. A read takes one message
// (to END), since addressing the device to talk once more would ask it for one it lacks.
void WZIOClass::drainGpib(const GPIBClass &owner) {
    replyOutstanding_ = false;
    const int ud = owner.Descriptor();
    // Descriptor 0 is the board; without a short time-out the read would wait the device's own.
    if (ud <= 0 || !gpib::hasIbtmo() || (gpib::ibtmo(ud, kGpibDrainCode) & gpib::ERR))
        return;
    QByteArray buffer(kGpibChunk, '\0');
    for (int turn = 0; turn < kDrainTurnsMax; ++turn) {
        const int status = gpib::ibrd(ud, buffer.data(), kGpibChunk);
        if (status & (gpib::ERR | gpib::END))
            break;
    }
    gpib::ibtmo(ud, owner.TimeOut());
}

bool WZIOClass::openUsb() {
    USBClass &owner = ownerAs<USBClass>(obj_);
    const int32_t state = RefreshUSBState(owner.ID());
    // The refresh leaves its last event code in the object's error; an open that succeeds
    // reports no error.
    error_ = 0;
    if (!ClaimUSBPosition(owner.ID())) {
        openState_ = false;
        openFailure_ = USBPositionRefusalText();
        error_ = static_cast<short>(LastUSBEvent());
        return false;
    }
    if (state == 1) {
        usbOpenedId_ = owner.Descriptor();
        return true;
    }
    if (WZ_Open(owner.Descriptor()) == 0) {
        openState_ = false;
        error_ = static_cast<short>(LastUSBEvent());
        return false;
    }
    openState_ = true;
    usbOpenedId_ = owner.Descriptor();
    return true;
}

bool WZIOClass::closeUsb() {
    USBClass &owner = ownerAs<USBClass>(obj_);
    const int32_t positionState = RefreshUSBState(owner.ID());
    error_ = 0;
    // The device this object opened, wherever the enumeration puts it now; without one, the
    // device at the object's position.
    int32_t id = owner.Descriptor();
    int32_t state = positionState;
    if (usbOpenedId_ != 0) {
        id = usbOpenedId_;
        state = USBDeviceStateById(id).value_or(0);
        usbOpenedId_ = 0;
    }
    if (state != 1)
        return true;
    const int32_t closed = WZ_Close(id);
    openState_ = false;
    if (closed == 0) {
        error_ = static_cast<short>(LastUSBEvent());
        return false;
    }
    return true;
}

// A write the device does not take at once goes on in turns, each with the bytes not yet taken,
// so that nothing is sent twice; between them the events flow and a stop request ends it.
bool WZIOClass::writeUsb(const QString &text) {
    const USBClass &owner = ownerAs<USBClass>(obj_);
    prepareWrite(text);
    const model::TimeUpStart started = model::StartTimeUp();
    for (;;) {
        const std::optional<int32_t> taken = usbWriteTurn(owner.Descriptor(), kUsbWriteTurnMs);
        if (!taken)
            return writeUsbWhole(owner, std::exchange(unsent_, {}));
        if (*taken < 0)
            return failWrite(-*taken);
        if (unsent_.isEmpty())
            return true;
        if (stopRequested())
            return failWrite(WZ_EVENT_WRITE_ABORTED);
        if (model::MillisecondsSince(started) >= kUsbTransferParam)
            return failWrite(WZ_EVENT_WRITE_FAILED);
        waitWriteTurn();
        // The program's end took the rest over: it finishes it before its own commands.
        if (unsent_.isEmpty())
            return failWrite(WZ_EVENT_WRITE_ABORTED);
    }
}

// One transfer of the write under way, waiting in the library ms at most; what the device took
// leaves unsent_. None from a library without the write in parts, a negative event code from
// one that failed.
std::optional<int32_t> WZIOClass::usbWriteTurn(int32_t id, int32_t ms) {
    const std::optional<int32_t> taken =
        WZOutputPart(id, unsent_.constData(), static_cast<int32_t>(unsent_.size()), ms);
    if (taken && *taken > 0)
        unsent_.remove(0, std::min<qsizetype>(*taken, unsent_.size()));
    return taken;
}

// A library without the write in parts: one transfer, whose failure arrives later as an event.
bool WZIOClass::writeUsbWhole(const USBClass &owner, const QByteArray &bytes) {
    if (WZ_Output(owner.Descriptor(), bytes.constData(), static_cast<int32_t>(bytes.size()),
                  kUsbTransferParam) == 0) {
        error_ = kUsbTransferRefused;
        return false;
    }
    return true;
}

// The packets of a reply that came after its read gave up wait in the device: taken and
// dropped, they cannot become the next command's reply.
void WZIOClass::drainUsb(int32_t id) {
    replyOutstanding_ = false;
    for (int turn = 0; turn < kDrainTurnsMax; ++turn) {
        QByteArray buffer = kUsbNothing;
        if (WZ_Input(id, buffer.data(), kUsbPacket, kUsbDrainMs) == 0 || buffer == kUsbNothing)
            return;
    }
}

// ---- the program's last writes -----------------------------------------------------------------

WZIOClass::WriteTurn WZIOClass::beginLastWrite(const QString &Data) {
    error_ = 0;
    const QString text = wrtAddDelimiter_ ? Data + delimiter_ : Data;
    try {
        if (interface_ == kRS232C)
            serialControl(obj_).outputAfterDiscardQueued(text);
        else if (interface_ == kGPIB || interface_ == kUSB)
            prepareWrite(text);
        else
            return WriteTurn::Failed;
    } catch (const std::exception &) {
        return WriteTurn::Failed;
    }
    replyOutstanding_ = true;
    return lastWriteTurn();
}

WZIOClass::WriteTurn WZIOClass::lastWriteTurn() {
    try {
        switch (interface_) {
        case kRS232C:
            // A serial port's queue keeps a write's bytes in order: nothing can come between.
            return serialControl(obj_).OutBufferCount() == 0 ? WriteTurn::Sent : WriteTurn::Pending;
        case kGPIB:
            return gpibLastTurn();
        case kUSB:
            return usbLastTurn();
        default:
            return WriteTurn::Failed;
        }
    } catch (const std::exception &) {
        unsent_.clear();
        return WriteTurn::Failed;
    }
}

WZIOClass::WriteTurn WZIOClass::gpibLastTurn() {
    if (unsent_.isEmpty())
        return WriteTurn::Sent;
    const GPIBClass &owner = ownerAs<GPIBClass>(obj_);
    const GpibTurns turn(owner.Descriptor(), owner.TimeOut(), kGpibLastTurnCode);
    const int status = gpibWriteTurn(owner.Descriptor());
    if (!(status & gpib::ERR))
        return WriteTurn::Sent;
    if (status & gpib::TIMO)
        return WriteTurn::Pending;
    failWrite(statusWord(status));
    return WriteTurn::Failed;
}

WZIOClass::WriteTurn WZIOClass::usbLastTurn() {
    if (unsent_.isEmpty())
        return WriteTurn::Sent;
    const USBClass &owner = ownerAs<USBClass>(obj_);
    const std::optional<int32_t> taken = usbWriteTurn(owner.Descriptor(), kUsbLastTurnMs);
    if (!taken)
        return writeUsbWhole(owner, std::exchange(unsent_, {})) ? WriteTurn::Sent
                                                                : WriteTurn::Failed;
    if (*taken < 0) {
        failWrite(-*taken);
        return WriteTurn::Failed;
    }
    return unsent_.isEmpty() ? WriteTurn::Sent : WriteTurn::Pending;
}

void WZIOClass::dropLastWrite() {
    unsent_.clear();
    try {
        if (interface_ == kRS232C)
            serialControl(obj_).setOutBufferCount(0);
    } catch (const std::exception &) {
        // A port that fails here has nothing left to send either.
    }
}

// ---- read ------------------------------------------------------------------------------------

bool WZIOClass::WZIORead(QString &Data, int ReadLen,
                         const std::function<bool(const QString &)> &passOver) {
    // The reply on the line belongs to the exchange of the code that holds the port; outside
    // one, the read holds the port for its own length.
    const PortSession::Owner exchange(session_);
    if (!exchange) {
        error_ = kPortBusy;
        return false;
    }
    struct BusyScope {
        WZIOClass &e;
        explicit BusyScope(WZIOClass &engine) : e(engine) {
            ++e.readDepth_;
            e.busy_ = true;
        }
        ~BusyScope() {
            --e.readDepth_;
            e.busy_ = e.readDepth_ > 0;
        }
    } busy(*this);

    error_ = 0;
    // Changing the delimiter or the time-out during the read does not affect it.
    GatheredReply gathered(delimiter_);
    const int timeOut = timeOut_;
    // A monotonic clock: setting the system time cannot stretch or cut the wait.
    const model::TimeUpStart started = model::StartTimeUp();

    try {
        // A reply starts clean: a byte cut off from an abandoned one is not part of it.
        if (interface_ == kRS232C)
            serialControl(obj_).dropCutOffCharacter();
        std::optional<GpibTurns> gpibTurns;
        if (interface_ == kGPIB) {
            const GPIBClass &owner = ownerAs<GPIBClass>(obj_);
            gpibTurns.emplace(owner.Descriptor(), owner.TimeOut());
        }
        // The first turn looks before it waits. On a serial port the wait itself looks: a
        // reply already on the port ends it at once, and a look of its own would only cost
        // system calls while the device has not answered yet.
        bool lastTurnBroughtData = interface_ != kRS232C;
        for (;;) {
            waitBeforeTurn(lastTurnBroughtData, started, timeOut);
            const Turn turn = fetch(gathered);
            if (turn.outcome == Turn::Error)
                return false;
            lastTurnBroughtData = turn.outcome == Turn::Data;

            if (!lastTurnBroughtData && stopRequested())
                return true;
            // A reply passed over may have brought the next one with it in the same piece.
            while (passOver && gathered.delimitedLength() >= 0 &&
                   passOver(gathered.text().left(gathered.delimitedLength())))
                gathered.dropFirst();
            // What follows the first delimiter is dropped, not kept for the next read.
            if (gathered.delimitedLength() >= 0)
                return endWith(Data, gathered.text().left(gathered.delimitedLength()));
            if (turn.kind == kGPIB && ownerAs<GPIBClass>(obj_).EOI() == kTrue &&
                (turn.gpibStatus & gpib::END)) {
                if (!passOver || !passOver(gathered.text()))
                    return endWith(Data, gathered.text());
                gathered.dropFirst();
            }
            if (ReadLen != 0 && gathered.text().size() >= ReadLen)
                return endWith(Data, gathered.text());
            if (timeOut != 0) {
                const bool timedOut =
                    turn.kind == kGPIB ? gpibTurns->timedOut(turn.gpibStatus, lastTurnBroughtData)
                                       : model::IsTimeUp(started, timeOut);
                if (timedOut) {
                    if (tmMsg_)
                        showTimeOutMessage();
                    Data = gathered.text();
                    return false;
                }
            }
        }
    } catch (const std::exception &) {
        return false;
    }
}

bool WZIOClass::endWith(QString &Data, const QString &text) {
    Data = text;
    replyOutstanding_ = false;
    return !stopRequested();
}

void WZIOClass::waitBeforeTurn(bool lastTurnBroughtData, const model::TimeUpStart &started,
                               int timeOut) {
    const short kind = interface_;
    int tick = kind == kRS232C ? kSerialTickMs : kIdleTickMs;
    if (timeOut != 0) {
        // Wake just past the time-out, not a whole tick later.
        const qint64 left = qint64(timeOut) * 1000 - model::MillisecondsSince(started) + 1;
        tick = static_cast<int>(std::clamp<qint64>(left, 1, tick));
    }
    if (readDoEvents_) {
        bool mayWait = !lastTurnBroughtData && !stopRequested();
        // Input already taken off the port produces no further wake-up: look before sleeping.
        // What is still on the port wakes the wait itself, so the port is not polled again.
        if (mayWait && kind == kRS232C)
            mayWait = !serialControl(obj_).inputTaken();
        if (mayWait)
            platform::pumpEvents(tick);
        else
            platform::processPending();
        return;
    }
    // Without event processing the port still has to be watched, or no byte ever arrives.
    if (lastTurnBroughtData)
        return;
    if (kind == kRS232C)
        serialControl(obj_).waitForInput(tick);
    else
        QThread::msleep(static_cast<unsigned long>(tick));
}

WZIOClass::Turn WZIOClass::fetch(GatheredReply &gathered) {
    Turn turn;
    turn.kind = interface_;
    switch (turn.kind) {
    case kUSB: {
        const USBClass &owner = ownerAs<USBClass>(obj_);
        QByteArray buffer = kUsbNothing;
        if (WZ_Input(owner.Descriptor(), buffer.data(), kUsbPacket, kUsbReadTurnMs) == 0) {
            error_ = kUsbTransferRefused;
            turn.outcome = Turn::Error;
            return turn;
        }
        // The library leaves the buffer alone when no packet came.
        if (buffer == kUsbNothing)
            return turn;
        // Every packet adds eight characters: the printable ones, then spaces.
        gathered.append(FilterPrintable(model::fromCp932(buffer)).leftJustified(kUsbPacket, u' '));
        turn.outcome = Turn::Data;
        return turn;
    }
    case kGPIB: {
        const GPIBClass &owner = ownerAs<GPIBClass>(obj_);
        QByteArray buffer(kGpibChunk, '\0');
        turn.gpibStatus = gpib::ibrd(owner.Descriptor(), buffer.data(), kGpibChunk);
        // A time-out also carries ERR; it is no error here, the time-out check judges it.
        if (!(turn.gpibStatus & gpib::TIMO) && (turn.gpibStatus & gpib::ERR)) {
            gpib::ibclr(owner.Descriptor());
            replyOutstanding_ = false; // the clear empties the device's output
            error_ = statusWord(turn.gpibStatus);
            turn.outcome = Turn::Error;
            return turn;
        }
        if (buffer.count('\0') == buffer.size())
            return turn;
        // Bytes that came before a time-out count as well. A double-byte character may be cut
        // between two transfers.
        gathered.appendCp932(TrimNulls(buffer));
        turn.outcome = Turn::Data;
        return turn;
    }
    case kRS232C: {
        const QString input = serialControl(obj_).Input();
        if (input.isEmpty())
            return turn;
        gathered.append(input);
        turn.outcome = Turn::Data;
        return turn;
    }
    default:
        turn.outcome = Turn::Error;
        return turn;
    }
}

void WZIOClass::showTimeOutMessage() const {
    const QString text =
        model::JapaneseMode() ? QStringLiteral("通信タイムアウト。") : model::TextTable(1105);
    platform::Dialogs::MsgBox(text, platform::MsgIcon::Exclamation, platform::MsgButtons::OK);
}

} // namespace quenlo::comm
