// Sign characters of controller commands, the fields of the three controller status-reply
// layouts, the controller family tests and the reading of speed strings.
#pragma once

#include "model/ControllerTypes.h"

#include <QString>
#include <optional>

namespace quenlo::model {

// Sign characters written in front of a move amount or a jog direction.
QString Get_SignStr(long long amount); // "-" when negative, else "+"
QString Get_SignFlag(int flag);        // "+" when the flag is set (non-zero), "-" when 0
QString Get_SignStrDbl(double amount); // "-" when less than 0.0, else "+" (-0.0 gives "+")

// Standard layout (every family except UBEX and TARN-B): N position fields of 10 characters
// at columns 1, 12, 23, 34, then status characters at 11N+1, 11N+3, 11N+5.
// Every extractor below returns "0" for a reply shorter than its layout's length; an axis
// count outside the length table gives length 0, so the field is cut from any reply (and is
// shorter, or empty, where the reply ends first).
int Get_StatusLen(int axisCount); // 16, 27, 38, 49 for 1-4 axes, else 0
QString Get_StatusPos(const QString &reply, int axisCount, int axis);
QString Get_StatusChar(const QString &reply, int axisCount, int charNumber);

// UBEX layout: axis count 2 (13 characters, one position) or 4 (22 characters, two positions);
// positions are 6 characters wide, status field 4 is two characters.
int Get_UbexLen(int axisCount); // 13 for 2, 22 for 4, else 0
QString Get_UbexPos(const QString &reply, int axisCount, int axis);
QString Get_UbexChar(const QString &reply, int axisCount, int fieldNumber);

// TARN-B layout: axis count 2 (32 characters) or 4 (56 characters); positions are 9
// characters wide; status fields 1-6 are one character each.
int Get_TarnBLen(int axisCount); // 32 for 2, 56 for 4, else 0
QString Get_TarnBPos(const QString &reply, int axisCount, int axis);
QString Get_TarnBChar(const QString &reply, int axisCount, int fieldNumber);

// The family tests that pick a layout, IsUbexType and IsTarnBType, are those of the type
// table (model/ControllerTypes.h).

// The number after `letter` ("S", "F" or "R", either case) in group `groupIndex` of a speed
// string of `groupCount` groups ("S50F100R10", or a range digit and two groups
// "1S50F100R10S200F500R50" read with group count 2). 0 when it cannot be read.
int Get_SpeedValue(const QString &speed, const QString &letter, int groupCount, int groupIndex);

// As Get_SpeedValue, but tells a failure apart from a genuine 0 (an acceleration time may
// well be 0): nothing when a letter of the group is missing, the group is incomplete, the
// letters stand out of order, or the text between them is not a whole 32-bit number.
std::optional<int> ReadSpeedValue(const QString &speed, const QString &letter, int groupCount,
                                  int groupIndex);

// Class of a single speed number: 1 for 1-125, 2 for 2000-8000, 0 otherwise.
int Get_SpeedClass(int speed);

} // namespace quenlo::model
