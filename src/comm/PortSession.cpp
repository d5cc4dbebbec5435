// The exchange held on a port and who may enter it.
#include "comm/PortSession.h"

#include "platform/events/PumpEvents.h"

namespace quenlo::comm {

bool PortSession::heldByOuter() const {
    return held_ && depth_ < platform::eventDepth();
}

void PortSession::take() {
    held_ = true;
    stop_ = false;
    depth_ = platform::eventDepth();
}

bool PortSession::beginWrite() {
    if (heldByOuter())
        return false;
    if (!owned())
        take();
    return true;
}

void PortSession::end() {
    if (!heldByOuter() && !owned())
        held_ = false;
}

PortSession::Read::Read(PortSession &session) : session_(session), taken_(!session.heldByOuter()) {
    if (taken_ && !session_.owned())
        session_.take();
}

PortSession::Read::~Read() {
    if (taken_ && !session_.owned())
        session_.held_ = false;
}

PortSession::Owner::Owner(PortSession &session)
    : session_(session), taken_(!session.heldByOuter()) {
    if (!taken_)
        return;
    // An exchange without an owner left behind at this level (or a deeper one that has
    // returned) is over: this owner takes the port.
    if (!session_.owned() || session_.depth_ != platform::eventDepth()) {
        session_.take();
        session_.owners_ = 0;
    }
    ++session_.owners_;
}

void PortSession::Owner::stop() {
    if (taken_ && session_.held_)
        session_.stop_ = true;
}

PortSession::Owner::~Owner() {
    if (taken_ && session_.owners_ > 0 && --session_.owners_ == 0)
        session_.held_ = false;
}

} // namespace quenlo::comm
