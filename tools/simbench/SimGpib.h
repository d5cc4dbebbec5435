// Scripting the simulated GPIB library from a test: loads the same library the program binds
// to (libsimgpib.so) and calls its scripting exports.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace simbench {

class SimGpib {
public:
    // The built library (in the build's bin folder).
    static QString libraryPath();
    // Points QUENLO_GPIB_LIBRARY at the simulated library.
    static void useForProgram();

    // Loads the library (the same instance the program's binding loads) and resets it.
    SimGpib();
    ~SimGpib();
    SimGpib(const SimGpib &) = delete;
    SimGpib &operator=(const SimGpib &) = delete;

    void reset();
    void addInstrument(int pad, int sad = 0);
    void on(int pad, const QByteArray &command, const QByteArray &reply, bool eoi = true,
            int delayMs = 0);
    void queueReply(int pad, const QByteArray &reply, bool eoi = true, int delayMs = 0);
    // The instrument at pad stops listening (writes wait for their time-out) or listens again.
    void holdWrites(int pad, bool held);
    void failNext(const QString &call, int pad, int error);
    void setTimeoutScale(double scale);
    QStringList log() const;
    int clearCount(int pad) const;

private:
    void *handle_ = nullptr;
    template <typename F> F fn(const char *name) const;
};

} // namespace simbench
