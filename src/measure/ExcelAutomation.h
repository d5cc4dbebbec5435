// The one spreadsheet application that the whole measurement engine shares, and the routines
// around it: attaching or starting it, quitting and releasing it, activating an open workbook
// by its file, the application's window state during a run, keeping the last result row in
// view, and the error message box of a run in progress.
#pragma once

#include "platform/spreadsheet/SpreadsheetApp.h"

#include <QString>
#include <exception>
#include <memory>

namespace quenlo::measure {

// The shared application reference; empty when none is held.
extern std::shared_ptr<platform::spreadsheet::SpreadsheetApp> ExcelApp;
// True when the last GetExcelApp had to start an application instead of attaching.
extern bool ExcelStarted;
// True while an Excel-instructed run is in progress.
extern bool ExcelMeasActive;

void GetExcelApp();
// The held application; throws the "object not set" error (91) when none is held.
platform::spreadsheet::SpreadsheetApp &ExcelAppRef();
// A run's error report: the message, two line breaks and "(Routine number description)".
QString MeasErrText(const QString &message, const char *routine, const std::exception &error);
void QuitExcel();
void ReleaseExcel();
bool CheckExcel();
// 1: the workbook of that file is open and now active; 0: the file exists but no open
// workbook was loaded from it (one of the same name from another folder does not count); 2:
// FileName holds no folder or names no file. BookName receives the file name without its folder
// (unchanged when FileName has no "/"). Throws the "object not set" error (91) when a workbook must
// be looked for and no application is held.
short ActivateExcelFile(const QString &FileName, QString &BookName);
void ExcelToIcon();
void RestoreExcel();
void ScrollExcelRow(int Row);
void DispMeasErrMsg(const QString &Msg);
// For the program's exit: asks about every workbook with unsaved changes (results among them)
// whether to save it. False when the operator cancelled, and the program should stay.
bool QueryExcelExit();

} // namespace quenlo::measure
