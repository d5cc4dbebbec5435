// Reading and writing the zip container of a workbook with libzip, bound at run time.
#include "XlsxPackage.h"

#include "AutomationErrors.h"
#include "platform/system/SharedLibrary.h"
#include "platform/system/WholeFile.h"

#include <QFile>
#include <QStringList>
#include <dlfcn.h>
#include <optional>
#include <type_traits>
#include <zip.h>

namespace quenlo::platform::spreadsheet {

namespace {

// Parts larger than this, alone or together, are refused: a crafted container must not
// exhaust memory.
constexpr zip_uint64_t kMaxPartSize = 512ull * 1024 * 1024;
// The sum across parts has its own limit, since many parts that each pass the first check could
// still add up without bound.
constexpr zip_uint64_t kMaxTotalSize = 1024ull * 1024 * 1024;

// The throws in this file build their error here, so a caller sees one kind of error for a missing
// library, an unreadable container and a failed save.
model::RuntimeError fileError(const QString &text) {
    return objectDefinedError(text);
}

// libzip is bound on the first workbook read or write, not when the program starts: it brings
// a large cryptography library with it, whose loading the main window need not wait for.
// The calls the package makes, listed once: each becomes a pointer of the function's own type,
// bound by its own name.
// clang-format off
#define QUENLO_ZIP_CALLS(X) \
    X(zip_open) X(zip_get_num_entries) X(zip_stat_init) X(zip_stat_index) X(zip_discard) \
    X(zip_fopen_index) X(zip_fread) X(zip_fclose) X(zip_error_init) X(zip_source_buffer_create) \
    X(zip_source_keep) X(zip_open_from_source) X(zip_source_free) X(zip_source_buffer) \
    X(zip_file_add) X(zip_set_file_compression) X(zip_close) X(zip_source_open) \
    X(zip_source_seek) X(zip_source_tell) X(zip_source_read) X(zip_source_close)
// clang-format on

struct ZipCalls {
// The type comes from the declaration in zip.h, and `decltype` does not evaluate its operand, so
// naming the function here makes no link-time reference to it. The `::` is needed because the
// member has the same name as the function.
#define QUENLO_ZIP_POINTER(name) decltype(&::name) name = nullptr;
    QUENLO_ZIP_CALLS(QUENLO_ZIP_POINTER)
#undef QUENLO_ZIP_POINTER
};

// Either `calls` is set and `failure` is empty, or `calls` is empty and `failure` gives the
// reason.
struct ZipBinding {
    std::optional<ZipCalls> calls;
    QString failure; // why the library could not be bound
};

// Binds all the listed calls or none, so code holding a ZipCalls need not test single pointers.
ZipBinding bindZip(const QString &library) {
    QString reason;
    void *h = platform::openSharedLibrary(library, &reason);
    if (!h)
        return {std::nullopt, reason};
    ZipCalls z;
    QStringList missing;
    // `decltype(fn)` is a reference type here, so the reference is stripped to cast the symbol to
    // the pointer type itself.
    auto bind = [h, &missing](auto &fn, const char *name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(h, name));
        if (!fn)
            missing << QLatin1String(name);
    };
#define QUENLO_ZIP_BIND(name) bind(z.name, #name);
    QUENLO_ZIP_CALLS(QUENLO_ZIP_BIND)
#undef QUENLO_ZIP_BIND
    if (!missing.isEmpty()) {
        // The handle is closed only on this path. After a successful bind it stays open for the
        // life of the process, because the pointers lead into the library.
        dlclose(h);
        return {std::nullopt, QStringLiteral("it lacks %1").arg(missing.join(QLatin1String(", ")))};
    }
    return {z, QString()};
}

// Binding runs once, at the first call, and its outcome is kept. After a failure every later call
// throws the same message without trying to load again.
const ZipCalls &zipCalls() {
    static const QString library = QStringLiteral(QUENLO_LIBZIP_SONAME);
    static const ZipBinding binding = bindZip(library);
    if (!binding.calls)
        throw fileError(QStringLiteral("The zip library %1 could not be loaded (%2): workbooks "
                                       "cannot be read or saved.")
                            .arg(library, binding.failure));
    return *binding.calls;
}

} // namespace

// Copies each part out of the container and closes it before returning, so the package has no tie
// to the file afterwards. Entries whose names differ only in letter case end up as one part, with
// the data of the last.
XlsxPackage XlsxPackage::read(const QString &path) {
    const ZipCalls &z = zipCalls();
    int code = 0;
    zip_t *zip = z.zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip)
        throw fileError(QStringLiteral("'%1' could not be opened as a workbook.").arg(path));
    XlsxPackage package;
    const zip_int64_t count = z.zip_get_num_entries(zip, 0);
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        z.zip_stat_init(&st);
        if (z.zip_stat_index(zip, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            continue;
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith(QLatin1Char('/')))
            continue; // a folder entry holds no part
        // The size is added before the check and before any memory is taken. With three parts of
        // 400 MiB the total goes 400, 800, 1200, and the third is refused against 1024. The sum
        // cannot wrap unnoticed: a size large enough for that already fails the limit for a single
        // part.
        total += (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxPartSize || total > kMaxTotalSize) {
            z.zip_discard(zip);
            throw fileError(QStringLiteral("'%1' holds a part that is too large.").arg(path));
        }
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t *file = z.zip_fopen_index(zip, i, 0);
        // An entry that cannot be opened counts as -1, so it fails the comparison below even when
        // its stated size is 0. A genuinely empty part reads 0 bytes and is kept.
        zip_int64_t got = file ? z.zip_fread(file, data.data(), st.size) : -1;
        if (file)
            z.zip_fclose(file);
        if (got != zip_int64_t(st.size)) {
            z.zip_discard(zip);
            throw fileError(QStringLiteral("'%1' is damaged and could not be read.").arg(path));
        }
        package.setPart(name, data);
    }
    // Nothing was changed, so the archive is discarded rather than closed.
    z.zip_discard(zip);
    return package;
}

// Builds the container in a growing memory buffer, then reads that buffer back.
QByteArray XlsxPackage::toBytes() const {
    const ZipCalls &z = zipCalls();
    zip_error_t error;
    z.zip_error_init(&error);
    zip_source_t *buffer = z.zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        throw fileError(QStringLiteral("Out of memory while saving."));
    // The archive takes over one reference to the buffer and drops it on closing. This extra one
    // keeps the buffer readable after `zip_close`.
    z.zip_source_keep(buffer);
    zip_t *zip = z.zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!zip) {
        z.zip_source_free(buffer);
        throw fileError(QStringLiteral("The workbook could not be built."));
    }
    bool ok = true;
    for (const Part &p : parts_) {
        // The source only points at the part's bytes, which are read during `zip_close`. `parts_`
        // must therefore stay untouched until then.
        zip_source_t *src = z.zip_source_buffer(zip, p.data.constData(), p.data.size(), 0);
        const zip_int64_t at =
            src ? z.zip_file_add(zip, p.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) : -1;
        // A successful add hands the source to the archive. After a failed one it is still ours to
        // free.
        if (at < 0) {
            if (src)
                z.zip_source_free(src);
            ok = false;
            break;
        }
        z.zip_set_file_compression(zip, zip_uint64_t(at), ZIP_CM_DEFLATE, 1);
    }
    // When a part could not be added, closing is not attempted. A successful close frees the
    // archive, so it must not be discarded after that.
    if (!ok || z.zip_close(zip) != 0) {
        z.zip_discard(zip); // after a failed close the archive is still ours to free
        z.zip_source_free(buffer);
        throw fileError(QStringLiteral("The workbook could not be built."));
    }
    QByteArray bytes;
    if (z.zip_source_open(buffer) == 0) {
        // The size is learned by seeking to the end, then the position is set back to the start
        // for reading.
        z.zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = z.zip_source_tell(buffer);
        z.zip_source_seek(buffer, 0, SEEK_SET);
        bytes.resize(qsizetype(size));
        if (z.zip_source_read(buffer, bytes.data(), zip_uint64_t(size)) != size)
            bytes.clear();
        z.zip_source_close(buffer);
    }
    z.zip_source_free(buffer);
    // A finished container holds at least its closing directory, so empty bytes mean that the
    // buffer could not be opened or was read short.
    if (bytes.isEmpty())
        throw fileError(QStringLiteral("The workbook could not be built."));
    return bytes;
}

// The bytes are complete before the target is involved, so a failure to build them leaves the disk
// alone.
void XlsxPackage::write(const QString &path) const {
    const QByteArray bytes = toBytes();
    QString why;
    if (platform::saveWholeFile(path, bytes, &why) != platform::WholeFileResult::Done)
        throw fileError(QStringLiteral("'%1' could not be saved: %2").arg(path, why));
}

bool XlsxPackage::contains(const QString &name) const {
    return index_.contains(name.toLower());
}

// A missing part and an empty one look alike here; contains() tells them apart.
QByteArray XlsxPackage::part(const QString &name) const {
    const auto it = index_.constFind(name.toLower());
    return it == index_.cend() ? QByteArray() : parts_[*it].data;
}

void XlsxPackage::setPart(const QString &name, const QByteArray &data) {
    const QString key = name.toLower();
    const auto it = index_.constFind(key);
    if (it != index_.cend()) {
        // Replaced data stays at the old position and under the name as first spelled.
        parts_[*it].data = data;
        return;
    }
    // The size before the append is the position the new part will get.
    index_.insert(key, parts_.size());
    parts_.push_back({name, data});
}

void XlsxPackage::removePart(const QString &name) {
    const auto it = index_.constFind(name.toLower());
    if (it == index_.cend())
        return;
    parts_.erase(parts_.begin() + qsizetype(*it));
    // Every part behind the removed one moves down by one, so the stored positions are rebuilt.
    // Removing position 1 of four turns 2 and 3 into 1 and 2.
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
