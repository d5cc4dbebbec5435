// The program's last commands on every port, in turns, within one deadline.
#include "comm/LastWrites.h"

#include "comm/CommObject.h"
#include "comm/WZIOClass.h"
#include "model/TimeUp.h"
#include "platform/events/PumpEvents.h"

#include <algorithm>
#include <deque>

namespace quenlo::comm {

namespace {

// The wait between two rounds while a port holds its bytes back; events flow meanwhile, so a
// serial port's own queue moves on.
constexpr int kRoundTickMs = 2;

} // namespace

// One port's writes: its last exchange, held until every port is done, and how far it got.
class LastWritesPort {
public:
    LastWritesPort(CommObject &io, const QStringList &commands, WZIOClass &engine)
        : exchange_(io, PortSession::Owner::Last{}), commands_(commands), engine_(engine) {}

    // One turn: the write under way moves on, and each one that is over lets the next begin.
    // True while something is left to send.
    bool turn() {
        if (over_)
            return false;
        WZIOClass::WriteTurn state = engine_.lastWriteTurn();
        while (state == WZIOClass::WriteTurn::Sent && next_ < commands_.size())
            state = engine_.beginLastWrite(commands_[next_++]);
        if (state == WZIOClass::WriteTurn::Pending)
            return true;
        // A port that failed takes nothing more: a command after a broken one could be cut.
        over_ = true;
        sent_ = state == WZIOClass::WriteTurn::Sent;
        return false;
    }
    void drop() {
        if (!over_)
            engine_.dropLastWrite();
    }
    bool sent() const { return sent_; }

private:
    const Exchange exchange_;
    const QStringList &commands_;
    WZIOClass &engine_;
    qsizetype next_ = 0;
    bool over_ = false;
    bool sent_ = false;
};

void LastWrites::add(const std::shared_ptr<CommObject> &io, const QString &command) {
    if (!io || command.isEmpty())
        return;
    auto port =
        std::find_if(ports_.begin(), ports_.end(), [&](const Port &p) { return p.io == io; });
    if (port == ports_.end())
        port = ports_.insert(ports_.end(), Port{io, {}});
    port->commands << command;
}

bool LastWrites::writeWithin(int milliseconds) {
    const model::TimeUpStart started = model::StartTimeUp();
    // The turns keep the event loop going for the ports; nothing the operator does meanwhile
    // may start an operation or open a box that would keep the end waiting.
    const platform::InputHeld operatorWaits;
    std::deque<LastWritesPort> ports;
    for (Port &p : ports_)
        ports.emplace_back(*p.io, p.commands, p.io->engine());
    for (;;) {
        bool left = false;
        for (LastWritesPort &port : ports)
            left = port.turn() || left;
        if (!left || model::MillisecondsSince(started) >= milliseconds)
            break;
        platform::pumpEvents(kRoundTickMs);
    }
    for (LastWritesPort &port : ports)
        port.drop();
    return std::all_of(ports.begin(), ports.end(),
                       [](const LastWritesPort &port) { return port.sent(); });
}

} // namespace quenlo::comm
