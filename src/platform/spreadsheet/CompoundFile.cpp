// Reading streams out of a compound file. Every sector number read from the file is checked
// against the file before use, and a chain walk stops at the first sector it meets again, so
// a crafted table can neither reach outside the file nor loop.
#include "CompoundFile.h"

#include <QtEndian>
#include <algorithm>

namespace quenlo::platform::spreadsheet {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr int kHeaderSize = 512;
constexpr int kHeaderDifatCount = 109;
constexpr int kEntrySize = 128;
constexpr quint64 kUnknownSize = ~quint64(0);

[[noreturn]] void damaged() {
    throw LegacyReadError{LegacyReadError::Kind::Damaged};
}

quint16 u16At(const char *p) {
    return qFromLittleEndian<quint16>(p);
}
quint32 u32At(const char *p) {
    return qFromLittleEndian<quint32>(p);
}

} // namespace

CompoundFile::CompoundFile(QByteArray file) : file_(std::move(file)) {
    static const char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (file_.size() < kHeaderSize || !file_.startsWith(QByteArray(kSignature, 8)))
        throw LegacyReadError{LegacyReadError::Kind::NotWorkbook};
    const char *h = file_.constData();
    if (u16At(h + 0x1C) != 0xFFFE)
        damaged();
    sectorShift_ = u16At(h + 0x1E);
    miniShift_ = u16At(h + 0x20);
    if ((sectorShift_ != 9 && sectorShift_ != 12) || miniShift_ != 6)
        damaged();
    miniCutoff_ = u32At(h + 0x38);
    const qsizetype sectorSize = qsizetype(1) << sectorShift_;
    // Some writers cut the last sector short; the missing bytes read as zeros.
    const qsizetype whole = (file_.size() + sectorSize - 1) / sectorSize * sectorSize;
    if (whole != file_.size())
        file_.append(QByteArray(whole - file_.size(), '\0'));
    h = file_.constData();
    sectorCount_ = quint32(file_.size() / sectorSize - 1);

    // The sector allocation table: its sectors are listed in the header and then in a chain
    // of list sectors, each ending with the number of the next.
    const quint32 fatSectors = u32At(h + 0x2C);
    if (fatSectors > sectorCount_)
        damaged();
    std::vector<quint32> fatList;
    fatList.reserve(fatSectors);
    for (int i = 0; i < kHeaderDifatCount && fatList.size() < fatSectors; ++i)
        fatList.push_back(u32At(h + 0x4C + 4 * i));
    quint32 difat = u32At(h + 0x44);
    const int perDifat = int(sectorSize / 4) - 1;
    for (quint32 steps = 0; fatList.size() < fatSectors; ++steps) {
        const char *s = sector(difat);
        if (!s || steps >= sectorCount_)
            damaged();
        for (int i = 0; i < perDifat && fatList.size() < fatSectors; ++i)
            fatList.push_back(u32At(s + 4 * i));
        difat = u32At(s + 4 * perDifat);
    }
    fat_.reserve(size_t(fatSectors) * size_t(sectorSize / 4));
    for (quint32 f : fatList) {
        const char *s = sector(f);
        if (!s)
            damaged();
        for (qsizetype i = 0; i < sectorSize / 4; ++i)
            fat_.push_back(u32At(s + 4 * i));
    }

    const QByteArray directory = chain(fat_, u32At(h + 0x30), kUnknownSize, false);
    for (qsizetype at = 0; at + kEntrySize <= directory.size(); at += kEntrySize) {
        const char *e = directory.constData() + at;
        Entry entry;
        const int nameBytes = std::min<int>(u16At(e + 0x40), 64);
        const int nameChars = std::max(0, nameBytes / 2 - 1); // without the closing null
        entry.name = QString::fromUtf16(reinterpret_cast<const char16_t *>(e), nameChars);
        entry.type = quint8(e[0x42]);
        entry.left = u32At(e + 0x44);
        entry.right = u32At(e + 0x48);
        entry.child = u32At(e + 0x4C);
        entry.start = u32At(e + 0x74);
        entry.size = qFromLittleEndian<quint64>(e + 0x78);
        // Version 3 files leave the high half of the size undefined.
        if (sectorShift_ == 9)
            entry.size &= 0xFFFFFFFFu;
        entries_.push_back(entry);
    }
    if (entries_.empty() || entries_[0].type != 5)
        damaged();

    const QByteArray miniFat = chain(fat_, u32At(h + 0x3C), kUnknownSize, false);
    miniFat_.reserve(size_t(miniFat.size() / 4));
    for (qsizetype i = 0; i + 4 <= miniFat.size(); i += 4)
        miniFat_.push_back(u32At(miniFat.constData() + i));
}

const char *CompoundFile::sector(quint32 index) const {
    if (index >= sectorCount_)
        return nullptr;
    return file_.constData() + ((qsizetype(index) + 1) << sectorShift_);
}

QByteArray CompoundFile::chain(const std::vector<quint32> &table, quint32 start, quint64 size,
                               bool mini) const {
    const qsizetype unit = qsizetype(1) << (mini ? miniShift_ : sectorShift_);
    const quint64 room = mini ? quint64(miniStream_.size()) : quint64(file_.size());
    const quint64 units = mini ? quint64(miniStream_.size()) / unit : sectorCount_;
    if (size != kUnknownSize && size > room)
        damaged();
    QByteArray out;
    if (size != kUnknownSize)
        out.reserve(qsizetype(size));
    quint32 at = start;
    // A sector met twice means the chain loops.
    std::vector<bool> seen(units, false);
    while (at != kEndOfChain) {
        if (size != kUnknownSize && quint64(out.size()) >= size)
            break;
        if (at >= table.size() || at >= units || seen[at])
            damaged();
        seen[at] = true;
        if (mini)
            out.append(miniStream_.constData() + qsizetype(at) * unit, unit);
        else
            out.append(sector(at), unit);
        at = table[at];
    }
    if (size != kUnknownSize) {
        if (quint64(out.size()) < size)
            damaged();
        out.truncate(qsizetype(size));
    }
    return out;
}

bool CompoundFile::stream(const QString &name, QByteArray &out) {
    // The root's children form a tree of siblings; walked with a stack and a visited mark so
    // that a crafted directory cannot recurse or loop.
    std::vector<bool> seen(entries_.size(), false);
    std::vector<quint32> pending{entries_[0].child};
    const Entry *found = nullptr;
    while (!pending.empty() && !found) {
        const quint32 id = pending.back();
        pending.pop_back();
        if (id == kNoStream || id >= entries_.size() || seen[id])
            continue;
        seen[id] = true;
        const Entry &e = entries_[id];
        if (e.type == 2 && e.name.compare(name, Qt::CaseInsensitive) == 0)
            found = &e;
        pending.push_back(e.left);
        pending.push_back(e.right);
    }
    if (!found)
        return false;
    if (found->size < miniCutoff_) {
        const Entry &root = entries_[0];
        miniStream_ = chain(fat_, root.start, root.size, false);
        out = chain(miniFat_, found->start, found->size, true);
    } else {
        out = chain(fat_, found->start, found->size, false);
    }
    return true;
}

} // namespace quenlo::platform::spreadsheet
