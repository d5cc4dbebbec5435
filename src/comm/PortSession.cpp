// The exchange held on a port and who may enter it.
#include "comm/PortSession.h"

#include "platform/events/PumpEvents.h"

namespace quenlo::comm {

bool PortSession::heldByOuter() const {
    return held_ && depth_ < platform::eventDepth();
}

void PortSession::take() {
    held_ = true;
    depth_ = platform::eventDepth();
}

bool PortSession::beginWrite() {
    if (heldByOuter())
        return false;
    take();
    return true;
}

void PortSession::end() {
    if (!heldByOuter())
        held_ = false;
}

PortSession::Read::Read(PortSession &session) : session_(session), taken_(!session.heldByOuter()) {
    if (taken_)
        session_.take();
}

PortSession::Read::~Read() {
    if (taken_)
        session_.held_ = false;
}

} // namespace quenlo::comm
