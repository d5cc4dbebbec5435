// The range validators of controller parameters, the speed-string splitter and the counting
// of decimal places. Each validator is a pure function: it returns whether the value passes
// and, when not, the message in both languages; showing it is the caller's.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace quenlo::ui::ctl {

// A message of the settings checks in both languages.
struct Message {
    QString japanese;
    QString english;
    // The text the current language shows.
    QString text() const;
    bool operator==(const Message &) const = default;
};

// nullopt when the value passes; otherwise the message to show.
using Refusal = std::optional<Message>;

// Result of a speed validator: 0 when accepted, else the number of the failing field.
struct SpeedResult {
    int code = 0;
    Message message;
};

SpeedResult CheckSpeedDwel(const QString &speed);
SpeedResult CheckSpeedClassDwel(const QString &speedAxis1, const QString &speedAxis2);
// Codes: 1 lowest speed (or lowest above highest), 2 highest speed, 3 acceleration, 4 range.
SpeedResult CheckSpeedRilo(const QString &minSpeed, const QString &maxSpeed, const QString &rate,
                           const QString &range);
SpeedResult CheckSpeedJ5(const QString &minSpeed, const QString &maxSpeed, const QString &rate,
                         const QString &range);
// Codes: 1 lowest speed (or lowest above highest), 2 highest speed, 3 acceleration.
SpeedResult CheckSpeedC1(const QString &minSpeed, const QString &maxSpeed, const QString &rate);
SpeedResult CheckSpeedDX(const QString &minSpeed, const QString &maxSpeed, const QString &rate);
SpeedResult CheckSpeedKesh(const QString &minSpeed, const QString &maxSpeed, const QString &rate);
// Codes: 2 highest speed, 3 acceleration and deceleration time; bounds by type code.
SpeedResult CheckSpeedZeph(const QString &maxSpeed, const QString &rate, int vellType);

// Splits "S<start>F<max>R<rate>". False (outputs as described) for an empty string, a first
// character other than "S", or a missing "F" or "R"; case-sensitive.
bool SplitSpeedString(const QString &speed, QString &start, QString &max, QString &rate);

Refusal CheckAxisName(const QString &name);
Refusal CheckPulseRate(const QString &text);

// The bounds CheckPitch and CheckDist apply, set by the page check for each axis.
struct MoveBounds {
    double MoveMin = 0;
    double MoveMax = 0;
};

// wholeNumber: the unit counts pulses. smallest: the smallest magnitude of a decimal pitch.
Refusal CheckPitch(const QString &text, bool wholeNumber, double smallest, double distance,
                   const MoveBounds &bounds);
Refusal CheckDist(const QString &text, bool wholeNumber, const MoveBounds &bounds);
Refusal CheckPointCount(const QString &pitch, const QString &distance);
Refusal CheckTurn(const QString &text, int axisColumns);

// One axis column's part in CheckSetPos.
struct SetPosCell {
    bool used = false;
    QString text;
};
// The return-after-move cells of the used axes must agree when axes move simultaneously.
Refusal CheckSetPos(const std::vector<SetPosCell> &cells, bool simultaneousMove);

// Characters after the first "." (0 without one).
int GetDecimalPlaces(const QString &text);
bool CheckDecimalPlaces(const QString &text, int allowed);

} // namespace quenlo::ui::ctl
