// Forwarding of the shared member set to the object's engine.
#include "comm/CommObject.h"

#include "comm/WZIOClass.h"
#include "comm/WZUSBLoader.h"
#include "model/TextTable.h"
#include "platform/gpib/Gpib.h"

namespace quenlo::comm {

// Hands each call on an interface object to the one engine it owns, which keeps the flags and does
// the port work. A derived class has to run configureEngine before anything else is called,
// because the forwarding methods use the engine without checking that it exists. An Exchange
// claims the engine's session for a scope, and its later calls act only if that claim succeeded.
CommObject::CommObject() = default;
// Defined here, where WZIOClass is a complete type, because the unique_ptr needs that to delete
// the engine.
CommObject::~CommObject() = default;

void CommObject::configureEngine(InterfaceKind kind, short deviceNo, const QString &delimiter,
                                 short timeOut) {
    // A repeated call keeps the existing engine and only resets its settings, so its address and
    // its session survive a reset of the object.
    if (!engine_)
        engine_ = std::make_unique<WZIOClass>();
    WZIOClass &e = *engine_;
    e.setIO_Obj(this);
    // The kind first: the device number is checked against it.
    e.setIO_Interface(kind);
    e.setIO_DeviceNo(deviceNo);
    e.setIO_Delimiter(delimiter);
    e.setIO_TimeOut(timeOut);
    e.setIO_WrtAddDelimiter(true);
    e.setIO_Open_State(false);
    e.setIO_Error(0);
    e.setIO_TmMsg(true);
    e.setIO_Read_DoEvents(true);
    e.setIO_Busy(false);
    e.setIO_Cancel_Msg(true);
}

bool CommObject::IO_WrtAddDelimiter() const {
    return engine_->IO_WrtAddDelimiter();
}
void CommObject::setIO_WrtAddDelimiter(bool value) {
    engine_->setIO_WrtAddDelimiter(value);
}
bool CommObject::IO_Open_State() const {
    return engine_->IO_Open_State();
}
void CommObject::setIO_Open_State(bool value) {
    engine_->setIO_Open_State(value);
}
short CommObject::IO_Error() const {
    return engine_->IO_Error();
}
void CommObject::setIO_Error(int value) {
    engine_->setIO_Error(value);
}
bool CommObject::IO_TmMsg() const {
    return engine_->IO_TmMsg();
}
void CommObject::setIO_TmMsg(bool value) {
    engine_->setIO_TmMsg(value);
}
bool CommObject::IO_Read_DoEvents() const {
    return engine_->IO_Read_DoEvents();
}
void CommObject::setIO_Read_DoEvents(bool value) {
    engine_->setIO_Read_DoEvents(value);
}
bool CommObject::IO_Busy() const {
    return engine_->IO_Busy();
}
void CommObject::setIO_Busy(bool value) {
    engine_->setIO_Busy(value);
}
bool CommObject::IO_Cancel_Msg() const {
    return engine_->IO_Cancel_Msg();
}
void CommObject::setIO_Cancel_Msg(bool value) {
    engine_->setIO_Cancel_Msg(value);
}

bool CommObject::WZIOOpen() {
    return engine_->WZIOOpen();
}
QString CommObject::IO_OpenFailure() const {
    // Without its library no GPIB or USB device opens, whatever its own settings.
    QString library;
    // A library refusal takes precedence over the engine's own reason. RS-232C needs no such
    // check, so its text comes straight from the engine.
    if (Interface() == kGPIB)
        library = platform::gpib::libraryRefusal();
    else if (Interface() == kUSB)
        library = WZUSBRefusal();
    return library.isEmpty() ? engine_->IO_OpenFailure() : library;
}
bool CommObject::WZIOClose() {
    return engine_->WZIOClose();
}
bool CommObject::WZIOWrite(const QString &Data) {
    return engine_->WZIOWrite(Data);
}
bool CommObject::WZIORead(QString &Data, int ReadLen, const ReplyFilter &passOver) {
    return engine_->WZIORead(Data, ReadLen, passOver);
}
bool CommObject::exchangeBusy() const {
    return engine_->exchangeBusy();
}

QString PortBusyText() {
    return model::jpOrEn("ポートは他の通信に使われています。何も送信していません。",
                         "The port is in use by another exchange. Nothing was sent.");
}

// A refused claim still leaves a usable object that tests false, with the reason in the engine's
// IO_Error.
Exchange::Exchange(CommObject &io) : io_(io), owner_(io.engine().session_) {
    if (!owner_)
        io.setIO_Error(kPortBusy);
}

Exchange::Exchange(CommObject &io, PortSession::Owner::Last last)
    : io_(io), owner_(io.engine().session_, last) {}

// The stop mark is read from the session, which nested users share. Without the owner test, a
// refused Exchange would report the stop of the one holding the port.
bool Exchange::stopped() const {
    return owner_ && io_.engine().session_.stopped();
}

// Ignored when the claim was refused, since the reply still awaited would belong to the exchange
// that holds the port.
void Exchange::noReply() {
    if (owner_)
        io_.engine().noReply();
}

} // namespace quenlo::comm
