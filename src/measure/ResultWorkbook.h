// The result workbook that both kinds of run fill: its Title and Result sheets with the
// coloured header row, one row of values at a time, the Title sheet at the end of a run, and
// the result columns of a spreadsheet-instructed run.
#pragma once

#include "platform/spreadsheet/Workbook.h"
#include "platform/spreadsheet/Worksheet.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace quenlo::measure {

// The workbook to use: a full path, or "新規ﾌﾞｯｸ" / "New book" for a new one (either word in
// either language).
extern QString ResultFileName;
// The name the application knows the result workbook by; "" when there is none.
extern QString ResultBookName;
// Result sheets to prepare: 1, or one per instruction sheet of a run over all of them.
extern short ResultSheetCount;
// Position among the workbook's worksheets of each result sheet, entry 0 the first.
extern std::vector<short> ResultSheetIndex;
extern short TitleSheetIndex;
// Titles of the leading result columns: entry i - 1 is the title of column i.
extern QStringList HeaderTitles;
extern short HeaderColCount;
// Data columns after the leading ones; 0 in a program-instructed run.
extern short DataColCount;
// Per measuring tool of the plan, its first value among the Data columns from 0; -1 unused.
extern std::array<short, 32> DataColStart;
// The run's length in days, as the Title sheet shows it through a time format.
extern double MeasDuration;
// The run ends now: MeasEndTime set to the clock and MeasDuration counted from MeasStartTime.
void markMeasEnd();
// The comment of the Title sheet: "" in a program-instructed run, the plan's comment else.
extern QString TitleComment;
// The number of instruction sheets of the spreadsheet-instructed run, counted before it
// calls ReadyExcel; a run over all of them prepares one result sheet each.
extern short InstSheetCount;

// True when the file name stands for a new workbook.
bool IsNewBookName(const QString &name);
// The word for a new workbook in the current language.
QString NewBookName();

// Opens, reuses or creates the result workbook and prepares its sheets and header row. True
// when the workbook is ready with its first result sheet active; otherwise it has said why.
bool ReadyExcelFile();
// Writes Values into result sheet SheetNo at Row from column 1, and with WithExtra, Extra
// right after them. False on any error, without a message.
bool WriteExcelData(short SheetNo, int Row, const QStringList &Values, const QStringList &Extra,
                    bool WithExtra);
// Fills the Title sheet from MeasStartTime, MeasEndTime, MeasDuration and TitleComment.
void DispTitleInExcel();
// The result columns of a spreadsheet-instructed run from the plan, and its workbook when the
// plan names one. False (after a message) when the columns do not fit or the workbook fails.
bool ReadyExcel();

// The result workbook and its sheets as ReadyExcelFile found or made them; empty when none
// is prepared or the workbook was closed since.
std::shared_ptr<platform::spreadsheet::Workbook> ResultBook();
std::shared_ptr<platform::spreadsheet::Worksheet> ResultSheet(short SheetNo);
std::shared_ptr<platform::spreadsheet::Worksheet> TitleSheet();

// After a run that failed: the rows written so far stay. The application comes back from an
// icon, and a result workbook that has a file of its own is saved to it.
void KeepResultAfterError();

} // namespace quenlo::measure
