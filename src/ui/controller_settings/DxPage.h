// The DX grid page: page 4 (types 6, 7, 9, 24 and the TARN-B types 62-67) and page 7
// (KESH-K1, one axis). The TARN-B types show the scale resolution in row 3 and their own
// units and editors.
#pragma once

#include "ui/controller_settings/GridPage.h"

namespace quenlo::ui::ctl {

class DeviceControllerDialog;
class ParamGrid;

class DxPage : public GridPage {
public:
    DxPage(DeviceControllerDialog &dialog, int page);

    ParamGrid &Grid() override { return grid_; }
    void InitGrid() override; // InitGridDX
    void LoadGrid() override; // LoadGridDX
    void EditCell(int keyAscii) override;
    void ComboClick() override;                                // CmbInputDX_Click
    bool TextKeyAccepted(int keyAscii) override;               // TxtInputDX_KeyPress
    QString CommitText(int row, const QString &text) override; // TxtInputDX_Validate
    void EditCellOnFailure() override;

    CheckOutcome Check(const GridCells &cells, const ShellValues &shell) const override;
    QString CheckName() const override;
    void Store(const GridCells &cells, const ShellValues &shell,
               ControllerProps &props) const override;
    QString StoreName() const override;

    void EditCellDX(int keyAscii);
    void EditCellZeph(int keyAscii);

private:
    bool tarnB() const;
    bool pulseUnit(int col) const;

    DeviceControllerDialog &dialog_;
    ParamGrid &grid_;
    int page_;
};

} // namespace quenlo::ui::ctl
