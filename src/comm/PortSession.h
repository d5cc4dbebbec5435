// One exchange at a time on a port: a command and the read of its reply form one unit that a
// handler running inside the exchange's waits cannot enter.
#pragma once

namespace quenlo::comm {

// The exchange running on one port. Everything runs on one thread, so a second user of the
// port can only be a handler that an event pump delivered while the holder waits; it runs
// deeper in event processing than the holder (platform::eventDepth) and is kept out: it can
// never wait for the holder, which cannot go on until the handler returns. Code at the
// holder's own level (or shallower) is the holder going on, or a later caller after the holder
// left without reading; either way it may take the port over.
class PortSession {
public:
    // Whether the port is held by an exchange that the code running now is nested in.
    bool heldByOuter() const;

    // A command is about to be written: it starts an exchange that lasts until its reply has
    // been read (or end()). False, taking nothing, while an outer exchange holds the port.
    bool beginWrite();
    // The exchange of the code running now ends without a read: no reply is expected. An outer
    // exchange is left as it is.
    void end();

    // Holds the port for the length of one read, which ends the exchange it belongs to.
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

private:
    void take();

    bool held_ = false;
    int depth_ = 0; // the event depth of the holder
};

} // namespace quenlo::comm
