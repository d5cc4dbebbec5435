// Run-time binding of the GPIB call set: dlopen on first use, ERR from every call without a
// library.
#include "platform/gpib/Gpib.h"

#include "model/TextTable.h"
#include "platform/system/SharedLibrary.h"

#include <cstdlib>
#include <dlfcn.h>
#include <mutex>

namespace quenlo::platform::gpib {

namespace {

constexpr const char *kDefaultLibrary = "libgpib.so.0";

using IbdevFn = int (*)(int, int, int, int, int, int);
using IbonlFn = int (*)(int, int);
using IbwrtFn = int (*)(int, const void *, long);
using IbrdFn = int (*)(int, void *, long);
using IbclrFn = int (*)(int);
using IbtmoFn = int (*)(int, int);
using ThreadIntFn = int (*)();
using ThreadLongFn = long (*)();

struct Binding {
    bool tried = false;
    void *handle = nullptr;
    QString description;
    // The library tried, and why it could not be loaded ("" when it loaded but lacks the
    // call set).
    QString name;
    QString loaderReason;
    IbdevFn ibdev = nullptr;
    IbonlFn ibonl = nullptr;
    IbwrtFn ibwrt = nullptr;
    IbrdFn ibrd = nullptr;
    IbclrFn ibclr = nullptr;
    IbtmoFn ibtmo = nullptr;
    // Status, error and count of the last call: the per-thread functions when the library
    // has them, else its global variables.
    ThreadIntFn threadIbsta = nullptr;
    ThreadIntFn threadIberr = nullptr;
    ThreadLongFn threadIbcntl = nullptr;
    const int *ibsta = nullptr;
    const int *iberr = nullptr;
    const long *ibcntl = nullptr;
};

std::recursive_mutex mutex;
Binding binding;
int lastStatus_ = 0;
int lastError_ = 0;
long lastCount_ = 0;

Binding &bound() {
    if (binding.tried)
        return binding;
    binding.tried = true;
    // The system library otherwise prints every failed call to the terminal.
    setenv("IB_NO_ERROR", "1", 0);
    QString name = qEnvironmentVariable("QUENLO_GPIB_LIBRARY");
    if (name.isEmpty())
        name = QString::fromLatin1(kDefaultLibrary);
    binding.name = name;
    void *h = platform::openSharedLibrary(name, &binding.loaderReason);
    if (h == nullptr) {
        binding.description =
            QStringLiteral("GPIB library %1 not loaded: %2").arg(name, binding.loaderReason);
        return binding;
    }
    Binding b;
    b.tried = true;
    b.handle = h;
    b.ibdev = reinterpret_cast<IbdevFn>(dlsym(h, "ibdev"));
    b.ibonl = reinterpret_cast<IbonlFn>(dlsym(h, "ibonl"));
    b.ibwrt = reinterpret_cast<IbwrtFn>(dlsym(h, "ibwrt"));
    b.ibrd = reinterpret_cast<IbrdFn>(dlsym(h, "ibrd"));
    b.ibclr = reinterpret_cast<IbclrFn>(dlsym(h, "ibclr"));
    b.ibtmo = reinterpret_cast<IbtmoFn>(dlsym(h, "ibtmo"));
    b.threadIbsta = reinterpret_cast<ThreadIntFn>(dlsym(h, "ThreadIbsta"));
    b.threadIberr = reinterpret_cast<ThreadIntFn>(dlsym(h, "ThreadIberr"));
    b.threadIbcntl = reinterpret_cast<ThreadLongFn>(dlsym(h, "ThreadIbcntl"));
    b.ibsta = static_cast<const int *>(dlsym(h, "ibsta"));
    b.iberr = static_cast<const int *>(dlsym(h, "iberr"));
    b.ibcntl = static_cast<const long *>(dlsym(h, "ibcntl"));
    if (!b.ibdev || !b.ibonl || !b.ibwrt || !b.ibrd || !b.ibclr || (!b.threadIbsta && !b.ibsta)) {
        dlclose(h);
        binding.description = QStringLiteral("GPIB library %1 lacks the GPIB call set").arg(name);
        return binding;
    }
    b.description = name;
    binding = b;
    return binding;
}

// Records the outcome of the call that just returned `status`.
int record(const Binding &b, int status) {
    lastStatus_ = status;
    lastError_ = b.threadIberr ? b.threadIberr() : (b.iberr ? *b.iberr : 0);
    lastCount_ = b.threadIbcntl ? b.threadIbcntl() : (b.ibcntl ? *b.ibcntl : 0);
    return status;
}

int unbound() {
    lastStatus_ = ERR;
    lastError_ = EDVR;
    lastCount_ = 0;
    return ERR;
}

} // namespace

int ibdev(int boardIndex, int pad, int sad, int tmo, int sendEoi, int eos) {
    std::lock_guard lock(mutex);
    Binding &b = bound();
    if (b.handle == nullptr) {
        unbound();
        return -1;
    }
    const int ud = b.ibdev(boardIndex, pad, sad, tmo, sendEoi, eos);
    // Only ibdev returns something other than the status word: take the status as it stands.
    record(b, b.threadIbsta ? b.threadIbsta() : *b.ibsta);
    return ud;
}

int ibonl(int ud, int onl) {
    std::lock_guard lock(mutex);
    Binding &b = bound();
    return b.handle ? record(b, b.ibonl(ud, onl)) : unbound();
}

int ibwrt(int ud, const void *data, long count) {
    std::lock_guard lock(mutex);
    Binding &b = bound();
    return b.handle ? record(b, b.ibwrt(ud, data, count)) : unbound();
}

int ibrd(int ud, void *buffer, long count) {
    std::lock_guard lock(mutex);
    Binding &b = bound();
    return b.handle ? record(b, b.ibrd(ud, buffer, count)) : unbound();
}

int ibclr(int ud) {
    std::lock_guard lock(mutex);
    Binding &b = bound();
    return b.handle ? record(b, b.ibclr(ud)) : unbound();
}

int ibtmo(int ud, int tmo) {
    std::lock_guard lock(mutex);
    Binding &b = bound();
    return b.handle && b.ibtmo ? record(b, b.ibtmo(ud, tmo)) : unbound();
}

bool hasIbtmo() {
    std::lock_guard lock(mutex);
    return bound().ibtmo != nullptr;
}

int lastStatus() {
    std::lock_guard lock(mutex);
    return lastStatus_;
}

int lastError() {
    std::lock_guard lock(mutex);
    return lastError_;
}

long lastCount() {
    std::lock_guard lock(mutex);
    return lastCount_;
}

bool libraryLoaded() {
    std::lock_guard lock(mutex);
    return bound().handle != nullptr;
}

QString libraryDescription() {
    std::lock_guard lock(mutex);
    return bound().description;
}

QString libraryRefusal() {
    std::lock_guard lock(mutex);
    const Binding &b = bound();
    if (b.handle != nullptr)
        return {};
    if (b.loaderReason.isEmpty())
        return model::jpOrEn("GPIB ライブラリ %1 に GPIB の関数がそろっていません。",
                             "The GPIB library %1 lacks the GPIB functions")
            .arg(b.name);
    return model::jpOrEn("GPIB ライブラリ %1 を読み込めません (%2)。",
                         "The GPIB library %1 could not be loaded (%2)")
        .arg(b.name, b.loaderReason);
}

void resetBinding() {
    std::lock_guard lock(mutex);
    // The library stays loaded: a test may still hold it, and unloading a driver library
    // mid-run gains nothing.
    binding = Binding{};
    lastStatus_ = 0;
    lastError_ = 0;
    lastCount_ = 0;
}

} // namespace quenlo::platform::gpib
