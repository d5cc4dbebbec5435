// The program's last commands, written as it ends at once: every port's commands together, one
// deadline for them all.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace quenlo::comm {

class CommObject;

// Commands for ports, written when the program ends at once (the stop of every controller).
// Each port's commands go out whole, one after another, and all ports are served together in
// short turns: a port whose device or handshake holds its bytes back keeps no other port's
// commands waiting. No reply is read, and nothing waits for a device to act.
class LastWrites {
public:
    // Queues command for the port, after the ones queued for it before.
    void add(const std::shared_ptr<CommObject> &io, const QString &command);

    // Writes what is queued, taking every port from any exchange under way for the length of the
    // call (PortSession::Owner::Last); a command that exchange was writing is finished first, so
    // that nothing is cut into it. Returns once every command has left or its port failed, or
    // once `milliseconds` have passed since the call: what has not left then is dropped. True
    // when every command left. Nothing the operator does meanwhile reaches a handler
    // (platform::InputHeld).
    bool writeWithin(int milliseconds);

private:
    struct Port {
        std::shared_ptr<CommObject> io;
        QStringList commands;
    };
    std::vector<Port> ports_;
};

} // namespace quenlo::comm
