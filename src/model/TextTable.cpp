// The English texts by number. New texts are new rows.
#include "model/TextTable.h"

#include <algorithm>

namespace quenlo::model {

namespace {

bool japaneseMode = false;

struct TextRow {
    int id;
    const char *text;
};

// Sorted by number.
constexpr TextRow kTexts[] = {
    {102, "Save Settings As..."},
    {103, "Load Settings"},
    {194, "Pulse"},
    {195, "Micron"},
    {200, "Axis"},
    {572, "Setting File"},
    {1045, "There is a device which has not made communication connection."},
    {1047, "Since 'Axis control' or 'Terminal' is in use, you cannot initialize settings."},
    {1057, "Specify an Excel instruction file"},
    {1059, "The error occurred in saving a setting file."},
    {1060, "The form of a setting file is not right."},
    {1061, "The error occurred in loading a setting file."},
    {1099, "Specify a correspondence device."},
    {1100, "Specify a measuring instrument."},
    {1105, "Communication timeout"},
    {1112, "Since the device which cannot be used exists, the file cannot be read."},
};
static_assert(std::is_sorted(std::begin(kTexts), std::end(kTexts),
                             [](const TextRow &a, const TextRow &b) { return a.id < b.id; }),
              "the text table is searched by number and must stay sorted");

} // namespace

bool JapaneseMode() {
    return japaneseMode;
}

void setJapaneseMode(bool japanese) {
    japaneseMode = japanese;
}

QString TextTable(int id) {
    const auto *row = std::lower_bound(std::begin(kTexts), std::end(kTexts), id,
                                       [](const TextRow &r, int key) { return r.id < key; });
    if (row == std::end(kTexts) || row->id != id)
        return QString();
    return QString::fromUtf8(row->text);
}

} // namespace quenlo::model
