// Reading the record stream of a legacy workbook in one pass: the global records first (code
// page, date system, formats, sheet list, shared strings), then each sheet's records, with
// charts and other embedded sub-streams skipped whole. Every length is checked against the
// record that holds it.
#include "BiffWorkbook.h"

#include "model/Cp932.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

namespace quenlo::platform::spreadsheet {

namespace {

// Record types the reader acts on. Other types are read past by their length and ignored, so a new
// type needs both a value here and a case in readGlobals or readCell.
enum : quint16 {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kCodePage = 0x0042,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRk = 0x027E,
    kFormat = 0x041E,
    kBof = 0x0809,
};

// The second word of a kBof record, telling what the sub-stream holds.
enum : quint16 {
    kGlobalsStream = 0x0005,
    kWorksheetStream = 0x0010,
};

// Columns count from 0, so 255 is the last one add accepts.
constexpr int kMaxColumns = 256;

[[noreturn]] void damaged() {
    throw LegacyReadError{LegacyReadError::Kind::Damaged};
}

// One record's body.
struct Record {
    // data points into the stream's own bytes and is not a copy, so a Record is usable only while
    // that byte array lives unchanged.
    quint16 type = 0;
    qsizetype offset = 0; // of its header in the stream
    const char *data = nullptr;
    int size = 0;

    // The readers take offsets within the body and check the last byte they need: u16(2) on a
    // 3-byte body needs 4 bytes and throws instead of reading into the next record.
    quint8 u8(int at) const {
        if (at + 1 > size)
            damaged();
        return quint8(data[at]);
    }
    quint16 u16(int at) const {
        if (at + 2 > size)
            damaged();
        return qFromLittleEndian<quint16>(data + at);
    }
    quint32 u32(int at) const {
        if (at + 4 > size)
            damaged();
        return qFromLittleEndian<quint32>(data + at);
    }
    double f64(int at) const {
        if (at + 8 > size)
            damaged();
        return qFromLittleEndian<double>(data + at);
    }
};

// Walks the records by their four-byte headers (type, then body length, both little-endian). With
// a body of 8 bytes at position 0, the next header is looked for at 12.
class RecordStream {
public:
    explicit RecordStream(const QByteArray &stream) : stream_(stream) {}

    // False at the end of the stream. A record that runs past the end means a damaged file;
    // a few stray bytes after the last record are padding.
    bool next(Record &r) {
        if (stream_.size() - pos_ < 4)
            return false;
        const char *h = stream_.constData() + pos_;
        r.type = qFromLittleEndian<quint16>(h);
        r.size = qFromLittleEndian<quint16>(h + 2);
        if (stream_.size() - pos_ - 4 < r.size)
            damaged();
        // The header's position, not the body's, is kept because the sheet list names sheets by
        // it; readSheets looks it up in sheetAt_.
        r.offset = pos_;
        r.data = h + 4;
        pos_ += 4 + r.size;
        return true;
    }

    // The bodies of the records that continue the one just read.
    void continuations(std::vector<QByteArrayView> &parts) {
        Record r;
        for (qsizetype at = pos_; stream_.size() - at >= 4;) {
            const char *h = stream_.constData() + at;
            // The type is looked at before next() moves on, so the first record of another type
            // stays unread for the caller's loop.
            if (qFromLittleEndian<quint16>(h) != kContinue)
                break;
            next(r);
            parts.emplace_back(r.data, r.size);
            at = pos_;
        }
    }

private:
    // A reference, so the byte array given to the constructor must outlive this object and the
    // views it hands out.
    const QByteArray &stream_;
    qsizetype pos_ = 0;
};

// Bytes spread over a record and its continuations. Characters of a string cut by a record
// boundary go on in the next record after a byte that says whether they are one or two bytes
// wide.
class Pieces {
public:
    explicit Pieces(std::vector<QByteArrayView> parts) : parts_(std::move(parts)) {}

    // Moves past used-up and empty pieces first, so standing exactly at the end of the last piece
    // counts as the end.
    bool atEnd() {
        skipEmpty();
        return part_ >= parts_.size();
    }
    quint8 u8() {
        skipEmpty();
        if (part_ >= parts_.size())
            damaged();
        return quint8(parts_[part_][pos_++]);
    }
    // Built from single bytes because a number may be split between two pieces. The low byte is
    // read in a statement of its own, which fixes the order: 34 12 gives 0x1234.
    quint16 u16() {
        const quint16 low = u8();
        return quint16(low | (u8() << 8));
    }
    quint32 u32() {
        const quint32 low = u16();
        return low | (quint32(u16()) << 16);
    }
    void skip(quint64 count) {
        while (count > 0) {
            skipEmpty();
            if (part_ >= parts_.size())
                damaged();
            const quint64 n = std::min<quint64>(count, quint64(parts_[part_].size() - pos_));
            pos_ += qsizetype(n);
            count -= n;
        }
    }
    // Does not use skipEmpty, which would step into the next piece without consuming its width
    // byte. Example: 5 narrow characters with 3 bytes left take those 3; if the next piece starts
    // with 1, the other 2 are read as 4 bytes after it.
    QString characters(int count, bool wide) {
        QString text;
        while (count > 0) {
            if (part_ >= parts_.size())
                damaged();
            const QByteArrayView part = parts_[part_];
            const qsizetype avail = part.size() - pos_;
            // A wide character needs two bytes, so a single byte left over in a wide piece is
            // passed by as well.
            if (avail <= (wide ? 1 : 0)) {
                // The rest of the characters are in the next record, after their width flag.
                ++part_;
                pos_ = 0;
                if (part_ >= parts_.size() || parts_[part_].isEmpty())
                    damaged();
                // The width can change in mid-string, so the flag replaces the caller's value for
                // the rest of the characters.
                wide = (parts_[part_][0] & 1) != 0;
                pos_ = 1;
                continue;
            }
            const char *p = part.data() + pos_;
            if (wide) {
                const int n = int(std::min<qsizetype>(avail / 2, count));
                for (int i = 0; i < n; ++i)
                    text.append(QChar(qFromLittleEndian<quint16>(p + 2 * i)));
                pos_ += 2 * n;
                count -= n;
            } else {
                const int n = int(std::min<qsizetype>(avail, count));
                text.append(QString::fromLatin1(p, n));
                pos_ += n;
                count -= n;
            }
        }
        return text;
    }

private:
    void skipEmpty() {
        while (part_ < parts_.size() && pos_ >= parts_[part_].size()) {
            ++part_;
            pos_ = 0;
        }
    }
    std::vector<QByteArrayView> parts_;
    size_t part_ = 0;
    qsizetype pos_ = 0;
};

// A string of the 97-2003 form: its header (length, flags, and the sizes of formatting runs
// and phonetic data, which are skipped), then its characters.
QString unicodeString(Pieces &in, bool longLength) {
    const int count = longLength ? in.u16() : in.u8();
    const quint8 flags = in.u8();
    const quint16 runs = (flags & 0x08) ? in.u16() : 0;
    const quint32 phonetic = (flags & 0x04) ? in.u32() : 0;
    QString text = in.characters(count, (flags & 0x01) != 0);
    // The runs and phonetic data stand after the characters and must be consumed, or the next
    // shared string would start in the wrong place. 2 runs and 10 phonetic bytes skip 18. The sum
    // is made in 64 bits so that large sizes cannot wrap.
    in.skip(quint64(runs) * 4 + phonetic);
    return text;
}

class Reader {
public:
    explicit Reader(const QByteArray &stream) : records_(stream) {}

    // Good for one call, since the book is moved out. The globals must come first: the sheets need
    // the string form, the code page, the shared strings and the sheet offsets gathered there.
    BiffWorkbook read() {
        readGlobals();
        readSheets();
        return std::move(book_);
    }

private:
    struct SheetEntry {
        quint32 offset = 0;
        QString name;
        bool worksheet = false; // listed as a worksheet
        bool found = false;     // its records were read
    };

    // Used for the older string form only; code pages other than 932 are read as Latin-1.
    QString eightBit(const char *p, int count) const {
        const QByteArray bytes(p, count);
        return codePage_ == 932 ? model::fromCp932(bytes) : QString::fromLatin1(bytes);
    }

    // A string in a single record: one byte of length (sheet names) or two.
    QString recordString(const Record &r, int at, bool longLength) {
        if (!biff8_) {
            const int count = longLength ? r.u16(at) : r.u8(at);
            const int start = at + (longLength ? 2 : 1);
            if (start + count > r.size)
                damaged();
            return eightBit(r.data + start, count);
        }
        // sliced must not start beyond the view's end. The bound turns such an offset into an
        // empty piece, and the first read from it then reports damage.
        Pieces in({QByteArrayView(r.data, r.size).sliced(std::min(at, r.size))});
        return unicodeString(in, longLength);
    }

    void readGlobals() {
        Record r;
        if (!records_.next(r) || r.type != kBof || r.size < 4)
            throw LegacyReadError{LegacyReadError::Kind::NotWorkbook};
        const quint16 version = r.u16(0);
        if ((version != 0x0600 && version != 0x0500) || r.u16(2) != kGlobalsStream)
            throw LegacyReadError{LegacyReadError::Kind::NotWorkbook};
        biff8_ = version == 0x0600;
        // Starts at 1 because the opening kBof has just been read; the loop ends at the kEof that
        // matches it.
        int depth = 1;
        while (depth > 0) {
            if (!records_.next(r))
                damaged();
            if (r.type == kBof) {
                ++depth;
                continue;
            }
            if (r.type == kEof) {
                --depth;
                continue;
            }
            if (depth > 1)
                continue;
            switch (r.type) {
            case kFilePass:
                throw LegacyReadError{LegacyReadError::Kind::Encrypted};
            case kCodePage:
                codePage_ = r.u16(0);
                break;
            case kDateMode:
                book_.date1904 = r.u16(0) != 0;
                break;
            case kFormat:
                book_.formats[r.u16(0)] = recordString(r, 2, biff8_);
                break;
            case kXf:
                // Appended in file order, since a cell refers to its entry by position.
                book_.xfFormats.push_back(r.u16(2));
                break;
            case kBoundSheet: {
                SheetEntry entry;
                entry.offset = r.u32(0);
                entry.worksheet = r.u8(5) == 0;
                entry.name = recordString(r, 6, false);
                // Runs before push_back, while size() is still the index the new entry will get. A
                // second worksheet listed at the same offset is never marked found, so readSheets
                // ends with damaged().
                sheetAt_.emplace(entry.offset, sheets_.size()); // the first of a place
                sheets_.push_back(entry);
                break;
            }
            case kSst:
                readSharedStrings(r);
                break;
            default:
                break;
            }
        }
    }

    void readSharedStrings(const Record &r) {
        std::vector<QByteArrayView> parts{QByteArrayView(r.data, r.size)};
        records_.continuations(parts);
        Pieces in(std::move(parts));
        in.u32(); // total uses
        const quint32 unique = in.u32();
        // Each string takes three bytes at least, which bounds the count a file can claim.
        for (quint32 i = 0; i < unique && !in.atEnd(); ++i)
            strings_.push_back(unicodeString(in, true));
    }

    void readSheets() {
        Record r;
        while (records_.next(r)) {
            if (r.type != kBof)
                continue; // filler between sub-streams
            // Sheets are matched by offset, so book_.sheets follows the order of the stream, not
            // that of the list.
            const auto at = sheetAt_.find(r.offset);
            SheetEntry *entry = at == sheetAt_.end() ? nullptr : &sheets_[at->second];
            BiffSheet *sheet = nullptr;
            if (entry && !entry->found) {
                entry->found = true;
                if (entry->worksheet && r.u16(2) == kWorksheetStream) {
                    book_.sheets.push_back(BiffSheet{entry->name, {}});
                    // This pointer holds only until the next push_back; readSubstream is done with
                    // it before then.
                    sheet = &book_.sheets.back();
                }
            }
            // Called for a null sheet too, so that unwanted sub-streams are consumed up to their
            // own kEof.
            readSubstream(sheet);
        }
        for (const SheetEntry &e : sheets_)
            if (e.worksheet && !e.found)
                damaged();
    }

    // The records up to the sub-stream's end; a chart or other object embedded in a sheet is
    // a nested sub-stream, skipped whole.
    void readSubstream(BiffSheet *sheet) {
        Record r;
        int depth = 1;
        // Keeps a formula left waiting in one sheet from taking a text out of the next.
        pendingString_ = false;
        while (depth > 0 && records_.next(r)) {
            if (r.type == kBof)
                ++depth;
            else if (r.type == kEof)
                --depth;
            else if (depth == 1 && sheet)
                readCell(*sheet, r);
        }
    }

    void add(BiffSheet &sheet, int row, int column, int xf, const CellValue &value) {
        // Checked here because kMulRk counts columns upward: a start at 250 with 7 values reaches
        // 256.
        if (column >= kMaxColumns)
            damaged();
        sheet.cells.push_back(BiffCell{row, column, xf, value});
    }

    static CellValue number(double v) {
        if (!std::isfinite(v))
            damaged();
        CellValue value;
        value.kind = CellValue::Kind::Number;
        // Turns a negative zero into a plain 0.
        value.number = v == 0 ? 0 : v;
        return value;
    }

    // Bit 1 marks a signed 30-bit integer; otherwise the upper 30 bits are the top of a double
    // whose other bits are zero. Bit 0 divides by 100. Example: 0x134B has both bits set, 0x134B
    // >> 2 is 1234, and the result is 12.34; 0x3FF00000 is 1.0.
    static CellValue rkNumber(quint32 rk) {
        double v;
        if (rk & 0x02) {
            v = double(qint32(rk) >> 2);
        } else {
            const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
            std::memcpy(&v, &bits, sizeof v);
        }
        return number((rk & 0x01) ? v / 100 : v);
    }

    static CellValue errorValue(quint8 code) {
        struct Code {
            quint8 code;
            const char *text;
        };
        static const Code kCodes[] = {{0x00, "#NULL!"}, {0x07, "#DIV/0!"}, {0x0F, "#VALUE!"},
                                      {0x17, "#REF!"},  {0x1D, "#NAME?"},  {0x24, "#NUM!"},
                                      {0x2A, "#N/A"}};
        CellValue value;
        value.kind = CellValue::Kind::Error;
        // Stays in place for a code that is not in the table.
        value.text = QStringLiteral("#N/A");
        for (const Code &c : kCodes)
            if (c.code == code)
                value.text = QString::fromLatin1(c.text);
        return value;
    }

    static CellValue boolean(bool b) {
        CellValue value;
        value.kind = CellValue::Kind::Boolean;
        value.number = b ? 1 : 0;
        return value;
    }

    // An empty text leaves the value in its default state, as readFormulaResult does for its empty
    // result; the cell is still added with its format.
    static CellValue text(const QString &s) {
        CellValue value;
        if (!s.isEmpty()) {
            value.kind = CellValue::Kind::Text;
            value.text = s;
        }
        return value;
    }

    void readCell(BiffSheet &sheet, const Record &r) {
        // Handled before the row and column are read, because this record has no cell address; it
        // uses the one kept by readFormulaResult.
        if (r.type == kString) {
            // The text result of the formula just before it.
            if (!pendingString_)
                return;
            pendingString_ = false;
            std::vector<QByteArrayView> parts{QByteArrayView(r.data, r.size)};
            records_.continuations(parts);
            QString s;
            if (biff8_) {
                Pieces in(std::move(parts));
                s = unicodeString(in, true);
            } else {
                s = recordString(r, 0, true);
            }
            add(sheet, pendingRow_, pendingColumn_, pendingXf_, text(s));
            return;
        }
        switch (r.type) {
        case kNumber:
        case kRk:
        case kLabel:
        case kRString:
        case kLabelSst:
        case kBoolErr:
        case kFormula:
        case kMulRk:
            // A new cell ends the wait for a formula's text. Record types outside this list leave
            // the wait on, so one may stand between a formula and its text.
            pendingString_ = false;
            break;
        default:
            return;
        }
        const int row = r.u16(0);
        const int column = r.u16(2);
        if (r.type == kMulRk) {
            // Several numbers in a row: a format and a compact number for each.
            const int count = (r.size - 6) / 6;
            // The body is row, first column, 6 bytes per value and a closing 2-byte column. A size
            // of 24 gives (24 - 6) / 6 = 3 values, the last with its format at 16 and its number
            // at 18.
            for (int i = 0; i < count; ++i)
                add(sheet, row, column + i, r.u16(4 + 6 * i), rkNumber(r.u32(6 + 6 * i)));
            return;
        }
        const int xf = r.u16(4);
        switch (r.type) {
        case kNumber:
            add(sheet, row, column, xf, number(r.f64(6)));
            break;
        case kRk:
            add(sheet, row, column, xf, rkNumber(r.u32(6)));
            break;
        case kLabel:
        case kRString:
            add(sheet, row, column, xf, text(recordString(r, 6, true)));
            break;
        case kLabelSst: {
            const quint32 index = r.u32(6);
            if (index >= strings_.size())
                damaged();
            add(sheet, row, column, xf, text(strings_[index]));
            break;
        }
        case kBoolErr:
            // Byte 7 tells an error from a boolean and byte 6 holds the value: 7 then 1 gives
            // "#DIV/0!", 1 then 0 gives true.
            add(sheet, row, column, xf, r.u8(7) ? errorValue(r.u8(6)) : boolean(r.u8(6) != 0));
            break;
        case kFormula:
            readFormulaResult(sheet, r, row, column, xf);
            break;
        }
    }

    // The result the writing program computed and stored with the formula.
    void readFormulaResult(BiffSheet &sheet, const Record &r, int row, int column, int xf) {
        // The result fills bytes 6 to 13. With 0xFFFF on top it would be a NaN as a double, so no
        // finite number is mistaken for the other kinds, which keep their kind in byte 6 and their
        // value in byte 8.
        if (r.u16(12) != 0xFFFF) {
            add(sheet, row, column, xf, number(r.f64(6)));
            return;
        }
        switch (r.u8(6)) {
        case 0: // text, in the record that follows
            // No cell is added yet; readCell adds it when the kString record arrives, and without
            // one the formula leaves no cell.
            pendingString_ = true;
            pendingRow_ = row;
            pendingColumn_ = column;
            pendingXf_ = xf;
            break;
        case 1:
            add(sheet, row, column, xf, boolean(r.u8(8) != 0));
            break;
        case 2:
            add(sheet, row, column, xf, errorValue(r.u8(8)));
            break;
        default: // an empty text
            add(sheet, row, column, xf, CellValue());
            break;
        }
    }

    RecordStream records_;
    BiffWorkbook book_;
    // Set from the first record; selects between the two string forms in recordString and
    // readCell.
    bool biff8_ = true;
    int codePage_ = 1252;
    std::vector<SheetEntry> sheets_;
    std::map<qsizetype, size_t> sheetAt_; // by stream offset
    std::vector<QString> strings_;
    bool pendingString_ = false;
    int pendingRow_ = 0, pendingColumn_ = 0, pendingXf_ = 0;
};

} // namespace

// Throws LegacyReadError when neither stream name is found. stream must stay a local that outlives
// the Reader, whose records and views point into it; the returned book holds decoded strings of
// its own.
BiffWorkbook readBiffWorkbook(const QByteArray &file) {
    CompoundFile container(file);
    QByteArray stream;
    if (!container.stream(QStringLiteral("Workbook"), stream) &&
        !container.stream(QStringLiteral("Book"), stream))
        throw LegacyReadError{LegacyReadError::Kind::NotWorkbook};
    return Reader(stream).read();
}

} // namespace quenlo::platform::spreadsheet
