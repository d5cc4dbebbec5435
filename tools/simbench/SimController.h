// A simulated stage controller of any dialect: it parses the command lines the program sends,
// moves its axes over time and answers with acknowledgements and fixed-column status replies.
#pragma once

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace simbench {

// Command sets the simulated controllers speak; the type code picks one.
enum class Dialect { Full, Basic, Kesh, UbexM2, UbexM4, Piezo, OldPiezo, TarnB };

// What a command line asks of the controller, once parsed.
enum class SimOp {
    MoveRel,
    MoveAbs,
    Go,
    Stop,
    StopEmergency,
    Origin,
    LogicalOrigin,
    Jog,
    JogNow,
    Speed,
    Accel,
    FreeHold,
    Trigger,
    OutputIO,
    InputIO,
    Status,
    ReadyQuery,
    Volt,
    Track,
};

class SimController {
public:
    static constexpr int kMaxAxes = 4;
    // Seconds on a monotonic clock; tests inject their own to step time by hand.
    using Clock = std::function<double()>;

    explicit SimController(int typeCode, Clock clock = {});

    int typeCode() const { return typeCode_; }
    Dialect dialect() const { return dialect_; }
    int axisCount() const { return axisCount_; }

    // Handles one received command line (without its delimiter). The result is the reply
    // line without delimiter, or nothing when the controller stays silent.
    std::optional<QString> handleLine(const QString &line);

    // Settings and faults a test scripts.
    void setAnswerMode(bool on);
    bool answerMode() const;
    void setSpeed(int axis, double unitsPerSecond); // 0 or less: moves end at once
    double speed(int axis) const;
    void setPosition(int axis, double position);
    double position(int axis);
    void setLimits(int axis, double low, double high); // a move past a limit stops with "L"
    void setStalled(bool on);                          // motion makes no progress
    void setNeverReady(bool on);                       // the ready field never reads ready
    void setReadyWhileMoving(bool on); // ready during motion; only the stop field tells the end
    void setStopDelay(double seconds); // a stop command takes this long to bring axes to rest
    void dropReplies(int count);       // the next replies are not sent
    void dropReplyTo(const QString &prefix, int count = 1); // silence toward one command
    void refuseCommand(const QString &prefix);              // answer "NG" instead of "OK"
    void setStatusOverride(const QString &reply);           // fixed status reply; empty restores
    void setVoltReply(const QString &reply);
    void setReplyDelay(int milliseconds); // seen by the device that sends replies
    int replyDelay() const;

    bool isMoving(int axis);
    bool anyMoving();
    QStringList commandLog() const;
    void clearLog();

private:
    struct Axis {
        double pos = 0;
        double target = 0;
        double speed = 10000;
        double low = -1e12;
        double high = 1e12;
        int jogDir = 0; // +1/-1 while jogging
        bool moving = false;
        std::optional<double> pendingRel;
        std::optional<double> pendingAbs;
        int pendingJog = 0;
        std::optional<double> stopAt; // a stop under way: the axis rests from then on
        QChar stopCause;
    };
    struct Rule {
        QRegularExpression pattern;
        SimOp op;
    };

    void buildRules();
    void addRule(const char *pattern, SimOp op);
    void update();
    std::vector<int> axesOf(const QString &axisPart, const QString &group) const;
    QString execute(SimOp op, const QRegularExpressionMatch &m, bool &silent);
    void startMove(int axis, double target);
    void stopAxes(const std::vector<int> &axes, QChar cause);
    QString statusReply(const QRegularExpressionMatch &m);
    QString standardStatus();
    QString ubexStatus(const std::vector<int> &axes);
    QString tarnBStatus();
    bool readyFor(const std::vector<int> &axes) const;
    QChar stopChar() const;

    mutable std::mutex mutex_;
    Clock clock_;
    int typeCode_;
    Dialect dialect_;
    int axisCount_;
    bool answerMode_;
    bool moveStartsItself_ = false;
    std::array<Axis, kMaxAxes> axes_{};
    std::vector<Rule> rules_;
    double lastUpdate_ = 0;
    QChar lastStop_ = QLatin1Char('K');
    bool stalled_ = false;
    bool neverReady_ = false;
    bool readyWhileMoving_ = false;
    double stopDelay_ = 0;
    int dropCount_ = 0;
    QHash<QString, int> dropPrefixes_;
    QStringList refused_;
    QString statusOverride_;
    QString voltReply_ = QStringLiteral("12.5");
    int replyDelayMs_ = 0;
    QStringList log_;
};

} // namespace simbench
