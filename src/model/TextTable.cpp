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
    {510, "Comment"},
    {572, "Setting File"},
    {1030, "The error occurred in communication of a controller."},
    {1045, "There is a device which has not made communication connection."},
    {1047, "Since 'Axis control' or 'Terminal' is in use, you cannot initialize settings."},
    {1053, "Measurement was completed."},
    {1054, "The error occurred in measurement."},
    {1057, "Specify an Excel instruction file"},
    {1059, "The error occurred in saving a setting file."},
    {1060, "The form of a setting file is not right."},
    {1061, "The error occurred in loading a setting file."},
    {1069, "The error occurred in communication of a measuring instrument."},
    {1070, "The error occurred in communication of a control device."},
    {1071, "The error occurred in the writing of a file."},
    {1072, "The output file name is not specified."},
    {1073, "Do you output to the file"},
    {1074, "The number of data is over the maximum (256) of the number of columns of Excel."},
    {1075, "Measurement day"},
    {1076, "Measurement start time"},
    {1077, "Measurement end time"},
    {1078, "Lapsed time"},
    {1090, "The error occurred in preparation of the output file of measurement data."},
    {1091, "Setting file name"},
    {1099, "Specify a correspondence device."},
    {1100, "Specify a measuring instrument."},
    {1103, "This file dose not exist."},
    {1104, "The error occurred in the writing to the title sheet."},
    {1105, "Communication timeout"},
    {1106, "Progress time (s)"},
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
