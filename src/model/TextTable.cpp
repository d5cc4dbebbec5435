// The language flag and the lookup of the English texts.
#include "model/TextTable.h"

namespace quenlo::model {

namespace {
bool japaneseMode = false;
}

bool JapaneseMode() {
    return japaneseMode;
}

void setJapaneseMode(bool japanese) {
    japaneseMode = japanese;
}

QString TextTable(TextId id) {
    return TextTableAt(id.value());
}

QString TextTableAt(int id) {
    const auto *row = text_table_detail::find(id);
    return row ? QString::fromUtf8(row->text) : QString();
}

bool HasText(int id) {
    return text_table_detail::find(id) != nullptr;
}

} // namespace quenlo::model
