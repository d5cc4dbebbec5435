// A disk as good as full, without the superuser: files that cannot grow past a limit, in a
// child process or, for a piece that needs the test's own threads (the simulated bench), in
// this process for a while.
#pragma once

#include "support/ChildProcess.h"

#include <csignal>
#include <sys/resource.h>

namespace quenlo::test {

// Forks; the child ignores SIGXFSZ (a write past the limit then fails with EFBIG, as on a
// full disk), limits every file it writes to `limitBytes` and runs `body`, whose returned
// text comes back to the parent.
inline ChildReport runWithFileSizeLimit(rlim_t limitBytes,
                                        const std::function<QByteArray()> &body) {
    return runInChild([&]() -> QByteArray {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{limitBytes, limitBytes};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? body() : "setrlimit failed";
    });
}

// Lowers this process's own (soft) file-size limit until destroyed; SIGXFSZ is ignored
// meanwhile, so a write past the limit fails with EFBIG instead of ending the process. Only
// the soft limit moves, so it can be raised back without rights.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t limitBytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{limitBytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit &) = delete;
    ScopedFileSizeLimit &operator=(const ScopedFileSizeLimit &) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

} // namespace quenlo::test
