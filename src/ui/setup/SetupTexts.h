// Small helpers the communication dialogs share: the language's caption of a button and the
// numeric field check.
#pragma once

#include "model/TextTable.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quenlo::ui::setup {

// The Japanese caption in Japanese mode, else the English text of that number.
inline QString caption(const char *japanese, model::TextId english) {
    return model::JapaneseMode() ? QString::fromUtf8(japanese) : model::TextTable(english);
}

// A field's text as a whole number when it is a number within [low, high] as typed (the
// nearest whole number, a half going to the even neighbour); nullopt otherwise.
std::optional<int> checkedWhole(const QString &text, double low, double high);

// Checks the field on losing the focus: a refused text shows `message` (critical icon) and
// keeps the focus; an accepted one goes to `store`.
void setWholeFieldCheck(QWidget *field, double low, double high, const QString &message,
                        std::function<void(int)> store);

} // namespace quenlo::ui::setup
