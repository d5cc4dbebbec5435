// One exchange at a time on a port: a command and the read of its reply form one unit that a
// handler running inside the exchange's waits cannot enter.
#pragma once

namespace quenlo::comm {

// The exchange running on one port. Everything runs on one thread, so a second user of the
// port can only be a handler that an event pump delivered while the holder waits; it runs
// deeper in event processing than the holder (platform::eventDepth) and is kept out: it can
// never wait for the holder, which cannot go on until the handler returns.
//
// An exchange has an owner: a scope of the caller (Owner) that ends it whichever way the scope
// is left (a return, an exception, the window that held it closing). A caller without one gets
// an exchange from its write to its read (or end()); code at that caller's own level (or
// shallower) is the caller going on, or a later caller after it left without reading, and may
// take such an exchange over.
class PortSession {
public:
    // Whether the port is held by an exchange that the code running now is nested in.
    bool heldByOuter() const;
    // Whether the exchange holding the port was stopped: its write or read under way ends at its
    // next turn, and so does every one it starts, until the exchange ends.
    bool stopped() const { return held_ && stop_; }

    // A command is about to be written: outside an owned exchange it starts one that lasts
    // until its reply has been read (or end()). False, taking nothing, while an outer exchange
    // holds the port.
    bool beginWrite();
    // The exchange of the code running now ends without a read: no reply is expected. An outer
    // or owned exchange is left as it is.
    void end();

    // Holds the port for the length of one read, which ends an exchange that has no owner.
    class Read {
    public:
        explicit Read(PortSession &session);
        ~Read();
        Read(const Read &) = delete;
        Read &operator=(const Read &) = delete;
        // False when an outer exchange holds the port: the read must not take its reply.
        explicit operator bool() const { return taken_; }

    private:
        PortSession &session_;
        bool taken_;
    };

    // Holds the port for the caller's whole exchange, for as long as it lives. Owners of the
    // same code nest: the port is free again when the outermost one ends.
    class Owner {
    public:
        explicit Owner(PortSession &session);
        ~Owner();
        Owner(const Owner &) = delete;
        Owner &operator=(const Owner &) = delete;
        // False when an outer exchange holds the port: the caller must leave it alone.
        explicit operator bool() const { return taken_; }
        // Stops the exchange held: the stop lasts until the outermost owner ends.
        void stop();

    private:
        PortSession &session_;
        bool taken_;
    };

private:
    void take();
    bool owned() const { return owners_ > 0; }

    bool held_ = false;
    int depth_ = 0;     // the event depth of the holder
    int owners_ = 0;    // live Owner scopes of the holder
    bool stop_ = false; // the exchange held was stopped
};

} // namespace quenlo::comm
