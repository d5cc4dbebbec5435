// The program's version: the one fact behind the splash, the about box, the stored files'
// header line and the result text file's version line.
#pragma once

#include <QString>

namespace quenlo::model {

struct ProgramVersion {
    int major;
    int minor;
    int revision;
};

inline constexpr ProgramVersion kProgramVersion{4, 0, 1};

// As the splash and the about box write it: major, ".", then minor and revision written
// together; 4, 0, 1 give "4.01", revision 12 gives "4.012".
inline QString VersionNumberText(const ProgramVersion &v = kProgramVersion) {
    return QStringLiteral("%1.%2%3").arg(v.major).arg(v.minor).arg(v.revision);
}

// As the stored files carry it: the three numbers with a "." between each, "4.0.1".
inline QString DottedVersionText(const ProgramVersion &v = kProgramVersion) {
    return QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision);
}

} // namespace quenlo::model
