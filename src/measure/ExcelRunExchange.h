// The operator dialogs of a spreadsheet-instructed run's errors.
#pragma once

#include <QString>

namespace quenlo::measure {

// The error choice of a row: 3 abort, 4 retry, 5 ignore; 0 for a plan of no known kind.
// The step mode shows the message and ignores; without the error choice every error is
// ignored unseen.
short DispErrSelect(const QString &Msg);
// Whether to abort the return to the start coordinates after an error: True aborts.
bool ConfirmAbort(const QString &Msg);

} // namespace quenlo::measure
