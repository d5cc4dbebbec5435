// The Rilo grid page: page 2 (RILO-G52, RILO-G53, TARN/RILO-G62) and page 6 (TARN/VELL-C1 in
// its DWEL-J5 protocol). The range speed strings and the range are the controller's: their
// rows show one value across both axis columns.
#pragma once

#include "ui/controller_settings/GridPage.h"

namespace quenlo::ui::ctl {

class DeviceControllerDialog;

class RiloPage : public GridPage {
public:
    RiloPage(DeviceControllerDialog &dialog, int page);

    ParamGrid &Grid() override { return grid_; }
    void InitGrid() override;                                  // InitGridRilo
    void LoadGrid() override;                                  // LoadGridRilo
    void EditCell(int keyAscii) override;                      // EditCellRilo
    void ComboClick() override;                                // CmbInputRilo_Click
    bool TextKeyAccepted(int keyAscii) override;               // TxtInputRilo_KeyPress
    QString CommitText(int row, const QString &text) override; // TxtInputRilo_Validate

    CheckOutcome Check(const GridCells &cells, const ShellValues &shell) const override;
    QString CheckName() const override;
    void Store(const GridCells &cells, const ShellValues &shell,
               ControllerProps &props) const override;
    QString StoreName() const override { return QStringLiteral("SetInputRilo"); }

    // Fills the built grid with cells converted from the C1 page, with their colours.
    void ShowConverted(const GridCells &cells);

private:
    bool realUnit(int col) const; // a length or an angle: the axis has a travel per pulse
    // The shared rows' colour follows whether either axis is used.
    void colourSharedRows();
    // Equal texts of a shared row show as one cell across the axis columns.
    void mergeSharedRows();

    DeviceControllerDialog &dialog_;
    ParamGrid &grid_;
    int page_;
};

} // namespace quenlo::ui::ctl
