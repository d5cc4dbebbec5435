// The member set that RS-232C, GPIB and USB interface objects share, so that every caller
// holds an interface object without asking which kind it is.
#pragma once

#include "comm/PortSession.h"

#include <QString>
#include <functional>
#include <memory>

namespace quenlo::comm {

class WZIOClass;

// Whether a reply a read gathered is to be passed over.
using ReplyFilter = std::function<bool(const QString &reply)>;

// Interface kinds as devices store them (`Dev_IF`).
enum InterfaceKind : short { kRS232C = 1, kGPIB = 2, kUSB = 3 };

// IO_Error of a write, read or exchange refused because an exchange that the code running now
// is nested in holds the port: nothing was sent or read. No driver or library reports it (GPIB
// status words with ERR are negative, USB events are 3-10).
inline constexpr short kPortBusy = 1000;

// What a refused exchange tells the operator, in the program's language.
QString PortBusyText();

class CommObject {
public:
    virtual ~CommObject();
    CommObject(const CommObject &) = delete;
    CommObject &operator=(const CommObject &) = delete;

    // Restores every member to its default, in place: the reset of the whole setup relies on
    // existing objects (and the references others hold to them) staying alive.
    virtual void Class_Initialize() = 0;

    virtual short Interface() const = 0;
    virtual QString Delimiter() const = 0;
    virtual short TimeOut() const = 0;
    // A value outside the kind's range is ignored.
    virtual void setTimeOut(int value) = 0;

    // The engine's flags; the object keeps no copy of its own.
    bool IO_WrtAddDelimiter() const;
    void setIO_WrtAddDelimiter(bool value);
    bool IO_Open_State() const;
    void setIO_Open_State(bool value);
    short IO_Error() const;
    void setIO_Error(int value);
    bool IO_TmMsg() const;
    void setIO_TmMsg(bool value);
    bool IO_Read_DoEvents() const;
    void setIO_Read_DoEvents(bool value);
    bool IO_Busy() const;
    void setIO_Busy(bool value);
    bool IO_Cancel_Msg() const;
    void setIO_Cancel_Msg(bool value);

    bool WZIOOpen();
    // Why the last open failed, for the operator ("" after one that worked, or when the
    // interface gives no reason): a serial port's device path and the system's reason, a USB
    // position's refusal, or a GPIB or USB library that could not be loaded.
    QString IO_OpenFailure() const;
    bool WZIOClose();
    // A write or read is part of the caller's Exchange, or holds the port for its own length
    // only. A handler running inside an exchange (during the caller's waits) finds the port
    // busy and its write and read fail at once, with IO_Error kPortBusy.
    bool WZIOWrite(const QString &Data);
    // ReadLen 0: no length condition. A reply passOver holds true for is dropped and the read
    // goes on, within the same time-out.
    bool WZIORead(QString &Data, int ReadLen = 0, const ReplyFilter &passOver = {});
    // True while an exchange that the code running now is nested in holds the port.
    bool exchangeBusy() const;

protected:
    friend class Exchange;
    friend class LastWrites;
    CommObject();
    // Creates the engine on the first call and gives it this object as owner, the kind, the
    // number, the delimiter and time-out, and the default flags.
    void configureEngine(InterfaceKind kind, short deviceNo, const QString &delimiter,
                         short timeOut);
    WZIOClass &engine() const { return *engine_; }

private:
    std::unique_ptr<WZIOClass> engine_;
};

// Holds an interface object's port for one whole exchange of the caller (its writes, the waits
// between them and its reads) for as long as it lives, and ends the exchange however the
// caller's scope is left. A handler that runs inside the caller's waits finds the port busy.
// Made on the stack of the code that talks to the port.
class Exchange {
public:
    explicit Exchange(CommObject &io);
    // The program's last exchange on the port, as it ends at once (PortSession::Owner::Last):
    // never refused, never stopped.
    Exchange(CommObject &io, PortSession::Owner::Last last);
    Exchange(const Exchange &) = delete;
    Exchange &operator=(const Exchange &) = delete;
    // False when an exchange the caller is nested in holds the port (the object's IO_Error is
    // then kPortBusy): the caller must not write or read.
    explicit operator bool() const { return static_cast<bool>(owner_); }

    // Gives the exchange up: its write or read under way ends at its next turn (a held write
    // fails, its bytes dropped; a read returns what it has), and so does every write and read
    // it starts later. The stop belongs to the exchange: it ends with the outermost Exchange
    // of the caller, and the port's next user does not find it.
    void stop() { owner_.stop(); }
    // Whether the exchange was stopped.
    bool stopped() const;
    // The command just written is answered by nothing: no reply is looked for before the port's
    // next command. Not for an exchange given up while its reply may still come: that one is
    // left, and the reply is drained before the next command.
    void noReply();

private:
    CommObject &io_;
    PortSession::Owner owner_;
};

} // namespace quenlo::comm
