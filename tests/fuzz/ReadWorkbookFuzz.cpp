// Fuzz target of the workbook readers: the input is written to a file that is opened as a
// workbook, whose cells are then read as the program reads them. A file may be refused with
// a run-time error; anything else (a crash, a sanitizer report, a hang) is a finding.
//
// The .xlsx target also takes its input as the parts of a container ("@@@ name" lines, each
// followed by the part's text), packed into a valid zip here so that the part readers are
// reached past the container's checksums; input that starts like a zip is taken as it is.
#include "model/RuntimeError.h"
#include "platform/spreadsheet/Workbook.h"
#include "platform/spreadsheet/XlsxPackage.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

using namespace quenlo::platform::spreadsheet;

namespace {

#ifdef QUENLO_FUZZ_XLSX
QByteArray containerOf(const QByteArray &input) {
    if (input.startsWith("PK"))
        return input;
    XlsxPackage package;
    const QByteArray marker("@@@ ");
    qsizetype at = input.startsWith(marker) ? 0 : input.indexOf("\n" + marker);
    while (at >= 0) {
        if (input[at] == '\n')
            ++at;
        const qsizetype nameEnd = input.indexOf('\n', at);
        if (nameEnd < 0)
            break;
        const QString name = QString::fromUtf8(input.mid(at + 4, nameEnd - at - 4));
        const qsizetype next = input.indexOf("\n" + marker, nameEnd);
        const QByteArray body = input.mid(nameEnd + 1, next < 0 ? -1 : next - nameEnd - 1);
        if (!name.isEmpty())
            package.setPart(name, body);
        at = next;
    }
    try {
        return package.toBytes();
    } catch (const quenlo::model::RuntimeError &) {
        return input;
    }
}
#else
QByteArray containerOf(const QByteArray &input) {
    return input;
}
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("input"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        file.write(containerOf(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))));
    }
    try {
        const auto book = Workbook::open(nullptr, path);
        for (const auto &sheet : book->sheets()) {
            const int rows = std::min(sheet->lastRow(), 300);
            const int columns = std::min(sheet->lastColumn(), 60);
            for (int r = 1; r <= rows; ++r)
                for (int c = 1; c <= columns; ++c)
                    (void)valueText(sheet->value(r, c));
        }
    } catch (const quenlo::model::RuntimeError &) {
        // refused with a message: the expected end of a bad file
    }
    return 0;
}
