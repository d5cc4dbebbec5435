// The exchange held on a port and who may enter it.
#include "comm/PortSession.h"

#include "platform/events/PumpEvents.h"

namespace quenlo::comm {

bool PortSession::heldByOuter() const {
    // The test is strict, so code at the holder's own depth is not kept out: held at depth 1, a
    // caller at depth 1 may enter and one at depth 2 may not.
    return held_ && depth_ < platform::eventDepth();
}

PortSession::Owner::Owner(PortSession &session)
    : session_(session), taken_(!session.heldByOuter()) {
    if (!taken_)
        return;
    // Only the outermost owner records the depth and clears the stop; a nested one just raises the
    // count, so a stop already made stays in force.
    if (!session_.held_) {
        session_.held_ = true;
        session_.stop_ = false;
        session_.depth_ = platform::eventDepth();
    }
    ++session_.owners_;
}

PortSession::Owner::Owner(PortSession &session, Last)
    : session_(session), taken_(true),
      outer_(Held{session.held_, session.depth_, session.owners_, session.stop_}) {
    session_.held_ = true;
    session_.stop_ = false;
    session_.last_ = true;
    session_.depth_ = platform::eventDepth();
    session_.owners_ = 1;
}

void PortSession::Owner::stop() {
    if (taken_ && session_.held_ && !session_.last_)
        session_.stop_ = true;
}

PortSession::Owner::~Owner() {
    // The saved state goes back whole instead of being counted down, because the owners in it
    // belong to the interrupted exchange.
    if (outer_) {
        session_.held_ = outer_->held;
        session_.depth_ = outer_->depth;
        session_.owners_ = outer_->owners;
        session_.stop_ = outer_->stop;
        session_.last_ = false;
        return;
    }
    if (taken_ && --session_.owners_ == 0) {
        session_.held_ = false;
        session_.stop_ = false;
    }
}

} // namespace quenlo::comm
