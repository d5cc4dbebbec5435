// Stored text files.
#include "files/StoredText.h"

#include "model/Cp932.h"
#include "model/ProgramVersion.h"
#include "model/RuntimeError.h"

#include "platform/system/WholeFile.h"

#include <QDir>
#include <QFileInfo>

namespace quenlo::files {

using model::RuntimeError;

namespace {
// No setup, device or position file comes near this; a bigger one is not ours.
constexpr qint64 kMaxStoredTextBytes = 64LL * 1024 * 1024;

// The path goes with the error, so that the operator sees which file was looked for.
RuntimeError fileNotFound(const QString &path) {
    return {53, QStringLiteral("File not found: ") + QDir::toNativeSeparators(path)};
}
RuntimeError deviceIO() {
    return {57, QStringLiteral("Device I/O error")};
}
RuntimeError accessError() {
    return {75, QStringLiteral("Path/File access error")};
}
RuntimeError pathNotFound() {
    return {76, QStringLiteral("Path not found")};
}
} // namespace

QString AppTitle() {
    return QStringLiteral("QUENLO");
}

QString HeaderLine() {
    return QStringLiteral("[Program]%1(Ver.%2)").arg(AppTitle(), model::DottedVersionText());
}

QStringList ReadLines(const QString &path) {
    QByteArray bytes;
    switch (platform::readWholeFile(path, kMaxStoredTextBytes, bytes)) {
    case platform::WholeFileResult::Done:
        break;
    case platform::WholeFileResult::Missing:
        throw fileNotFound(QFileInfo(path).absoluteFilePath());
    case platform::WholeFileResult::IoFailed:
        throw deviceIO();
    default: // a directory, a pipe, a device node, an oversized or unreadable file
        throw accessError();
    }
    const QString text = model::fromCp932(bytes);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines << text.mid(start);
    return lines;
}

void WriteLines(const QString &path, const QStringList &lines) {
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        throw pathNotFound();
    // The temporary file would replace a read-only file; the operator made it read-only.
    if (info.exists() && (!info.isFile() || !info.isWritable()))
        throw accessError();
    // Line by line: most lines are ASCII and pass through untouched.
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += model::toCp932(line);
        bytes += "\r\n";
    }
    switch (platform::saveWholeFile(path, bytes)) {
    case platform::WholeFileResult::Done:
        return;
    case platform::WholeFileResult::OpenFailed:
        throw accessError();
    default:
        throw deviceIO();
    }
}

QString TrappedErrorText(const QString &msg, const QString &routine, int number,
                         const QString &description) {
    return msg + QStringLiteral("\r\n\r\n(") + routine + u' ' + QString::number(number) + u' ' +
           description + u')';
}

int InputPastEndNumber() {
    return 62;
}
QString InputPastEndText() {
    return QStringLiteral("Input past end of file");
}

} // namespace quenlo::files
