// The connection test of one device.
#include "comm/ConnectTestClass.h"

#include "comm/CommObject.h"
#include "model/RuntimeError.h"
#include "model/TimeUp.h"
#include "platform/events/PumpEvents.h"

#include <QRegularExpression>

namespace quenlo::comm {

bool ConnectTestClass::IsNumericReply(const QString &reply) {
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    return number.match(reply).hasMatch();
}

bool ConnectTestClass::fail(CommObject *io) {
    try {
        if (io->IO_Open_State())
            io->WZIOClose();
        io->setIO_Read_DoEvents(true);
    } catch (const model::RuntimeError &) {
        // The port is beyond help; the test has failed either way.
    }
    return false;
}

bool ConnectTestClass::Connect_Test(CommObject *io, const QString &testStr, const QString &checkStr,
                                    int waitSeconds) {
    if (busy_ || !io)
        return false;
    // The test is this tester's only one until it returns, whichever way it leaves.
    struct BusyScope {
        bool &busy;
        explicit BusyScope(bool &flag) : busy(flag) { busy = true; }
        ~BusyScope() { busy = false; }
    } busy(busy_);
    // A port in the middle of another exchange is left alone, as a re-entered test is: the
    // failure path would close it under that exchange. The object's error says why.
    Exchange exchange(*io);
    if (!exchange)
        return false;
    try {
        if (!io->IO_Open_State() && !io->WZIOOpen())
            return fail(io);
        if (testStr.isEmpty())
            return true;
        if (!io->WZIOWrite(testStr))
            return fail(io);
        if (checkMode_ == 0) {
            // No reply is expected: none is looked for before the port's next command.
            exchange.noReply();
            return true;
        }
        if (waitSeconds != 0) {
            const model::TimeUpStart started = model::StartTimeUp();
            while (!model::IsTimeUp(started, waitSeconds))
                platform::pumpEvents();
        }
        QString reply;
        if (!io->WZIORead(reply))
            return fail(io);
        const QString delimiter = io->Delimiter();
        if (!delimiter.isEmpty()) {
            const qsizetype at = reply.indexOf(delimiter);
            if (at >= 0)
                reply.truncate(at);
        }
        readStr_ = reply;
        bool passed = false;
        switch (checkMode_) {
        case 1:
            passed = IsNumericReply(reply);
            break;
        case 2:
            passed = !reply.isEmpty();
            break;
        case 3:
            passed = reply == checkStr;
            break;
        default:
            passed = false;
            break;
        }
        if (!passed && io->IO_Open_State())
            io->WZIOClose();
        io->setIO_Read_DoEvents(true);
        return passed;
    } catch (const model::RuntimeError &) {
        return fail(io);
    }
}

} // namespace quenlo::comm
