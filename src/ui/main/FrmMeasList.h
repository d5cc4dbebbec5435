// The measuring-instrument picker of the spreadsheet-instructed tab: the connected
// instruments not yet in the tab's list, one of which Add appends to it.
#pragma once

#include "ui/main/ExcelTabTables.h"

#include <QDialog>

#include <array>

class QLabel;
class QListWidget;
class QPushButton;

namespace quenlo::ui {

class FrmMeasList : public QDialog {
    Q_OBJECT
public:
    // Works on the tab's tables and its list ListMeasDev; loaded here, shown with exec().
    FrmMeasList(ExcelTabTables &tables, QListWidget *listMeasDev, QWidget *parent = nullptr);

    void CmdAdd_Click();
    void CmdCancel_Click();

    QLabel *Label1 = nullptr;
    QListWidget *ListName = nullptr;
    QPushButton *CmdAdd = nullptr;
    QPushButton *CmdCancel = nullptr;

private:
    void Form_Load();

    ExcelTabTables &tables_;
    QListWidget *listMeasDev_;
    // Row r of ListName shows MeasDev_Tbl entry rowMap_[r].
    std::array<short, ExcelTabTables::kDevices> rowMap_{};
};

} // namespace quenlo::ui
