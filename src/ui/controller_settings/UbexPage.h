// The Ubex grid page (page 8, types 50-53): one set of speed-table indices for the whole
// controller in the shared rows 5-9, which every axis column shows alike.
#pragma once

#include "ui/controller_settings/GridPage.h"

namespace quenlo::ui::ctl {

class DeviceControllerDialog;
class ParamGrid;

class UbexPage : public GridPage {
public:
    explicit UbexPage(DeviceControllerDialog &dialog);

    ParamGrid &Grid() override { return grid_; }
    void InitGrid() override;                                  // InitGridUbex
    void LoadGrid() override;                                  // LoadGridUbex
    void EditCell(int keyAscii) override;                      // EditCellUbex
    void ComboClick() override;                                // CmbInputUbex_Click
    bool TextKeyAccepted(int keyAscii) override;               // TxtInputUbex_KeyPress
    QString CommitText(int row, const QString &text) override; // TxtInputUbex_Validate

    CheckOutcome Check(const GridCells &cells, const ShellValues &shell) const override;
    QString CheckName() const override;
    void Store(const GridCells &cells, const ShellValues &shell,
               ControllerProps &props) const override;
    QString StoreName() const override;

private:
    void mergeSharedRows();
    void colourSharedRows();

    DeviceControllerDialog &dialog_;
    ParamGrid &grid_;
};

} // namespace quenlo::ui::ctl
