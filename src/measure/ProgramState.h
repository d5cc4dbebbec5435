// What the main window keeps for the whole program and the runs and file commands read: the
// files the settings and device-file dialogs propose, and whether the terminal may be ended.
#pragma once

#include <QString>

namespace quenlo::measure {

struct ProgramState {
    // The settings file the load and save dialogs propose and the spreadsheet-instructed
    // results name; "QUENLO.wzs" in the program folder until a file is loaded or saved.
    QString DefSetFileName;
    QString DefSetFilePath;
    // The device-file proposal: "*.wzv" in the program folder.
    QString DefDevFileName;
    QString DefDevFilePath;
    // False while a spreadsheet-instructed run executes: the terminal's End button then
    // refuses.
    bool TermEndOK = true;
};

ProgramState &ProgState();

// The start-up values: the file proposals in `programFolder`, TermEndOK true.
void ResetProgramState(const QString &programFolder);

// `name` in `folder`, with one "/" between them.
QString JoinProgramPath(const QString &folder, const QString &name);

} // namespace quenlo::measure
