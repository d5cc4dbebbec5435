// The test side of the simulated GPIB library: dlopen of the same file the program binds to,
// so both share one set of scripted instruments.
#include "simbench/SimGpib.h"

#include <QFile>
#include <dlfcn.h>
#include <stdexcept>

namespace simbench {

// Opens the simulated GPIB library and forwards each scripting call to the export it names, looked
// up at the time of the call. libraryPath picks the file, useForProgram hands the same path on
// through the environment, and the constructor loads it and clears what was scripted before. The
// scripted state lives in the library, so SimGpib objects in one process that load the same file
// share it.
QString SimGpib::libraryPath() {
    const QString bin = qEnvironmentVariable("QUENLO_BIN_DIR");
    return bin.isEmpty() ? QStringLiteral(SIMBENCH_GPIB_LIBRARY)
                         : bin + QStringLiteral("/libsimgpib.so");
}

void SimGpib::useForProgram() {
    qputenv("QUENLO_GPIB_LIBRARY", QFile::encodeName(libraryPath()));
}

SimGpib::SimGpib() {
    handle_ = dlopen(QFile::encodeName(libraryPath()).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr)
        throw std::runtime_error(std::string("simbench: ") + dlerror());
    reset();
}

SimGpib::~SimGpib() {
    if (handle_ != nullptr)
        dlclose(handle_);
}

// F must match the export's C signature exactly, because the cast checks nothing; a missing name
// throws.
template <typename F> F SimGpib::fn(const char *name) const {
    void *p = dlsym(handle_, name);
    if (p == nullptr)
        throw std::runtime_error(std::string("simbench: no ") + name + " in the GPIB library");
    return reinterpret_cast<F>(p);
}

void SimGpib::reset() {
    fn<void (*)()>("simgpib_reset")();
}

void SimGpib::addInstrument(int pad, int sad) {
    fn<void (*)(int, int)>("simgpib_add_instrument")(pad, sad);
}

void SimGpib::on(int pad, const QByteArray &command, const QByteArray &reply, bool eoi,
                 int delayMs) {
    fn<void (*)(int, const char *, const char *, long, int, int)>("simgpib_on")(
        pad, command.constData(), reply.constData(), reply.size(), eoi ? 1 : 0, delayMs);
}

void SimGpib::queueReply(int pad, const QByteArray &reply, bool eoi, int delayMs) {
    fn<void (*)(int, const char *, long, int, int)>("simgpib_queue_reply")(
        pad, reply.constData(), reply.size(), eoi ? 1 : 0, delayMs);
}

void SimGpib::holdWrites(int pad, bool held) {
    fn<void (*)(int, int)>("simgpib_hold_writes")(pad, held ? 1 : 0);
}

void SimGpib::failNext(const QString &call, int pad, int error) {
    fn<void (*)(const char *, int, int)>("simgpib_fail_next")(call.toLatin1().constData(), pad,
                                                              error);
}

void SimGpib::setTimeoutScale(double scale) {
    fn<void (*)(double)>("simgpib_set_timeout_scale")(scale);
}

QStringList SimGpib::log() const {
    auto get = fn<long (*)(char *, long)>("simgpib_log");
    // The first call has no buffer and returns only the length. One more byte makes room for the
    // NUL the second call writes: a log of 10 characters needs 11 bytes, and chop removes the
    // last.
    QByteArray text(get(nullptr, 0) + 1, '\0');
    get(text.data(), text.size());
    text.chop(1);
    return QString::fromLatin1(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int SimGpib::clearCount(int pad) const {
    return fn<int (*)(int)>("simgpib_clear_count")(pad);
}

} // namespace simbench
