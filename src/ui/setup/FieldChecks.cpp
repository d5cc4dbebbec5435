// Numeric field checks.
#include "ui/setup/FieldChecks.h"

#include "comm/ConnectTestClass.h"
#include "platform/dialogs/Dialogs.h"

#include <QLineEdit>
#include <QScreen>
#include <QValidator>

#include <cmath>

namespace quenlo::ui::setup {

std::optional<double> numberOf(const QString &text) {
    // One definition of a number for the whole program: the one a numeric reply passes.
    if (!comm::ConnectTestClass::IsNumericReply(text))
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

short roundHalfEven(double value) {
    return static_cast<short>(std::nearbyint(value)); // the default mode rounds halves to even
}

bool checkWholeNumber(const QLineEdit *field, double low, double high, const QString &message,
                      short &stored) {
    const std::optional<double> value = numberOf(field->text());
    // The range is tested on the value as typed, before rounding.
    if (value && *value >= low && *value <= high) {
        stored = roundHalfEven(*value);
        return true;
    }
    platform::Dialogs::MsgBox(message, platform::MsgIcon::Critical, platform::MsgButtons::OK);
    return false;
}

QString rangeText(int low, int high) {
    return QStringLiteral(" = %1 - %2").arg(low).arg(high);
}

namespace {

// Limits what the operator types, not what the program puts in: a longer value from the
// caller is shown whole and stays until the field is edited.
class TypedLength : public QValidator {
public:
    TypedLength(int maxLength, QObject *parent) : QValidator(parent), max_(maxLength) {}
    State validate(QString &input, int &) const override {
        return input.size() > max_ ? Invalid : Acceptable;
    }

private:
    int max_;
};

} // namespace

void limitTyping(QLineEdit *box, int maxLength) {
    box->setValidator(new TypedLength(maxLength, box));
}

QLineEdit *numberBox(QWidget *parent, const char *name, int maxLength) {
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    limitTyping(box, maxLength);
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(70);
    return box;
}

void centreOnScreen(QWidget *window) {
    window->adjustSize();
    window->setFixedSize(window->size());
    if (const QScreen *screen = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

} // namespace quenlo::ui::setup
