// The serial control over QSerialPort. Input and Output drive the port themselves (a poll on
// the descriptor, a bounded drain), so they work whether or not events are being processed.
#include "platform/serial/CommControl.h"

#include "model/Cp932.h"
#include "model/RuntimeError.h"
#include "model/TextTable.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>
#include <cerrno>
#include <climits>
#include <functional>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace quenlo::platform {

using model::RuntimeError;

namespace {

[[noreturn]] void fail(int number, const QString &description) {
    throw RuntimeError(number, description);
}

// The reasons a port cannot be opened or set are the program's own words, in the language the
// program runs in; what Qt or the system adds to them comes in the language those speak.
QString reason(const char *japanese, const char *english) {
    return model::jpOrEn(japanese, english);
}

// `what` names the property and the value refused, as set.
[[noreturn]] void invalidValue(const QString &what) {
    fail(380,
         reason("プロパティの値が正しくありません: %1", "Invalid property value: %1").arg(what));
}

// Whether the other end of the descriptor is gone: a hung-up terminal is ready at once and for
// ever, and reads nothing.
bool descriptorHungUp(int fd) {
    pollfd pfd{fd, POLLIN, 0};
    return ::poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

} // namespace

// Stands in front of the port's socket notifiers: a wake that `take` takes never reaches Qt,
// which, reading nothing from a hung-up port, would leave its notifier on and be woken again at
// once, for as long as the port stays open.
class HangUpWatch : public QObject {
public:
    HangUpWatch(QSerialPort *port, std::function<bool()> take)
        : QObject(port), port_(port), take_(std::move(take)) {
        cover();
    }
    // Qt makes its write notifier when output is first queued: called again after that.
    void cover() {
        for (QSocketNotifier *n :
             port_->findChildren<QSocketNotifier *>(Qt::FindDirectChildrenOnly))
            n->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        return event->type() == QEvent::SockAct && take_();
    }

private:
    QSerialPort *port_;
    std::function<bool()> take_;
};

QString PortMap::configFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Quenlo/ports.conf");
}

QString PortMap::path(int commPort) {
    const QString env =
        qEnvironmentVariable(qPrintable(QStringLiteral("QUENLO_COM%1").arg(commPort)));
    if (!env.isEmpty())
        return env;
    QFile conf(configFilePath());
    if (conf.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString key = QStringLiteral("COM%1").arg(commPort);
        QTextStream in(&conf);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
                const QString value = line.mid(eq + 1).trimmed();
                if (!value.isEmpty())
                    return value;
            }
        }
    }
    return QStringLiteral("/dev/ttyS%1").arg(commPort - 1);
}

struct CommControl::Parsed {
    qint32 rate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    int dataBits = 8;
    int stopTenths = 10; // 10, 15 or 20
};

CommControl::Parsed CommControl::parseSettings(const QString &settings) {
    const QStringList f = settings.split(QLatin1Char(','));
    const QString shown = QStringLiteral("Settings \"%1\"").arg(settings);
    if (f.size() != 4)
        invalidValue(shown);
    Parsed p;
    bool ok = false;
    p.rate = f[0].trimmed().toInt(&ok);
    if (!ok || p.rate <= 0)
        invalidValue(shown);
    const QString parity = f[1].trimmed().toUpper();
    if (parity == QLatin1String("N"))
        p.parity = QSerialPort::NoParity;
    else if (parity == QLatin1String("E"))
        p.parity = QSerialPort::EvenParity;
    else if (parity == QLatin1String("O"))
        p.parity = QSerialPort::OddParity;
    else if (parity == QLatin1String("M"))
        p.parity = QSerialPort::MarkParity;
    else if (parity == QLatin1String("S"))
        p.parity = QSerialPort::SpaceParity;
    else
        invalidValue(shown);
    p.dataBits = f[2].trimmed().toInt(&ok);
    if (!ok || p.dataBits < 4 || p.dataBits > 8)
        invalidValue(shown);
    const QString stop = f[3].trimmed();
    if (stop == QLatin1String("1"))
        p.stopTenths = 10;
    else if (stop == QLatin1String("1.5"))
        p.stopTenths = 15;
    else if (stop == QLatin1String("2"))
        p.stopTenths = 20;
    else
        invalidValue(shown);
    return p;
}

void CommControl::checkCarried(const Parsed &p, const QString &settings) {
    if (p.dataBits == 4)
        fail(8015, reason("通信状態を設定できません。このシステムではデータビット 4 を使えません "
                          "(通信設定「%1」)。",
                          "Could not set comm state: 4 data bits are not supported on this "
                          "system (Settings \"%1\")")
                       .arg(settings));
    if (p.stopTenths == 15 && p.dataBits != 5)
        fail(8015, reason("通信状態を設定できません。ストップビット 1.5 にはデータビット 5 が必要"
                          "です (通信設定「%1」)。",
                          "Could not set comm state: 1.5 stop bits need 5 data bits "
                          "(Settings \"%1\")")
                       .arg(settings));
    // With 5 data bits the UART's "two stop bits" setting sends 1.5: two cannot be had.
    if (p.stopTenths == 20 && p.dataBits == 5)
        fail(8015, reason("通信状態を設定できません。ストップビット 2 にはデータビット 6～8 が"
                          "必要です (通信設定「%1」)。",
                          "Could not set comm state: 2 stop bits need 6 to 8 data bits "
                          "(Settings \"%1\")")
                       .arg(settings));
}

CommControl::CommControl() = default;

CommControl::~CommControl() {
    if (PortOpen()) {
        try {
            setPortOpen(false);
        } catch (const RuntimeError &) {
            // The port is going away with its object; nothing left to tell anyone.
        }
    }
}

void CommControl::setCommPort(int port) {
    if (PortOpen())
        fail(8000, reason("ポートが開いている間はこの操作はできません。",
                          "Operation not valid while the port is opened"));
    if (port < 1 || port > 255)
        fail(8002, reason("ポート番号が正しくありません: %1", "Invalid port number: %1").arg(port));
    commPort_ = port;
}

void CommControl::setSettings(const QString &settings) {
    parseSettings(settings);
    const QString before = settings_;
    settings_ = settings;
    if (!PortOpen())
        return;
    try {
        applyConfiguration();
    } catch (const RuntimeError &) {
        settings_ = before;
        applyConfiguration();
        throw;
    }
}

void CommControl::setHandshaking(int mode) {
    if (mode < 0 || mode > 3)
        invalidValue(QStringLiteral("Handshaking %1").arg(mode));
    handshaking_ = mode;
    if (PortOpen()) {
        applyConfiguration();
        applyModemLines();
    }
}

void CommControl::setDTREnable(bool on) {
    dtrEnable_ = on;
    if (PortOpen())
        applyModemLines();
}

void CommControl::setRTSEnable(bool on) {
    rtsEnable_ = on;
    if (PortOpen())
        applyModemLines();
}

void CommControl::setInBufferSize(int size) {
    if (size < 0)
        invalidValue(QStringLiteral("InBufferSize %1").arg(size));
    inBufferSize_ = size;
}

void CommControl::setOutBufferSize(int size) {
    if (size < 0)
        invalidValue(QStringLiteral("OutBufferSize %1").arg(size));
    outBufferSize_ = size;
}

void CommControl::setInputLen(int len) {
    if (len < 0)
        invalidValue(QStringLiteral("InputLen %1").arg(len));
    inputLen_ = len;
}

void CommControl::setInputMode(int mode) {
    if (mode != 0 && mode != 1)
        invalidValue(QStringLiteral("InputMode %1").arg(mode));
    inputMode_ = mode;
}

void CommControl::setNullDiscard(bool on) {
    nullDiscard_ = on;
}

void CommControl::setEOFEnable(bool on) {
    eofEnable_ = on;
}

void CommControl::setParityReplace(const QString &text) {
    parityReplace_ = text.left(1);
    if (PortOpen())
        applyConfiguration();
}

void CommControl::setRThreshold(int count) {
    if (count < 0)
        invalidValue(QStringLiteral("RThreshold %1").arg(count));
    rThreshold_ = count;
}

void CommControl::setSThreshold(int count) {
    if (count < 0)
        invalidValue(QStringLiteral("SThreshold %1").arg(count));
    sThreshold_ = count;
}

bool CommControl::PortOpen() const {
    return port_ && port_->isOpen();
}

void CommControl::setPortOpen(bool open) {
    if (!open) {
        if (!PortOpen())
            return;
        if (port_->bytesToWrite() > 0 && !hangUp_)
            port_->waitForBytesWritten(200);
        port_->close();
        port_.reset();
        watch_ = nullptr;
        return;
    }
    if (PortOpen())
        fail(8005, reason("ポートは既に開いています。", "Port already open"));

    // Settings the system cannot carry are refused before the device is touched.
    checkCarried(parseSettings(settings_), settings_);

    const QString path = portPath();
    const QString where = QStringLiteral("COM%1 (%2)").arg(commPort_).arg(path);
    const auto missing = [&] {
        fail(8002, reason("ポート番号が正しくありません。%1 は存在しません。",
                          "Invalid port number: %1 does not exist")
                       .arg(where));
    };
    if (!QFileInfo::exists(path))
        missing();

    auto port = std::make_unique<QSerialPort>();
    port->setPortName(path);
    // No limit: a full buffer would leave bytes in the kernel to overrun there.
    port->setReadBufferSize(0);
    if (!port->open(QIODevice::ReadWrite)) {
        const QString qtReason = port->errorString();
        if (port->error() == QSerialPort::DeviceNotFoundError)
            missing();
        if (::access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0)
            fail(8010, reason("ハードウェアを使用できません。%1 を開く権限がありません "
                              "(ユーザーを dialout グループに加えてください)。",
                              "The hardware is not available: no permission to open %1 "
                              "(the user must be in the dialout group)")
                           .arg(where));
        fail(8010, reason("ハードウェアを使用できません。%1 は使用中か、ロックされています (%2)。",
                          "The hardware is not available: %1 is in use or locked (%2)")
                       .arg(where, qtReason));
    }
    port_ = std::move(port);
    watch_ = new HangUpWatch(port_.get(), [this] { return takeHangUp(); });
    hangUp_ = false;
    inBuffer_.clear();
    parityCarry_.clear();
    cutOffCharacter_.clear();
    try {
        applyConfiguration();
    } catch (const RuntimeError &) {
        port_->close();
        port_.reset();
        watch_ = nullptr;
        throw;
    }
    applyModemLines();
    port_->clear(QSerialPort::AllDirections);
    port_->clearError();
}

void CommControl::applyConfiguration() {
    const Parsed p = parseSettings(settings_);
    const QString shown = reason("通信設定「%1」", "Settings \"%1\"").arg(settings_);
    checkCarried(p, settings_);
    if (!port_->setBaudRate(p.rate))
        fail(8015, reason("通信状態を設定できません。ポートが %1 bit/s を受け付けません (%2)。",
                          "Could not set comm state: the port refuses %1 bit/s (%2)")
                       .arg(p.rate)
                       .arg(port_->errorString()));
    // With 5 data bits the UART's "two stop bits" setting sends 1.5 stop bits.
    const bool ok =
        port_->setDataBits(static_cast<QSerialPort::DataBits>(p.dataBits)) &&
        port_->setParity(p.parity) &&
        port_->setStopBits(p.stopTenths == 10 ? QSerialPort::OneStop : QSerialPort::TwoStop) &&
        port_->setFlowControl(handshaking_ == 0   ? QSerialPort::NoFlowControl
                              : handshaking_ == 1 ? QSerialPort::SoftwareControl
                                                  : QSerialPort::HardwareControl);
    if (!ok)
        fail(8015, reason("通信状態を設定できません。%1 (%2)", "Could not set comm state: %1 (%2)")
                       .arg(port_->errorString(), shown));

    // What the port API cannot express goes straight into the terminal settings.
    termios tio{};
    const int fd = static_cast<int>(port_->handle());
    if (::tcgetattr(fd, &tio) != 0)
        fail(8015, reason("通信状態を設定できません。%1", "Could not set comm state: %1")
                       .arg(qt_error_string(errno)));
    if (handshaking_ == 1 || handshaking_ == 3) {
        // Output resumes only on XON, not on any character.
        tio.c_iflag |= IXON | IXOFF;
        tio.c_iflag &= ~tcflag_t(IXANY);
    }
    parityMarking_ = p.parity != QSerialPort::NoParity && !parityReplace_.isEmpty();
    if (parityMarking_) {
        // Mark bytes received with a parity error instead of dropping them, so Input can
        // replace them.
        tio.c_iflag &= ~tcflag_t(IGNPAR | ISTRIP);
        tio.c_iflag |= INPCK | PARMRK;
    }
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        fail(8015, reason("通信状態を設定できません。%1", "Could not set comm state: %1")
                       .arg(qt_error_string(errno)));

    // Some ports (pseudo-terminals among them) accept a frame setting and quietly keep their
    // own: the frame is checked, so the line never runs with other settings than asked.
    const tcflag_t frame = CSIZE | CSTOPB | PARENB | PARODD | CMSPAR;
    const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    tcflag_t wanted = sizes[p.dataBits - 5] | (p.stopTenths == 10 ? 0 : CSTOPB);
    if (p.parity != QSerialPort::NoParity)
        wanted |= PARENB;
    if (p.parity == QSerialPort::OddParity || p.parity == QSerialPort::MarkParity)
        wanted |= PARODD;
    if (p.parity == QSerialPort::MarkParity || p.parity == QSerialPort::SpaceParity)
        wanted |= CMSPAR;
    if (::tcgetattr(fd, &tio) != 0 || (tio.c_cflag & frame) != wanted)
        fail(8015, reason("通信状態を設定できません。このポートは%1を使えません。",
                          "Could not set comm state: the port cannot carry %1")
                       .arg(shown));
}

void CommControl::applyModemLines() {
    // Pseudo-terminals and some adapters have no modem lines: their refusal is not an error.
    if (!port_->setDataTerminalReady(dtrEnable_))
        port_->clearError();
    if (handshaking_ < 2 && !port_->setRequestToSend(rtsEnable_))
        port_->clearError();
}

void CommControl::pollPort(PortLook look) {
    // Nothing arrives after a hang-up, and what Qt held was taken when it was seen; a read
    // through Qt would only wake its notifier again.
    if (hangUp_)
        return;
    // Whatever Qt already took from the descriptor (while events ran) comes first.
    // A hang-up is judged from our own look at the descriptor below, never from Qt's error
    // state, which a notifier that found nothing to read may have set.
    QByteArray raw = port_->readAll();
    // Qt took all the descriptor held when its notifier ran; what came after wakes the next
    // event wait, or the next look, by itself.
    if (look == PortLook::UnlessTaken && !raw.isEmpty()) {
        takeIn(std::move(raw));
        return;
    }
    const int fd = static_cast<int>(port_->handle());
    char chunk[4096];
    for (;;) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, 0) <= 0)
            break;
        const bool closed = (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
        if (!(pfd.revents & POLLIN) && !closed)
            break;
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            raw.append(chunk, n);
            // A read that did not fill the chunk emptied the terminal's queue.
            if (n < ssize_t(sizeof chunk))
                break;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            break;
        // Nothing left and the other end is gone (EIO), or a hung-up terminal reads 0.
        if (n < 0 || closed)
            stopWatching();
        break;
    }
    takeIn(std::move(raw));
}

void CommControl::stopWatching() {
    hangUp_ = true;
    for (QSocketNotifier *n : port_->findChildren<QSocketNotifier *>(Qt::FindDirectChildrenOnly))
        n->setEnabled(false);
}

bool CommControl::takeHangUp() {
    if (!descriptorHungUp(static_cast<int>(port_->handle())))
        return false;
    // What came before the hang-up stays for Input.
    pollPort(PortLook::ToTheEnd);
    stopWatching();
    return true;
}

void CommControl::takeIn(QByteArray raw) {
    if (raw.isEmpty())
        return;
    if (parityMarking_) {
        const QByteArray rep = model::toCp932(parityReplace_);
        raw = decodeParityMarks(raw, parityCarry_, rep.isEmpty() ? '?' : rep[0]);
    }
    if (nullDiscard_)
        raw.replace('\0', QByteArray());
    inBuffer_ += raw;
}

void CommControl::throwIfClosed() const {
    if (!PortOpen())
        fail(8018, reason("ポートが開いていないとこの操作はできません。",
                          "Operation valid only when the port is open"));
}

void CommControl::throwHungUp() const {
    fail(8020, reason("通信デバイスから読み取れません。COM%1 (%2) が切断されました。",
                      "Error reading comm device: COM%1 (%2) was disconnected")
                   .arg(commPort_)
                   .arg(port_->portName()));
}

void CommControl::Output(const QString &text) {
    throwIfClosed();
    pollPort();
    send(text);
}

void CommControl::outputAfterDiscard(const QString &text) {
    discardInput();
    send(text);
}

void CommControl::outputAfterDiscardQueued(const QString &text) {
    discardInput();
    sendOrQueue(text);
}

void CommControl::discardInput() {
    throwIfClosed();
    pollPort(PortLook::ToTheEnd);
    inBuffer_.clear();
    parityCarry_.clear();
    cutOffCharacter_.clear();
}

int CommControl::OutBufferCount() const {
    throwIfClosed();
    qint64 count = port_->bytesToWrite();
    if (handshaking_ != 0) {
        int queued = 0;
        if (::ioctl(static_cast<int>(port_->handle()), TIOCOUTQ, &queued) == 0)
            count += queued;
    }
    return static_cast<int>(qMin<qint64>(count, INT_MAX));
}

void CommControl::setOutBufferCount(int count) {
    if (count != 0)
        invalidValue(QStringLiteral("OutBufferCount %1").arg(count));
    throwIfClosed();
    // A flush of the output direction drops both queues, Qt's and the system's.
    port_->clear(QSerialPort::Output);
    port_->clearError();
}

void CommControl::waitForOutput(int ms) {
    throwIfClosed();
    // Output queued on a port that hung up never leaves: there is nothing to wait for.
    if (port_->bytesToWrite() > 0 && !hangUp_) {
        if (!port_->waitForBytesWritten(ms)) {
            // A hang-up ends the wait at once, and would end every later one.
            if (descriptorHungUp(static_cast<int>(port_->handle())))
                stopWatching();
            port_->clearError();
        }
        return;
    }
    QThread::msleep(static_cast<unsigned long>(qMax(0, ms)));
}

void CommControl::send(const QString &text) {
    if (!sendOrQueue(text))
        return;
    // Without event processing Qt would never send: drain here, bounded by about twice the
    // line time, so a port held by its handshake does not hang the program.
    const qint64 rate = qMax<qint64>(port_->baudRate(), 1);
    const qint64 boundMs = (port_->bytesToWrite() * 11 * 1000) / rate + 200;
    QElapsedTimer clock;
    clock.start();
    while (port_->bytesToWrite() > 0) {
        const qint64 left = boundMs - clock.elapsed();
        if (left <= 0)
            break;
        if (!port_->waitForBytesWritten(static_cast<int>(left))) {
            const QSerialPort::SerialPortError e = port_->error();
            if (e == QSerialPort::ResourceError || e == QSerialPort::WriteError) {
                stopWatching();
                fail(8020,
                     reason("通信デバイスに書き込めません: %1", "Error writing comm device: %1")
                         .arg(port_->errorString()));
            }
            port_->clearError();
        }
    }
}

bool CommControl::sendOrQueue(const QString &text) {
    if (hangUp_)
        throwHungUp();
    const QByteArray bytes = model::toCp932(text);
    if (bytes.isEmpty())
        return false;
    // With nothing queued, the bytes go straight to the descriptor: a command fits the
    // terminal's buffer, and a write through Qt would arm its write notifier, wait for the
    // descriptor and disarm the notifier again (each a wake-up of the event wait) for every
    // command. What the line does not take now is queued.
    qsizetype written = 0;
    if (port_->bytesToWrite() == 0)
        written = writeNow(bytes);
    if (written == bytes.size())
        return false;
    const QByteArray rest = bytes.mid(written);
    if (port_->write(rest) != rest.size())
        fail(8020, reason("通信デバイスに書き込めません: %1", "Error writing comm device: %1")
                       .arg(port_->errorString()));
    watch_->cover();
    return true;
}

qsizetype CommControl::writeNow(const QByteArray &bytes) {
    const int fd = static_cast<int>(port_->handle());
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n > 0) {
            written += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || errno == EAGAIN)
            break;
        stopWatching();
        fail(8020, reason("通信デバイスに書き込めません: %1", "Error writing comm device: %1")
                       .arg(qt_error_string(errno)));
    }
    return written;
}

QString CommControl::Input() {
    throwIfClosed();
    pollPort();
    if (inBuffer_.isEmpty()) {
        if (hangUp_)
            throwHungUp();
        return QString();
    }
    QByteArray bytes;
    bytes.swap(cutOffCharacter_);
    if (inputLen_ > 0 && inBuffer_.size() > inputLen_) {
        bytes += inBuffer_.left(inputLen_);
        inBuffer_.remove(0, inputLen_);
    } else {
        bytes += inBuffer_;
        inBuffer_.clear();
    }
    if (inputMode_ == 1)
        return QString::fromLatin1(bytes);
    const qsizetype whole = model::cp932WholeLength(bytes);
    cutOffCharacter_ = bytes.mid(whole);
    bytes.truncate(whole);
    return model::fromCp932(bytes);
}

int CommControl::InBufferCount() {
    throwIfClosed();
    pollPort(PortLook::ToTheEnd);
    return static_cast<int>(inBuffer_.size());
}

bool CommControl::inputTaken() const {
    return PortOpen() && (!inBuffer_.isEmpty() || port_->bytesAvailable() > 0);
}

bool CommControl::waitForInput(int ms) {
    if (!PortOpen())
        return true; // Input reports the closed port at once
    if (!inBuffer_.isEmpty() || port_->bytesAvailable() > 0 || hangUp_)
        return true;
    const int fd = static_cast<int>(port_->handle());
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Output still held back by the handshake moves on while we wait.
        const bool pendingOut = port_->bytesToWrite() > 0;
        pollfd pfd{fd, static_cast<short>(POLLIN | (pendingOut ? POLLOUT : 0)), 0};
        const int left = qMax<int>(0, ms - static_cast<int>(clock.elapsed()));
        const int r = ::poll(&pfd, 1, left);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        if (pfd.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))
            return true;
        if (pfd.revents & POLLOUT) {
            if (!port_->waitForBytesWritten(0))
                port_->clearError();
        }
        if (clock.elapsed() >= ms)
            return false;
    }
}

QByteArray decodeParityMarks(const QByteArray &chunk, QByteArray &carry, char replacement) {
    QByteArray in = carry + chunk;
    carry.clear();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c != '\xFF') {
            out += c;
            continue;
        }
        if (i + 1 >= in.size()) {
            carry = in.mid(i);
            break;
        }
        if (in[i + 1] == '\xFF') {
            out += '\xFF';
            ++i;
        } else if (in[i + 1] == '\0') {
            if (i + 2 >= in.size()) {
                carry = in.mid(i);
                break;
            }
            out += replacement;
            i += 2;
        } else {
            // Not a mark the terminal makes: keep the bytes as they came.
            out += c;
        }
    }
    return out;
}

} // namespace quenlo::platform
