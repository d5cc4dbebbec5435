// The result output of a program-instructed run: one row per pass over the Measure position
// into a text file or into the result workbook.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace quenlo::measure {

// The number of result columns ReadyOutput counted; WriteData receives it.
extern short OutColCount;
// Set by START; the next row takes a new time origin.
extern bool FirstRowFlag;
// Rows counted since START.
extern double MeasRowCount;
extern QDateTime MeasStartTime;
extern QDateTime MeasEndTime;

// Opens the output before the first cycle and writes its column titles; false when the run
// must not start (the operator cancelled, the file cannot be written, ...).
bool ReadyOutput();
// The columns of the Measure position: appends the text-file titles to Header and returns the
// number of columns (an instrument counts Data_Div columns in a workbook, one in a text file).
int WriteDataHeader(QString &Header);
// Writes one row built in Line (empty on entry, emptied again); counts it in any case.
bool WriteData(short ColCount, QString &Line);
// Ends the output: the text file's closing lines, or the workbook's end.
bool CloseOutput();

// True while the text result file is open.
bool ResultFileOpen();

// The next row of the result sheet; 2 after ReadyOutput.
extern int ExcelRowNo;

} // namespace quenlo::measure
