// One RS-232C port: the serial parameters that the port's control receives, and the
// shared member set through the object's engine.
#pragma once

#include "comm/CommObject.h"

#include <memory>

namespace quenlo::platform {
class CommControl;
}

namespace quenlo::comm {

class RS232CClass final : public CommObject {
public:
    static inline const QString kDefaultSettings = QStringLiteral("9600,n,8,1");

    RS232CClass();
    void Class_Initialize() override;

    short Interface() const override { return kRS232C; }

    // Any value above 0; it need not equal the object's place in the table.
    short ComPort() const { return comPort_; }
    void setComPort(int value);
    bool DTREnable() const { return dtrEnable_; }
    void setDTREnable(bool value) { dtrEnable_ = value; }
    bool EOFEnable() const { return eofEnable_; }
    void setEOFEnable(bool value) { eofEnable_ = value; }
    int Handshaking() const { return handshaking_; }
    void setHandshaking(int value) { handshaking_ = value; }
    short InBufferSize() const { return inBufferSize_; }
    void setInBufferSize(int value);
    short InputLen() const { return inputLen_; }
    void setInputLen(int value);
    int InputMode() const { return inputMode_; }
    void setInputMode(int value) { inputMode_ = value; }
    bool NullDiscard() const { return nullDiscard_; }
    void setNullDiscard(bool value) { nullDiscard_ = value; }
    short OutBufferSize() const { return outBufferSize_; }
    void setOutBufferSize(int value);
    // Only the first character is kept.
    QString ParityReplace() const { return parityReplace_; }
    void setParityReplace(const QString &value) { parityReplace_ = value.left(1); }
    short RThreshold() const { return rThreshold_; }
    void setRThreshold(int value);
    bool RTSEnable() const { return rtsEnable_; }
    void setRTSEnable(bool value) { rtsEnable_ = value; }
    // Four comma-separated fields: rate, parity letter, data bits, stop bits. Stored unchecked.
    QString Settings() const { return settings_; }
    void setSettings(const QString &value) { settings_ = value; }
    short SThreshold() const { return sThreshold_; }
    void setSThreshold(int value);

    // Fields of Settings. Reading needs the commas in front of the field (invalid-argument
    // error otherwise) and a number where one is read (type mismatch); every setter needs all
    // three commas and ignores a value outside its list.
    int Baudrate() const;
    void setBaudrate(int value);
    QString Parity() const;
    void setParity(const QString &value);
    short DataBit() const;
    void setDataBit(int value);
    double StopBit() const;
    void setStopBit(double value);

    QString Delimiter() const override { return delimiter_; }
    void setDelimiter(const QString &value);
    short TimeOut() const override { return timeOut_; }
    void setTimeOut(int value) override;

    // The serial control of this port; the main window owns it, the object only uses it.
    std::shared_ptr<platform::CommControl> RSCommOBJ() const { return control_; }
    void setRSCommOBJ(std::shared_ptr<platform::CommControl> control) {
        control_ = std::move(control);
    }

    // The settings text with field n (1-4) replaced; any other n gives the text unchanged.
    static QString Connect_Setting_Str(const QString &settings, int n, const QString &field);
    // Field n (1-4) of a settings text; field 4 runs to the end, further commas included.
    static QString Div_Setting_Str(const QString &settings, int n);

private:
    short comPort_ = 1;
    bool dtrEnable_ = true;
    bool eofEnable_ = false;
    int handshaking_ = 0;
    short inBufferSize_ = 1024;
    short inputLen_ = 0;
    int inputMode_ = 0;
    bool nullDiscard_ = false;
    short outBufferSize_ = 512;
    QString parityReplace_ = QStringLiteral("?");
    short rThreshold_ = 0;
    bool rtsEnable_ = true;
    QString settings_ = kDefaultSettings;
    short sThreshold_ = 0;
    QString delimiter_ = QStringLiteral("\r\n");
    short timeOut_ = 5;
    std::shared_ptr<platform::CommControl> control_;
};

} // namespace quenlo::comm
