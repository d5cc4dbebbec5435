// The simulated GPIB library: board 0 with scripted instruments per primary address, END/EOI,
// time-outs that take (scaled) real time, injected errors, and a log of every call.
#include "SimGpibApi.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Keeps scripted GPIB instruments in state shared by the whole process, and lets two groups of
// exports work on it under one mutex. The simgpib_ calls set up instruments, replies and failures;
// the ib calls open a descriptor with ibdev, send commands with ibwrt and collect the queued
// replies with ibrd. Each ib call leaves through finish, which logs it and sets the status
// variables. Waits in ibwrt and ibrd release the mutex, so another thread can script the event
// that ends them.
#define SIMGPIB_EXPORT __attribute__((visibility("default")))

extern "C" {
SIMGPIB_EXPORT int ibsta = 0;
SIMGPIB_EXPORT int iberr = 0;
SIMGPIB_EXPORT long ibcntl = 0;
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kErr = 0x8000;
constexpr int kTimo = 0x4000;
constexpr int kEnd = 0x2000;
constexpr int kCmpl = 0x0100;
constexpr int kEdvr = 0, kEnol = 2, kEarg = 4, kEabo = 6, kEneb = 7;
// With this bit in a device's eos value, the low byte is a character that ends a read.
constexpr int kReos = 0x400;
constexpr int kFirstDescriptor = 32; // below are board descriptors

// The standard time-out codes 0-17 in microseconds (0: none).
constexpr long long kTimeoutUs[18] = {
    0,      10,     30,      100,     300,      1000,     3000,      10000,     30000,
    100000, 300000, 1000000, 3000000, 10000000, 30000000, 100000000, 300000000, 1000000000};

// A reply waiting to be read. A short read removes the bytes it took from the front, so this holds
// the unread rest.
struct Message {
    std::string bytes;
    bool eoi = true;
    Clock::time_point availableAt;
};

// A scripted response; each matching write copies it into a new Message and turns delayMs into a
// point in time.
struct Reply {
    std::string bytes;
    bool eoi = true;
    int delayMs = 0;
};

// Stored under its primary address, so one address holds one instrument whatever its secondary
// address.
struct Instrument {
    int sad = 0;
    std::map<std::string, Reply> responses;
    std::deque<Message> output;
    int clears = 0;
    bool holdsWrites = false; // not ready to listen: a write waits for its time-out
};

// The ibdev arguments, kept per descriptor. tmo stays within 0 to 17 because ibdev and ibtmo
// refuse other values, so reads and writes can index kTimeoutUs with it directly.
struct Device {
    int board, pad, sad, tmo, eot, eos;
};

struct Failure {
    std::string call;
    int pad;
    int error;
};

// Guards the state below. The helpers that use this state expect the caller to hold it and must
// not lock it again, as it is not recursive.
std::mutex mutex;
// Signalled when a reply is queued, a hold changes or everything is reset. Waiters check the state
// again after each wake-up.
std::condition_variable arrived;
std::map<int, Instrument> instruments;
std::map<int, Device> devices;
std::vector<std::string> callLog;
std::vector<Failure> failures;
// Only counts up between resets, so a descriptor closed by ibonl is not handed out again and later
// calls on it fail.
int nextDescriptor = kFirstDescriptor;
double timeoutScale = 1.0;

std::string quoted(const char *data, long count) {
    std::string out = "\"";
    for (long i = 0; i < count; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        char buf[8];
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + static_cast<char>(c);
        else if (c >= 0x20 && c < 0x7F)
            out += static_cast<char>(c);
        else {
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out + "\"";
}

// Takes the call's text for the log and returns the status, so callers can return its result
// directly. iberr keeps its old value when the status has no error bit, so it means something only
// together with that bit.
int finish(const std::string &call, int status, int error, long count) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " sta=0x%04X", status);
    callLog.push_back(call + buf);
    ibsta = status;
    iberr = (status & kErr) ? error : iberr;
    ibcntl = count;
    return status;
}

// An injected failure for this call on this address, consumed when found.
bool takeFailure(const char *call, int pad, int &error) {
    // Takes the oldest match: two failures scripted for the same call and address hit two calls in
    // turn. Without a match error stays as it was.
    for (auto it = failures.begin(); it != failures.end(); ++it) {
        if (it->call == call && it->pad == pad) {
            error = it->error;
            failures.erase(it);
            return true;
        }
    }
    return false;
}

// Finds the instrument a device addresses, or null if none has both its primary and secondary
// address. The pointer holds only while the lock is kept, since a reset during a wait destroys the
// instruments.
Instrument *listener(const Device &d) {
    auto it = instruments.find(d.pad);
    if (d.board != 0 || it == instruments.end() || it->second.sad != d.sad)
        return nullptr;
    return &it->second;
}

std::string withoutLineEnd(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n'))
        s.pop_back();
    return s;
}

// Meters for trying GPIB without hardware or a test to script them: SIMGPIB_METERS lists
// primary addresses ("5" or "5,7"); each gets a meter that "*IDN?" names and "READ?" reads.
// Added at the first ibdev, with the lock held.
void addMetersFromEnvironment() {
    static bool added = false;
    const char *list = std::getenv("SIMGPIB_METERS");
    if (added || list == nullptr)
        return;
    // Set only once the variable exists, so until then each ibdev looks again.
    added = true;
    const std::string text(list);
    size_t at = 0;
    while (at < text.size()) {
        // In "5,7" the first pass ends at index 1 and the next starts at 2; there no comma is
        // left, and min turns npos into the length 3. Text that is no number reads as 0 and is
        // skipped below.
        const size_t comma = std::min(text.find(',', at), text.size());
        const int pad = std::atoi(text.substr(at, comma - at).c_str());
        at = comma + 1;
        if (pad < 1 || pad > 30)
            continue;
        Instrument &meter = instruments[pad];
        meter.responses["*IDN?"] = Reply{"SIMBENCH GPIB METER\r\n", true, 0};
        meter.responses["READ?"] = Reply{"+2.5000E-03\r\n", true, 20};
    }
}

} // namespace

extern "C" {

SIMGPIB_EXPORT int ibdev(int boardIndex, int pad, int sad, int tmo, int sendEoi, int eos) {
    std::lock_guard lock(mutex);
    addMetersFromEnvironment();
    char call[96];
    std::snprintf(call, sizeof call, "ibdev(%d,%d,%d,%d,%d,%d)", boardIndex, pad, sad, tmo, sendEoi,
                  eos);
    int error = kEdvr;
    // An injected failure comes before the argument checks, so its error value wins over theirs.
    bool failed = takeFailure("ibdev", pad, error);
    if (!failed && boardIndex != 0) {
        failed = true;
        error = kEneb;
    }
    if (!failed &&
        (pad < 0 || pad > 30 || (sad != 0 && (sad < 0x60 || sad > 0x7E)) || tmo < 0 || tmo > 17)) {
        failed = true;
        error = kEarg;
    }
    if (failed) {
        finish(std::string(call) + " -> -1", kErr, error, 0);
        return -1;
    }
    // No instrument has to exist at the address yet; a missing one shows up as kEnol at the first
    // ibwrt or ibclr.
    const int ud = nextDescriptor++;
    devices[ud] = Device{boardIndex, pad, sad, tmo, sendEoi, eos};
    finish(std::string(call) + " -> " + std::to_string(ud), kCmpl, 0, 0);
    return ud;
}

SIMGPIB_EXPORT int ibonl(int ud, int onl) {
    std::lock_guard lock(mutex);
    const std::string call = "ibonl(" + std::to_string(ud) + "," + std::to_string(onl) + ")";
    if (ud == 0) // board 0 itself
        return finish(call + " board", kCmpl, 0, 0);
    auto it = devices.find(ud);
    if (it == devices.end())
        return finish(call, kErr, kEdvr, 0);
    int error = 0;
    if (takeFailure("ibonl", it->second.pad, error))
        return finish(call, kErr, error, 0);
    // Any other onl value leaves the descriptor open and unchanged.
    if (onl == 0)
        devices.erase(it);
    return finish(call, kCmpl, 0, 0);
}

SIMGPIB_EXPORT int ibwrt(int ud, const void *data, long count) {
    std::unique_lock lock(mutex);
    const char *bytes = static_cast<const char *>(data);
    const std::string call = "ibwrt(" + std::to_string(ud) + "," + quoted(bytes, count) + "," +
                             std::to_string(count) + ")";
    auto it = devices.find(ud);
    if (it == devices.end())
        return finish(call, kErr, kEdvr, 0);
    // A copy, because the wait below releases the lock and another thread may then close the
    // descriptor or reset the library.
    const Device device = it->second;
    int error = 0;
    if (takeFailure("ibwrt", device.pad, error))
        return finish(call, kErr, error, 0);
    Instrument *ins = listener(device);
    if (ins == nullptr)
        return finish(call, kErr, kEnol, 0);
    if (ins->holdsWrites) {
        // Nothing is taken until the instrument listens again or the time-out passes.
        const bool forever = device.tmo == 0;
        // Code 11 is 1000000 microseconds, so a scale of 0.01 gives a wait of 10 ms. Code 0 would
        // give a deadline of now, which is why forever is tested first.
        const Clock::time_point deadline =
            Clock::now() + std::chrono::microseconds(static_cast<long long>(
                               static_cast<double>(kTimeoutUs[device.tmo]) * timeoutScale));
        for (;;) {
            // Looked up anew on each pass, since a reset during the wait may have removed the
            // instrument.
            ins = listener(device);
            if (ins == nullptr)
                return finish(call, kErr, kEnol, 0);
            if (!ins->holdsWrites)
                break;
            if (!forever && Clock::now() >= deadline)
                return finish(call, kErr | kTimo, kEabo, 0);
            if (forever)
                arrived.wait(lock);
            else
                arrived.wait_until(lock, deadline);
        }
    }
    // "READ?\r\n" thus matches a response set for "READ?". The whole write counts as one command,
    // and one without a response still succeeds but queues nothing.
    const std::string command = withoutLineEnd(std::string(bytes, static_cast<size_t>(count)));
    auto r = ins->responses.find(command);
    if (r != ins->responses.end()) {
        ins->output.push_back({r->second.bytes, r->second.eoi,
                               Clock::now() + std::chrono::milliseconds(r->second.delayMs)});
        arrived.notify_all();
    }
    return finish(call, kCmpl, 0, count);
}

SIMGPIB_EXPORT int ibrd(int ud, void *buffer, long count) {
    std::unique_lock lock(mutex);
    const std::string call = "ibrd(" + std::to_string(ud) + "," + std::to_string(count) + ")";
    auto it = devices.find(ud);
    if (it == devices.end())
        return finish(call, kErr, kEdvr, 0);
    const Device device = it->second;
    int error = 0;
    if (takeFailure("ibrd", device.pad, error))
        return finish(call, kErr, error, 0);
    const bool forever = device.tmo == 0;
    const auto limit = std::chrono::microseconds(
        static_cast<long long>(static_cast<double>(kTimeoutUs[device.tmo]) * timeoutScale));
    const Clock::time_point deadline = Clock::now() + limit;
    char *out = static_cast<char *>(buffer);
    long got = 0;
    int status = kCmpl;
    for (;;) {
        // With no instrument at the address the read does not fail at once; it waits and ends with
        // the time-out.
        Instrument *ins = listener(device);
        const Clock::time_point now = Clock::now();
        // Only the front message counts, so a delayed reply holds back those queued after it. This
        // test precedes the deadline test, so a reply that is ready is read even with a time-out
        // scale of 0.
        if (ins != nullptr && !ins->output.empty() && ins->output.front().availableAt <= now) {
            Message &m = ins->output.front();
            size_t take = 0;
            bool eosSeen = false;
            // Reading "+2.5000E-03\r\n" (13 bytes) with a count of 5 takes "+2.50" and ends
            // without END. The other 8 bytes stay queued, and a larger second read gets them with
            // END.
            while (take < m.bytes.size() && got < count) {
                const char c = m.bytes[take++];
                out[got++] = c;
                if ((device.eos & kReos) && static_cast<unsigned char>(c) == (device.eos & 0xFF)) {
                    eosSeen = true;
                    break;
                }
            }
            m.bytes.erase(0, take);
            const bool messageDone = m.bytes.empty();
            const bool eoi = messageDone && m.eoi;
            if (messageDone)
                ins->output.pop_front();
            if (eoi || eosSeen) {
                status |= kEnd;
                break;
            }
            if (got >= count)
                break;
            // The message ended without EOI and the buffer has room, so the read goes on with the
            // next message, waiting for it if need be.
            continue;
        }
        // Bytes already copied still count: the status becomes 0xC100 and ibcntl tells how many
        // arrived before the time-out.
        if (!forever && now >= deadline) {
            status |= kErr | kTimo;
            error = kEabo;
            break;
        }
        Clock::time_point until = forever ? now + std::chrono::hours(1) : deadline;
        // Nothing signals the end of a reply's delay, so the wait must end by itself when the
        // front message becomes available.
        if (ins != nullptr && !ins->output.empty() && ins->output.front().availableAt < until)
            until = ins->output.front().availableAt;
        arrived.wait_until(lock, until);
    }
    return finish(call + " " + quoted(out, got), status, error, got);
}

SIMGPIB_EXPORT int ibclr(int ud) {
    std::lock_guard lock(mutex);
    const std::string call = "ibclr(" + std::to_string(ud) + ")";
    auto it = devices.find(ud);
    if (it == devices.end())
        return finish(call, kErr, kEdvr, 0);
    int error = 0;
    if (takeFailure("ibclr", it->second.pad, error))
        return finish(call, kErr, error, 0);
    Instrument *ins = listener(it->second);
    if (ins == nullptr)
        return finish(call, kErr, kEnol, 0);
    // Drops unread replies, including those still delayed; scripted responses and a write hold
    // stay.
    ins->output.clear();
    ++ins->clears;
    return finish(call, kCmpl, 0, 0);
}

SIMGPIB_EXPORT int ibtmo(int ud, int tmo) {
    std::lock_guard lock(mutex);
    const std::string call = "ibtmo(" + std::to_string(ud) + "," + std::to_string(tmo) + ")";
    auto it = devices.find(ud);
    if (it == devices.end())
        return finish(call, kErr, kEdvr, 0);
    int error = 0;
    if (takeFailure("ibtmo", it->second.pad, error))
        return finish(call, kErr, error, 0);
    if (tmo < 0 || tmo > 17)
        return finish(call, kErr, kEarg, 0);
    // Applies from the next read or write; one already waiting works on its own copy of the
    // device.
    it->second.tmo = tmo;
    return finish(call, kCmpl, 0, 0);
}

SIMGPIB_EXPORT void simgpib_reset(void) {
    std::lock_guard lock(mutex);
    instruments.clear();
    devices.clear();
    callLog.clear();
    failures.clear();
    nextDescriptor = kFirstDescriptor;
    timeoutScale = 1.0;
    ibsta = iberr = 0;
    ibcntl = 0;
    // Wakes waiting calls: a held write then finds its instrument gone and ends with kEnol, while
    // a read waits on to its own deadline.
    arrived.notify_all();
}

SIMGPIB_EXPORT void simgpib_add_instrument(int pad, int sad) {
    std::lock_guard lock(mutex);
    // Creates the instrument or, if the address is taken, changes only its secondary address and
    // keeps its responses.
    instruments[pad].sad = sad;
}

SIMGPIB_EXPORT void simgpib_on(int pad, const char *command, const char *reply, long replyLen,
                               int eoi, int delayMs) {
    std::lock_guard lock(mutex);
    // Creates an instrument with secondary address 0 if the address has none. The explicit length
    // lets a reply contain NUL bytes, while the command ends at its first NUL.
    instruments[pad].responses[command] =
        Reply{std::string(reply, static_cast<size_t>(replyLen)), eoi != 0, delayMs};
}

SIMGPIB_EXPORT void simgpib_queue_reply(int pad, const char *reply, long replyLen, int eoi,
                                        int delayMs) {
    std::lock_guard lock(mutex);
    instruments[pad].output.push_back({std::string(reply, static_cast<size_t>(replyLen)), eoi != 0,
                                       Clock::now() + std::chrono::milliseconds(delayMs)});
    arrived.notify_all();
}

SIMGPIB_EXPORT void simgpib_hold_writes(int pad, int held) {
    std::lock_guard lock(mutex);
    instruments[pad].holdsWrites = held != 0;
    // Lets a held ibwrt go on at once instead of sleeping until its time-out.
    arrived.notify_all();
}

SIMGPIB_EXPORT void simgpib_fail_next(const char *call, int pad, int error) {
    std::lock_guard lock(mutex);
    failures.push_back({call, pad, error});
}

SIMGPIB_EXPORT void simgpib_set_timeout_scale(double scale) {
    std::lock_guard lock(mutex);
    timeoutScale = scale < 0 ? 0 : scale;
}

SIMGPIB_EXPORT long simgpib_log(char *buffer, long size) {
    std::lock_guard lock(mutex);
    std::string all;
    for (const std::string &line : callLog)
        all += line + "\n";
    if (buffer != nullptr && size > 0) {
        // A 10-character log and a size of 5 give 4 characters and a NUL, yet the result is 10, so
        // a caller can tell that the text was cut.
        const size_t n = std::min(all.size(), static_cast<size_t>(size - 1));
        std::memcpy(buffer, all.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<long>(all.size());
}

SIMGPIB_EXPORT int simgpib_clear_count(int pad) {
    std::lock_guard lock(mutex);
    // Uses find because indexing the map would create an instrument just by asking.
    auto it = instruments.find(pad);
    return it == instruments.end() ? 0 : it->second.clears;
}

} // extern "C"
