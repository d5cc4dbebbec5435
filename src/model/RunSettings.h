// The measurement settings of the main window that the runs read and the settings file
// stores under the same key names.
#pragma once

#include <QString>

namespace quenlo::model {

struct RunSettings {
    short OutputFormat = 0; // 0 none, 1 text file, 2 workbook
    QString OutputFile;
    short Mes_Mode = 1; // 1 automatic, 2 manual
    short Mes_Cnt = 1;
    bool Mes_VellLink = false;
    bool Return_Org = true;
    bool Time_Write = false;
    bool Excel_Close = false;
    bool Excel_CloseMsg = true;
    QString Text_Separator = QStringLiteral(",");
    short Text_SpaceNum = 15;
    short ExcelDisplayMode = 0;
    bool Auto_Test = false;
    short KeisokuType = 0; // 0 program-instructed, 1 spreadsheet-instructed
};

// The program's one set.
RunSettings &RunSet();

// The defaults with the current measurement kind: what a clear leaves, since the measurement
// kind survives it.
RunSettings ClearedRunSettings();

// Back to the defaults, as at start-up and when the setup is cleared.
void ResetRunSettings();

} // namespace quenlo::model
