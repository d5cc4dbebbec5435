// One exchange at a time on a port: a command and the read of its reply form one unit that a
// handler running inside the exchange's waits cannot enter.
#pragma once

#include <optional>

namespace quenlo::comm {

// The exchange running on one port. Everything runs on one thread, so a second user of the
// port can only be a handler that an event pump delivered while the holder waits; it runs
// deeper in event processing than the holder (platform::eventDepth) and is kept out: it can
// never wait for the holder, which cannot go on until the handler returns.
//
// An exchange has an owner: a scope of the caller (Owner) that ends it whichever way the scope
// is left (a return, an exception, the window that held it closing). A write or read outside
// one holds the port for its own call only.
class PortSession {
public:
    // Whether the port is held by an exchange that the code running now is nested in.
    bool heldByOuter() const;
    // Whether the exchange holding the port was stopped: its write or read under way ends at its
    // next turn, and so does every one it starts, until the exchange ends.
    bool stopped() const { return held_ && stop_; }

    // Holds the port for the caller's whole exchange, for as long as it lives. Owners of the
    // same code nest: the port is free again when the outermost one ends.
    class Owner {
    public:
        explicit Owner(PortSession &session);
        // The program's last exchange on the port, made as the program ends at once: it holds
        // the port even when an exchange the code running now is nested in holds it (that one
        // never resumes), unstopped, and gives the port back as it found it.
        struct Last {};
        Owner(PortSession &session, Last);
        ~Owner();
        Owner(const Owner &) = delete;
        Owner &operator=(const Owner &) = delete;
        // False when an outer exchange holds the port: the caller must leave it alone.
        explicit operator bool() const { return taken_; }
        // Stops the exchange held: the stop lasts until the outermost owner ends.
        void stop();

    private:
        struct Held {
            bool held;
            int depth;
            int owners;
            bool stop;
        };
        PortSession &session_;
        bool taken_;
        std::optional<Held> outer_; // what a last exchange took the port from
    };

private:
    bool held_ = false;
    int depth_ = 0;     // the event depth of the holder
    int owners_ = 0;    // live Owner scopes of the holder
    bool stop_ = false; // the exchange held was stopped
    bool last_ = false; // the program's last exchange holds the port: no stop reaches it
};

} // namespace quenlo::comm
