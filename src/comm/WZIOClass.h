// The I/O engine of one interface object: the communication state and flags, and the open,
// close, write and read of a serial port, a GPIB device or a USB device.
#pragma once

#include "comm/PortSession.h"
#include "model/TimeUp.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace quenlo::comm {

class CommObject;
class GatheredReply;
class GPIBClass;
class USBClass;

class WZIOClass {
public:
    WZIOClass() = default;
    WZIOClass(const WZIOClass &) = delete;
    WZIOClass &operator=(const WZIOClass &) = delete;

    // 1 RS-232C, 2 GPIB, 3 USB; any other value is ignored.
    short IO_Interface() const { return interface_; }
    void setIO_Interface(int value);
    // 1-8 for RS-232C and USB, 0-30 for GPIB, checked against the current kind. Informative
    // only: no operation depends on it.
    short IO_DeviceNo() const { return deviceNo_; }
    void setIO_DeviceNo(int value);
    // The read time-out, 0 for none; a negative value is ignored. Seconds for RS-232C and USB;
    // for GPIB it only switches the driver's own time-out on or off.
    short IO_TimeOut() const { return timeOut_; }
    void setIO_TimeOut(int value);
    QString IO_Delimiter() const { return delimiter_; }
    void setIO_Delimiter(const QString &value) { delimiter_ = value; }
    bool IO_WrtAddDelimiter() const { return wrtAddDelimiter_; }
    void setIO_WrtAddDelimiter(bool value) { wrtAddDelimiter_ = value; }
    bool IO_TmMsg() const { return tmMsg_; }
    void setIO_TmMsg(bool value) { tmMsg_ = value; }
    bool IO_Read_DoEvents() const { return readDoEvents_; }
    void setIO_Read_DoEvents(bool value) { readDoEvents_ = value; }
    // The interface object that owns this engine; its port parameters are read at every use.
    CommObject *IO_Obj() const { return obj_; }
    void setIO_Obj(CommObject *owner) { obj_ = owner; }
    bool IO_Open_State() const { return openState_; }
    void setIO_Open_State(bool value) { openState_ = value; }
    // 0, the GPIB status word, or a USB event code: the failure detail of the last verb.
    short IO_Error() const { return error_; }
    void setIO_Error(int value);
    // True while a read runs.
    bool IO_Busy() const { return busy_; }
    void setIO_Busy(bool value) { busy_ = value; }
    bool IO_Cancel_Msg() const { return cancelMsg_; }
    void setIO_Cancel_Msg(bool value) { cancelMsg_ = value; }

    bool WZIOOpen();
    bool WZIOClose();
    // Why the last open of a serial port failed, naming the device path tried and the
    // system's reason; "" after an open that worked.
    const QString &IO_OpenFailure() const { return openFailure_; }
    // Sends Data, followed by the delimiter when IO_WrtAddDelimiter is set, as part of the
    // caller's exchange (outside one, the write holds the port for its own length). A reply
    // that came after its read
    // gave up is dropped first, so it is never taken as this command's reply: serial input
    // nobody read always, and on GPIB and USB what the device still holds after a read that
    // did not get its reply. A write the device or the handshake holds back waits in short
    // turns with the events flowing, until its bytes have left, the time-out, or a stop
    // request; then it fails (a serial write's held bytes are dropped). False, sending
    // nothing (IO_Error kPortBusy), when called from a handler inside another exchange.
    bool WZIOWrite(const QString &Data);
    // Gathers one reply: up to and including the first delimiter, to the GPIB end of message
    // (with EOI on), to ReadLen characters or more (ReadLen not 0), until a stop request on a
    // turn without data, or a time-out. A time-out returns False with what has arrived.
    // False at once, reading nothing (IO_Error kPortBusy), when called from a handler inside
    // another exchange. A reply passOver holds true for is dropped, and the read goes on for
    // the next one within the same time-out.
    bool WZIORead(QString &Data, int ReadLen = 0,
                  const std::function<bool(const QString &)> &passOver = {});

    // The command just written is answered by nothing, so no reply is looked for before the
    // next command. Not for an exchange given up while its reply may still come.
    void noReply();
    // Whether a write or read from the code running now would be refused: an exchange this
    // code runs nested in holds the port.
    bool exchangeBusy() const { return session_.heldByOuter(); }

    // The program's last writes, as it ends at once, in short turns that one caller drives for
    // every port together (see LastWrites), within the caller's last exchange on the port. A
    // write begins only once nothing is left of the one before it, the write the program's end
    // cut included, so no command is ever cut into another. Nothing waits for a reply.
    enum class WriteTurn { Sent, Pending, Failed };
    // Moves the write under way on, waiting in the device a short turn at most: Sent when
    // nothing of it is left (or none is under way).
    WriteTurn lastWriteTurn();
    // Begins writing Data (and the delimiter, as WZIOWrite adds it); nothing may be under way.
    WriteTurn beginLastWrite(const QString &Data);
    // Drops what has not left of the write under way.
    void dropLastWrite();

private:
    friend class Exchange;
    struct Turn;

    // The frame of open, close and write: no error to start with, the step for the kind, and
    // False for an unknown kind or any failure a step raises.
    template <typename Serial, typename Gpib, typename Usb>
    bool runVerb(Serial serial, Gpib gpib, Usb usb);

    bool openSerial();
    bool openGpib();
    bool openUsb();
    bool closeSerial();
    bool closeGpib();
    bool closeUsb();
    bool writeSerial(const QString &text);
    bool drainSerial();
    bool writeGpib(const QString &text);
    int gpibWriteTurn(int ud);
    void drainGpib(const GPIBClass &owner);
    bool writeUsb(const QString &text);
    std::optional<int32_t> usbWriteTurn(int32_t id, int32_t ms);
    bool writeUsbWhole(const USBClass &owner, const QByteArray &bytes);
    void prepareWrite(const QString &text);
    // Drops what is left of the write under way and keeps error; False.
    bool failWrite(int error);
    WriteTurn gpibLastTurn();
    WriteTurn usbLastTurn();
    void drainUsb(int32_t id);
    void waitWriteTurn();
    // A stop of the exchange holding the port.
    bool stopRequested() const { return session_.stopped(); }

    void waitBeforeTurn(bool lastTurnBroughtData, const model::TimeUpStart &started, int timeOut);
    Turn fetch(GatheredReply &gathered);
    bool endWith(QString &Data, const QString &text);
    void showTimeOutMessage() const;

    short interface_ = 1;
    short deviceNo_ = 1;
    short timeOut_ = 30;
    QString delimiter_ = QStringLiteral("\r\n");
    bool wrtAddDelimiter_ = true;
    bool tmMsg_ = true;
    bool openState_ = false;
    short error_ = 0;
    QString openFailure_;
    bool readDoEvents_ = true;
    CommObject *obj_ = nullptr;
    bool busy_ = false;
    bool cancelMsg_ = true;

    PortSession session_;
    // Reads running on this engine.
    int readDepth_ = 0;
    // What the GPIB or USB device has not taken yet of the write under way.
    QByteArray unsent_;
    // A command was sent whose reply no read has taken (the read timed out or was stopped,
    // or none followed): a GPIB or USB device may still hold it.
    bool replyOutstanding_ = false;
    // The library ID this engine's USB open refers to, so that the close releases that device
    // even when the positions have moved since; 0 for none.
    int32_t usbOpenedId_ = 0;
};

} // namespace quenlo::comm
