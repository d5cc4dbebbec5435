// The GPIB call set the I/O engine uses (ibdev, ibonl, ibwrt, ibrd, ibclr, ibtmo) and the status
// word, bound at run time to the system's GPIB library.
#pragma once

#include <QString>

namespace quenlo::platform::gpib {

// Bits of the status word every call returns.
enum Status : int {
    ERR = 0x8000,  // the call failed (the error value says why)
    TIMO = 0x4000, // the time-out passed
    END = 0x2000,  // the device ended its message (EOI, or the end-of-string byte)
    CMPL = 0x0100, // the call completed
};

// Error values (the driver's standard codes) that the program may meet.
enum Error : int {
    EDVR = 0, // system error: also what every call reports when no library could be loaded
    ECIC = 1,
    ENOL = 2, // no listener at the address
    EADR = 3,
    EARG = 4, // invalid argument
    ESAC = 5,
    EABO = 6, // I/O aborted (time-out)
    ENEB = 7, // no such board
    EBUS = 14,
};

// The calls, with the signatures both GPIB libraries share. Each returns the status word,
// ibdev the new device descriptor (negative on failure, with the status in lastStatus()).
// The library is the one named in QUENLO_GPIB_LIBRARY (a bare file name is looked for in the
// program's folder first), else libgpib.so.0. When none can be loaded every call answers
// with ERR, ibdev with -1, so opening a device fails the ordinary way.
int ibdev(int boardIndex, int pad, int sad, int tmo, int sendEoi, int eos);
int ibonl(int ud, int onl);
int ibwrt(int ud, const void *data, long count);
int ibrd(int ud, void *buffer, long count);
int ibclr(int ud);
// Sets the device's time-out code (0-17). Optional in a library: without it the call answers
// ERR with EDVR and the time-out stays as ibdev set it.
int ibtmo(int ud, int tmo);
bool hasIbtmo();

// The status word, error value and byte count of the last call.
int lastStatus();
int lastError();
long lastCount();

// Whether a library is bound (loading it on first use), and which file or why not.
bool libraryLoaded();
QString libraryDescription();
// Why no library is bound, in the program's language, for the operator; "" when one is.
QString libraryRefusal();

// Forgets the binding, so the next call loads the library again as QUENLO_GPIB_LIBRARY says now.
void resetBinding();

} // namespace quenlo::platform::gpib
