// The program-wide file proposals and terminal flag.
#include "measure/ProgramState.h"

namespace quenlo::measure {

ProgramState &ProgState() {
    static ProgramState state;
    return state;
}

QString JoinProgramPath(const QString &folder, const QString &name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

void ResetProgramState(const QString &programFolder) {
    ProgramState &s = ProgState();
    s.DefSetFileName = QStringLiteral("QUENLO.wzs");
    s.DefSetFilePath = JoinProgramPath(programFolder, s.DefSetFileName);
    s.DefDevFileName = QStringLiteral("*.wzv");
    s.DefDevFilePath = JoinProgramPath(programFolder, s.DefDevFileName);
    s.TermEndOK = true;
}

} // namespace quenlo::measure
