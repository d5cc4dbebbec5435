// The member set that RS-232C, GPIB and USB interface objects share, so that every caller
// holds an interface object without asking which kind it is.
#pragma once

#include <QString>
#include <memory>

namespace quenlo::comm {

class WZIOClass;

// Interface kinds as devices store them (`Dev_IF`).
enum InterfaceKind : short { kRS232C = 1, kGPIB = 2, kUSB = 3 };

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
    bool IO_Read_Stop() const;
    void setIO_Read_Stop(bool value);
    bool IO_Busy() const;
    void setIO_Busy(bool value);
    int IO_ReadDepth() const;
    bool IO_Cancel_Msg() const;
    void setIO_Cancel_Msg(bool value);

    bool WZIOOpen();
    // Why the last open of a serial port failed ("" after one that worked).
    QString IO_OpenFailure() const;
    bool WZIOClose();
    bool WZIOWrite(const QString &Data);
    // ReadLen 0: no length condition.
    bool WZIORead(QString &Data, int ReadLen = 0);
    // A write starts an exchange that the read after it ends; a handler running inside it
    // (during the caller's waits) finds the port busy and its write and read fail at once.
    // A caller that reads no reply ends its exchange here.
    void endExchange();
    // True while an exchange that the code running now is nested in holds the port.
    bool exchangeBusy() const;

protected:
    CommObject();
    // Creates the engine on the first call and gives it this object as owner, the kind, the
    // number, the delimiter and time-out, and the default flags.
    void configureEngine(InterfaceKind kind, short deviceNo, const QString &delimiter,
                         short timeOut);
    WZIOClass &engine() const { return *engine_; }

private:
    std::unique_ptr<WZIOClass> engine_;
};

} // namespace quenlo::comm
