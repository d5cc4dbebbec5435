// The errors the spreadsheet objects raise, with the numbers and texts a program driving a
// spreadsheet application by automation knows.
#pragma once

#include "model/RuntimeError.h"

namespace quenlo::platform::spreadsheet {

// A call that the object cannot carry out (a bad row, a refused name ...).
inline model::RuntimeError objectDefinedError(
    const QString &text = QStringLiteral("Application-defined or object-defined error")) {
    return model::RuntimeError(1004, text);
}

// A call on an application that quit, or on a workbook or sheet that was closed.
inline model::RuntimeError applicationGoneError() {
    return model::RuntimeError(
        462, QStringLiteral("The remote server machine does not exist or is unavailable"));
}

} // namespace quenlo::platform::spreadsheet
