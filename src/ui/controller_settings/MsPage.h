// The MS grid page (page 5): the magnescale types 10, 11, 60, 61 and the piezo types, VELL-E
// (12-14) and QUOR (31-34). Each axis has a control method, "Open" or "Close", which decides
// whether its travel per pulse can be edited and which units it may take.
#pragma once

#include "ui/controller_settings/GridPage.h"

namespace quenlo::ui::ctl {

class DeviceControllerDialog;
class ParamGrid;

class MsPage : public GridPage {
public:
    explicit MsPage(DeviceControllerDialog &dialog);

    ParamGrid &Grid() override { return grid_; }
    void InitGrid() override;                                  // InitGridMS
    void LoadGrid() override;                                  // LoadGridMS
    void EditCell(int keyAscii) override;                      // EditCellMS
    void ComboClick() override;                                // CmbInputMS_Click
    bool TextKeyAccepted(int keyAscii) override;               // TxtInputMS_KeyPress
    QString CommitText(int row, const QString &text) override; // TxtInputMS_Validate

    CheckOutcome Check(const GridCells &cells, const ShellValues &shell) const override;
    QString CheckName() const override;
    void Store(const GridCells &cells, const ShellValues &shell,
               ControllerProps &props) const override;
    QString StoreName() const override;

private:
    bool quor() const;
    bool piezo() const; // VELL-E or QUOR: no speed rows to edit
    void widenDialog();
    void shadeTravel(int col, bool greyed);

    DeviceControllerDialog &dialog_;
    ParamGrid &grid_;
};

} // namespace quenlo::ui::ctl
