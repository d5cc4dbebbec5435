// The Dwel grid page: page 1, the DWEL-H5 (type 4), whose speeds are single numbers.
#pragma once

#include "ui/controller_settings/GridPage.h"

namespace quenlo::ui::ctl {

class DeviceControllerDialog;

class DwelPage : public GridPage {
public:
    explicit DwelPage(DeviceControllerDialog &dialog);

    ParamGrid &Grid() override { return grid_; }
    void InitGrid() override;                    // InitGridDwel
    void LoadGrid() override;                    // LoadGridDwel
    void EditCell(int keyAscii) override;        // EditCellDwel
    void ComboClick() override;                  // CmbInputDwel_Click
    bool TextKeyAccepted(int keyAscii) override; // TxtInputDwel_KeyPress

    CheckOutcome Check(const GridCells &cells, const ShellValues &shell) const override;
    QString CheckName() const override { return QStringLiteral("CheckInputDwel"); }
    void Store(const GridCells &cells, const ShellValues &shell,
               ControllerProps &props) const override;
    QString StoreName() const override { return QStringLiteral("SetInputDwel"); }

private:
    bool micron(int col) const; // the axis counts in microns

    DeviceControllerDialog &dialog_;
    ParamGrid &grid_;
};

} // namespace quenlo::ui::ctl
