// The shared string table of a workbook: texts that cells refer to by index. New texts are
// appended, so the cells that refer to the stored ones keep their indices.
#pragma once

#include <QHash>
#include <QString>
#include <vector>

namespace quenlo::platform::spreadsheet {

class SharedStrings {
public:
    // Reads the part (rich-text runs joined, phonetic guides left out); throws when malformed.
    void load(const QString &part);
    // The part with the new texts appended (a whole new part when part is empty).
    QString save(const QString &part, int referenceCount) const;
    bool changed() const { return items_.size() > loaded_; }
    void markSaved() { loaded_ = items_.size(); }

    int size() const { return int(items_.size()); }
    QString at(int index) const;
    // The index of a plain item with this text, appended when there is none. A stored item
    // with formatted runs is never reused: the written cell would take on its formatting.
    int add(const QString &text);

private:
    std::vector<QString> items_;
    std::vector<bool> formatted_; // per item: stored with runs or a phonetic guide
    size_t loaded_ = 0;
    QHash<QString, int> index_; // built on the first add
};

} // namespace quenlo::platform::spreadsheet
