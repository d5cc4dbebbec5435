// Reading and writing the zip container of a workbook with libzip.
#include "XlsxPackage.h"

#include "AutomationErrors.h"
#include "platform/system/WholeFile.h"

#include <QFile>
#include <zip.h>

namespace quenlo::platform::spreadsheet {

namespace {

// Parts larger than this, alone or together, are refused: a crafted container must not
// exhaust memory.
constexpr zip_uint64_t kMaxPartSize = 512ull * 1024 * 1024;
constexpr zip_uint64_t kMaxTotalSize = 1024ull * 1024 * 1024;

model::RuntimeError fileError(const QString &text) {
    return objectDefinedError(text);
}

} // namespace

XlsxPackage XlsxPackage::read(const QString &path) {
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip)
        throw fileError(QStringLiteral("'%1' could not be opened as a workbook.").arg(path));
    XlsxPackage package;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            continue;
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith(QLatin1Char('/')))
            continue; // a folder entry holds no part
        total += (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxPartSize || total > kMaxTotalSize) {
            zip_discard(zip);
            throw fileError(QStringLiteral("'%1' holds a part that is too large.").arg(path));
        }
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t *file = zip_fopen_index(zip, i, 0);
        zip_int64_t got = file ? zip_fread(file, data.data(), st.size) : -1;
        if (file)
            zip_fclose(file);
        if (got != zip_int64_t(st.size)) {
            zip_discard(zip);
            throw fileError(QStringLiteral("'%1' is damaged and could not be read.").arg(path));
        }
        package.setPart(name, data);
    }
    zip_discard(zip);
    return package;
}

QByteArray XlsxPackage::toBytes() const {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        throw fileError(QStringLiteral("Out of memory while saving."));
    zip_source_keep(buffer);
    zip_t *zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!zip) {
        zip_source_free(buffer);
        throw fileError(QStringLiteral("The workbook could not be built."));
    }
    bool ok = true;
    for (const Part &p : parts_) {
        zip_source_t *src = zip_source_buffer(zip, p.data.constData(), p.data.size(), 0);
        const zip_int64_t at =
            src ? zip_file_add(zip, p.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (at < 0) {
            if (src)
                zip_source_free(src);
            ok = false;
            break;
        }
        zip_set_file_compression(zip, zip_uint64_t(at), ZIP_CM_DEFLATE, 1);
    }
    if (!ok || zip_close(zip) != 0) {
        zip_discard(zip); // after a failed close the archive is still ours to free
        zip_source_free(buffer);
        throw fileError(QStringLiteral("The workbook could not be built."));
    }
    QByteArray bytes;
    if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        bytes.resize(qsizetype(size));
        if (zip_source_read(buffer, bytes.data(), zip_uint64_t(size)) != size)
            bytes.clear();
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    if (bytes.isEmpty())
        throw fileError(QStringLiteral("The workbook could not be built."));
    return bytes;
}

void XlsxPackage::write(const QString &path) const {
    const QByteArray bytes = toBytes();
    QString why;
    if (platform::saveWholeFile(path, bytes, &why) != platform::WholeFileResult::Done)
        throw fileError(QStringLiteral("'%1' could not be saved: %2").arg(path, why));
}

bool XlsxPackage::contains(const QString &name) const {
    return index_.contains(name.toLower());
}

QByteArray XlsxPackage::part(const QString &name) const {
    const auto it = index_.constFind(name.toLower());
    return it == index_.cend() ? QByteArray() : parts_[*it].data;
}

void XlsxPackage::setPart(const QString &name, const QByteArray &data) {
    const QString key = name.toLower();
    const auto it = index_.constFind(key);
    if (it != index_.cend()) {
        parts_[*it].data = data;
        return;
    }
    index_.insert(key, parts_.size());
    parts_.push_back({name, data});
}

void XlsxPackage::removePart(const QString &name) {
    const auto it = index_.constFind(name.toLower());
    if (it == index_.cend())
        return;
    parts_.erase(parts_.begin() + qsizetype(*it));
    index_.clear();
    for (size_t i = 0; i < parts_.size(); ++i)
        index_.insert(parts_[i].name.toLower(), i);
}

std::vector<QString> XlsxPackage::names() const {
    std::vector<QString> list;
    for (const Part &p : parts_)
        list.push_back(p.name);
    return list;
}

} // namespace quenlo::platform::spreadsheet
