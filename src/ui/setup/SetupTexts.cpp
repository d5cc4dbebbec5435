// The numeric field check of the communication dialogs.
#include "ui/setup/SetupTexts.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/forms/FieldValidation.h"

#include <QLineEdit>
#include <QPointer>

#include <cmath>

namespace quenlo::ui::setup {

// Turns the text of an input field into a whole number within bounds and ties that test to the
// field's validation. The validator set by setWholeFieldCheck reads the text when it runs and
// passes it to checkedWhole; a refusal shows the message, and an accepted number goes to the
// callback. Bounds are tested before rounding, so with 0 to 600 the text "600.4" is refused, while
// "2.5" is stored as 2.
std::optional<int> checkedWhole(const QString &text, double low, double high) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < low || value > high)
        return std::nullopt;
    return static_cast<int>(std::nearbyint(value)); // the default rounding: half to even
}

void setWholeFieldCheck(QWidget *field, double low, double high, const QString &message,
                        std::function<void(int)> store) {
    // Empties itself when the field is destroyed; then, or if the widget is no QLineEdit, the
    // check passes and stores nothing.
    QPointer<QLineEdit> edit = qobject_cast<QLineEdit *>(field);
    platform::FieldValidation::setValidate(field, [=] {
        if (!edit)
            return true;
        const auto value = checkedWhole(edit->text(), low, high);
        if (!value) {
            platform::Dialogs::MsgBox(message, platform::MsgIcon::Critical,
                                      platform::MsgButtons::OK, {}, edit->window());
            return false;
        }
        store(*value);
        return true;
    });
}

} // namespace quenlo::ui::setup
