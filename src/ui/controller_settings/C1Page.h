// The C1 grid page: page 3, the TARN/VELL-C1 (type 5) in its own protocol, with per-axis
// speed strings and a travel per pulse of 0.5, 1 or 2 for a micron axis.
#pragma once

#include "ui/controller_settings/GridPage.h"

namespace quenlo::ui::ctl {

class DeviceControllerDialog;

class C1Page : public GridPage {
public:
    explicit C1Page(DeviceControllerDialog &dialog);

    ParamGrid &Grid() override { return grid_; }
    void InitGrid() override;                                  // InitGridC1
    void LoadGrid() override;                                  // LoadGridC1
    void EditCell(int keyAscii) override;                      // EditCellC1
    void ComboClick() override;                                // CmbInputC1_Click
    bool TextKeyAccepted(int keyAscii) override;               // TxtInputC1_KeyPress
    QString CommitText(int row, const QString &text) override; // TxtInputC1_Validate

    CheckOutcome Check(const GridCells &cells, const ShellValues &shell) const override;
    QString CheckName() const override { return QStringLiteral("CheckInputC1"); }
    void Store(const GridCells &cells, const ShellValues &shell,
               ControllerProps &props) const override;
    QString StoreName() const override { return QStringLiteral("SetInputC1"); }

    // Fills the built grid with cells converted from the DWEL-J5 page, with their colours.
    void ShowConverted(const GridCells &cells);

private:
    bool micron(int col) const; // the axis counts in microns

    DeviceControllerDialog &dialog_;
    ParamGrid &grid_;
};

} // namespace quenlo::ui::ctl
