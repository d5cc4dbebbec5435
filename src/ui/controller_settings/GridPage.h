// What one page of the controller settings dialog adds to the shared grid machinery: its
// layout and loader, its cell-edit routine, its combo choice, its key filter and commit
// normalisation, and its check and store. A page is one class built on these hooks.
#pragma once

#include "ui/controller_settings/GridCells.h"
#include "ui/controller_settings/Validators.h"

#include <QString>

namespace quenlo::ui::ctl {

class ControllerProps;
class ParamGrid;

// The shell's controls as the store routines read them.
struct ShellValues {
    bool triggerFirst = false; // CmbTrigger on "Output"
    int ioSignIndex = -1;      // CmbIOSign's list index
    bool ioModeFirst = false;  // CmbIOMode on "Fixed"
    bool ansModeFirst = false; // CmbAnsMode on its first protocol
    QString stopTimeOut;       // TextStopTimeOut
    QString cmdTimeOut;        // TextCmdTimeOut
    QString msHosei;           // TxtMSHosei
    bool hokanFirst = false;   // CmbHokan on "Enable"
};

// The outcome of a page check. A refusal with a row names the cell to put the operator on;
// row 0 means the message alone (no cell is focused).
struct CheckOutcome {
    bool ok = true;
    int row = 0;
    int col = 0;
    Message message;

    static CheckOutcome pass() { return {}; }
    static CheckOutcome fail(int row, int col, Message message) {
        return {false, row, col, std::move(message)};
    }
};

class GridPage {
public:
    virtual ~GridPage() = default;

    // The grid (with its editors) the page works on.
    virtual ParamGrid &Grid() = 0;
    // Builds the grid's layout and shows it (once, at load).
    virtual void InitGrid() = 0;
    // Fills the axis columns from the dialog's values.
    virtual void LoadGrid() = 0;
    // Opens the editor of the current cell; keyAscii 13 stands for Enter or a click.
    virtual void EditCell(int keyAscii) = 0;
    // The in-place combo's choice (operator's or the pre-selection).
    virtual void ComboClick() = 0;
    // Whether the text box takes a typed key in the current row.
    virtual bool TextKeyAccepted(int keyAscii) = 0;
    // What the text box writes into the cell of `row` when it is left.
    virtual QString CommitText(int row, const QString &text) {
        (void)row;
        return text;
    }

    // The page check and its store, run by OK; their names head a trapped error's message.
    virtual CheckOutcome Check(const GridCells &cells, const ShellValues &shell) const = 0;
    virtual QString CheckName() const = 0;
    virtual void Store(const GridCells &cells, const ShellValues &shell,
                       ControllerProps &props) const = 0;
    virtual QString StoreName() const = 0;
    // After a failed check has made the failing cell current: the editor that opens over
    // it, as for Enter (some pages open none).
    virtual void EditCellOnFailure() { EditCell(13); }
};

} // namespace quenlo::ui::ctl
