// The serial communications control: the control's property set (port, settings, handshake,
// buffers, input options) over QSerialPort, usable without a running event loop.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QSerialPort;

namespace quenlo::platform {

class HangUpWatch;

// Where serial port N lives on this system. Lookup order: the environment variable
// QUENLO_COM<N>, then a "COM<N>=<path>" line of ports.conf in the user's config folder
// (~/.config/Quenlo/ports.conf: /dev/serial/by-id names keep a USB adapter's port stable
// across re-plugging), then /dev/ttyS<N-1>.
class PortMap {
public:
    static QString path(int commPort);
    static QString configFilePath();
};

// One serial port with the properties of the Windows serial control. Errors are thrown as
// quenlo::model::RuntimeError with the control's own numbers:
//   380  Invalid property value (a setter given a value outside its range, a malformed Settings)
//   8000 Operation not valid while the port is opened (CommPort set while open)
//   8002 Invalid port number (CommPort below 1; the mapped device does not exist)
//   8005 Port already open (PortOpen = True twice)
//   8010 The hardware is not available (busy, locked, or no permission: see the dialout group)
//   8015 Could not set comm state (4 data bits; 1.5 stop bits with 6-8 data bits; 2 stop
//        bits with 5 data bits; a rate the driver refuses)
//   8018 Operation valid only when the port is open (Input, Output on a closed port)
//   8020 Error reading or writing the comm device (adapter unplugged, other end hung up)
// A port whose other end hangs up is no longer watched, so the event loop sleeps: what came
// before the hang-up is still returned by Input, then Input and Output fail with 8020 until
// the port is closed.
// The reasons the open or the port's configuration fails (8002 for a device that does not
// exist, 8005, 8010, 8015) are described in the program's language, Japanese under /JP.
//
// What differs from the Windows control, on purpose or by necessity:
// - Linux raises DTR and RTS while opening, so a short pulse appears even with DTREnable or
//   RTSEnable False. Pseudo-terminals refuse the modem-line calls; that is not an error.
// - 1.5 stop bits exist only with 5 data bits (the UART then sends 1.5 for its "two" setting);
//   with 6-8 data bits, and 2 stop bits with 5 data bits, the open fails, as it does on the
//   Windows driver.
// - InBufferSize and OutBufferSize are kept but not enforced: input is never lost to a full
//   buffer. EOFEnable, RThreshold and SThreshold are kept only (no comm events are raised).
// - ParityReplace: with parity on and a replacement character set, a byte received with a
//   parity error becomes that character; with an empty ParityReplace it passes unchanged.
// - InputMode 0 (text) decodes the bytes as Windows-31J, the system code page of the program's
//   texts (a lead byte whose second byte has not come yet waits for the next Input);
//   InputMode 1 (binary) gives each byte as one character (Latin-1), byte for byte.
//   Output always encodes as Windows-31J.
class CommControl {
public:
    CommControl();
    ~CommControl();
    CommControl(const CommControl &) = delete;
    CommControl &operator=(const CommControl &) = delete;

    int CommPort() const { return commPort_; }
    void setCommPort(int port);

    // "rate,parity,data,stop", e.g. "9600,n,8,1"; checked when set, applied at once if open.
    QString Settings() const { return settings_; }
    void setSettings(const QString &settings);

    // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 RTS/CTS and XON/XOFF.
    int Handshaking() const { return handshaking_; }
    void setHandshaking(int mode);

    bool DTREnable() const { return dtrEnable_; }
    void setDTREnable(bool on);
    bool RTSEnable() const { return rtsEnable_; }
    void setRTSEnable(bool on);

    int InBufferSize() const { return inBufferSize_; }
    void setInBufferSize(int size);
    int OutBufferSize() const { return outBufferSize_; }
    void setOutBufferSize(int size);

    // Characters one Input returns at most; 0 = everything waiting.
    int InputLen() const { return inputLen_; }
    void setInputLen(int len);
    // 0 text, 1 binary.
    int InputMode() const { return inputMode_; }
    void setInputMode(int mode);
    bool NullDiscard() const { return nullDiscard_; }
    void setNullDiscard(bool on);
    bool EOFEnable() const { return eofEnable_; }
    void setEOFEnable(bool on);
    QString ParityReplace() const { return parityReplace_; }
    void setParityReplace(const QString &text);
    int RThreshold() const { return rThreshold_; }
    void setRThreshold(int count);
    int SThreshold() const { return sThreshold_; }
    void setSThreshold(int count);

    bool PortOpen() const;
    void setPortOpen(bool open);

    // Sends the text. Returns once it is on the wire, or after a bound of about twice the
    // line time when the other end holds the line (the rest stays queued, as in the control's
    // output buffer: OutBufferCount).
    void Output(const QString &text);
    // Drops what has arrived and not been read yet (a reply that came too late for its read),
    // then sends the text as Output does, with one look at the port for both.
    void outputAfterDiscard(const QString &text);
    // The same, but never waiting: what the line does not take now stays queued
    // (OutBufferCount) and leaves as events are processed or waitForOutput runs.
    void outputAfterDiscardQueued(const QString &text);
    // Bytes not yet sent: those still queued here and, with a handshake on, those the system
    // holds for the line. Without a handshake nothing can hold the line, and no system call
    // is made. Setting 0 drops them all.
    int OutBufferCount() const;
    void setOutBufferCount(int count);
    // Sleeps until queued output can move on or ms milliseconds pass (no events processed).
    void waitForOutput(int ms);
    // What has arrived since the last call; "" when nothing has.
    QString Input();
    // Forgets a lead byte held back by the last Input for its second byte. A reader calls it
    // when a new reply begins, so that a byte cut off from an abandoned reply cannot merge
    // with the first character of the next ("OK" read as "＾K").
    void dropCutOffCharacter() { cutOffCharacter_.clear(); }
    // Bytes waiting to be read by Input (after a non-blocking look at the port).
    int InBufferCount();
    // Whether Input has something to return from what was already taken off the port, without
    // looking at the port again: data still on the port wakes an event wait by itself.
    bool inputTaken() const;

    // Sleeps until the port has data, the port fails, or ms milliseconds pass (no events are
    // processed). True when Input has something to return or would report an error.
    bool waitForInput(int ms);

    // The device path the port maps to now (shown to the operator as "COM3 -> /dev/ttyUSB0").
    QString portPath() const { return PortMap::path(commPort_); }

private:
    struct Parsed;
    static Parsed parseSettings(const QString &settings);
    // Refuses a frame no Linux port can carry (8015).
    static void checkCarried(const Parsed &p, const QString &settings);
    void applyConfiguration();
    void applyModemLines();
    // Takes in what has arrived. UnlessTaken stops at what Qt read while events ran;
    // ToTheEnd also looks at the descriptor then (a discard must leave nothing behind).
    enum class PortLook { UnlessTaken, ToTheEnd };
    void pollPort(PortLook look = PortLook::UnlessTaken);
    // Decodes parity marks, drops NULs if asked, and keeps the bytes for Input.
    void takeIn(QByteArray raw);
    void send(const QString &text);
    // Writes what the descriptor takes now and queues the rest: True when some is queued.
    bool sendOrQueue(const QString &text);
    void discardInput();
    // The other end is gone: reads and writes fail from now on, and Qt no longer watches the
    // descriptor, which a hang-up leaves ready for ever.
    void stopWatching();
    // A wake of one of Qt's notifiers: true when the port has hung up and the wake is taken.
    bool takeHangUp();
    // Writes what the descriptor takes now; returns how many bytes that was.
    qsizetype writeNow(const QByteArray &bytes);
    void throwIfClosed() const;
    [[noreturn]] void throwHungUp() const;

    std::unique_ptr<QSerialPort> port_;
    HangUpWatch *watch_ = nullptr; // a child of port_
    int commPort_ = 1;
    QString settings_ = QStringLiteral("9600,n,8,1");
    int handshaking_ = 0;
    bool dtrEnable_ = true;
    bool rtsEnable_ = false;
    int inBufferSize_ = 1024;
    int outBufferSize_ = 512;
    int inputLen_ = 0;
    int inputMode_ = 0;
    bool nullDiscard_ = false;
    bool eofEnable_ = false;
    QString parityReplace_ = QStringLiteral("?");
    int rThreshold_ = 0;
    int sThreshold_ = 0;
    bool parityMarking_ = false; // PARMRK decoding is active on the open port
    bool hangUp_ = false;        // the other end is gone: reads and writes fail from now on
    QByteArray inBuffer_;        // received bytes (decoded marks, NULs dropped) not yet Input
    QByteArray parityCarry_;     // an escape sequence split between two reads
    QByteArray cutOffCharacter_; // a lead byte Input took in without its second byte
};

// Turns the parity-marked byte stream of a tty in PARMRK mode back into data: 0xFF 0x00 x
// (x received with a parity error) becomes `replacement`, 0xFF 0xFF becomes 0xFF. An
// incomplete sequence at the end is kept in `carry` for the next chunk.
QByteArray decodeParityMarks(const QByteArray &chunk, QByteArray &carry, char replacement);

} // namespace quenlo::platform
