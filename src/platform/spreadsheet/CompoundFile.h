// The compound-file container of legacy workbooks: a small file system of fixed-size sectors
// whose streams are read here by name, with every index and chain checked against the file.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace quenlo::platform::spreadsheet {

// Why a legacy file could not be read; the workbook turns it into the message shown.
struct LegacyReadError {
    enum class Kind { NotWorkbook, Damaged, Encrypted };
    Kind kind;
};

class CompoundFile {
public:
    // Reads the container's tables; throws LegacyReadError (NotWorkbook without the
    // container's signature, Damaged when a table points outside the file or loops).
    explicit CompoundFile(QByteArray file);

    // A stream directly under the root storage, by name in any letter case. Returns false
    // when there is no such stream; throws LegacyReadError (Damaged) when its chain is broken.
    bool stream(const QString &name, QByteArray &out);

private:
    struct Entry {
        QString name;
        int type = 0;
        quint32 left = 0, right = 0, child = 0;
        quint32 start = 0;
        quint64 size = 0;
    };
    QByteArray chain(const std::vector<quint32> &table, quint32 start, quint64 size,
                     bool mini) const;
    const char *sector(quint32 index) const; // nullptr when outside the file

    QByteArray file_;
    int sectorShift_ = 9;
    int miniShift_ = 6;
    quint32 miniCutoff_ = 4096;
    quint32 sectorCount_ = 0; // whole sectors the file holds after its header
    std::vector<quint32> fat_;
    std::vector<quint32> miniFat_;
    std::vector<Entry> entries_;
    QByteArray miniStream_;
};

} // namespace quenlo::platform::spreadsheet
