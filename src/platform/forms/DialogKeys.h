// Enter and Esc of a window, wired to the buttons its design names and to nothing else.
#pragma once

class QAbstractButton;
class QWidget;

namespace quenlo::platform {

// Turns automatic default buttons off in the whole window, then wires Enter to
// `defaultButton` and Esc to `cancelButton`. Either may be null: that key then does
// nothing in the window. Enter on a focused push button presses that button instead, as it
// always has. A key press goes through the focused field's check like a click would.
void setDialogButtons(QWidget *window, QAbstractButton *defaultButton,
                      QAbstractButton *cancelButton);

} // namespace quenlo::platform
