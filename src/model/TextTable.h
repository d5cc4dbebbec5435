// The program-wide language flag and the English text table looked up by number. The texts
// themselves are the rows of TextTableData.inc.
#pragma once

#include <QString>

#include <algorithm>
#include <iterator>

namespace quenlo::model {

// True when the program shows its Japanese texts; the main window sets it once at start-up,
// before any table is first used, because the tables name axes and units in that language.
bool JapaneseMode();
void setJapaneseMode(bool japanese);

namespace text_table_detail {

struct TextRow {
    int id;
    const char *text; // UTF-8
};

inline constexpr TextRow kTexts[] = {
#define QUENLO_TEXT(id, text) {id, text},
#include "model/TextTableData.inc"
#undef QUENLO_TEXT
};

static_assert(std::is_sorted(std::begin(kTexts), std::end(kTexts),
                             [](const TextRow &a, const TextRow &b) { return a.id < b.id; }) &&
                  std::adjacent_find(std::begin(kTexts), std::end(kTexts),
                                     [](const TextRow &a, const TextRow &b) {
                                         return a.id == b.id;
                                     }) == std::end(kTexts),
              "the text table is searched by number: one row per id, in id order");

constexpr const TextRow *find(int id) {
    const auto *row = std::lower_bound(std::begin(kTexts), std::end(kTexts), id,
                                       [](const TextRow &r, int key) { return r.id < key; });
    return (row == std::end(kTexts) || row->id != id) ? nullptr : row;
}

// Reached only while compiling a TextId of a number the table lacks, which stops the build.
inline void noEnglishTextWithThisId() {}

} // namespace text_table_detail

// A text number written in the code. It converts from a constant only, and a number the
// table lacks does not compile.
class TextId {
public:
    consteval TextId(int id) : id_(id) {
        if (!text_table_detail::find(id))
            text_table_detail::noEnglishTextWithThisId();
    }
    constexpr int value() const { return id_; }

private:
    int id_;
};

// The English text of a number written in the code.
QString TextTable(TextId id);

// The English text of a computed number (158 + axis index, ...), or "" when the table holds no
// such number.
QString TextTableAt(int id);

// The Japanese text in Japanese mode, otherwise English text `id`.
inline QString jpOrEn(const char *japanese, TextId id) {
    return JapaneseMode() ? QString::fromUtf8(japanese) : TextTable(id);
}

// The Japanese text in Japanese mode, otherwise the English one; both UTF-8.
inline QString jpOrEn(const char *japanese, const char *english) {
    return QString::fromUtf8(JapaneseMode() ? japanese : english);
}

// Whether the table holds a text of that number.
bool HasText(int id);

} // namespace quenlo::model
