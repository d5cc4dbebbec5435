// The program's version and how the splash and about box write it.
#pragma once

#include <QString>

namespace quenlo::ui {

struct ProgramVersion {
    int major;
    int minor;
    int revision;
};

inline constexpr ProgramVersion kProgramVersion{1, 0, 0};

// Major, ".", then minor and revision written together: 4, 0, 1 give "4.01"; revision 12
// gives "4.012".
inline QString VersionNumberText(const ProgramVersion &v) {
    return QStringLiteral("%1.%2%3").arg(v.major).arg(v.minor).arg(v.revision);
}

} // namespace quenlo::ui
