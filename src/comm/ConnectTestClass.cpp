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
    busy_ = false;
    return false;
}

bool ConnectTestClass::Connect_Test(CommObject *io, const QString &testStr, const QString &checkStr,
                                    int waitSeconds) {
    if (busy_)
        return false;
    // A port in the middle of another exchange is left alone, as a re-entered test is: the
    // failure path would close it under that exchange.
    if (!io || io->exchangeBusy())
        return false;
    busy_ = true;
    try {
        io->setIO_Read_Stop(false);
        if (!io->IO_Open_State() && !io->WZIOOpen())
            return fail(io);
        if (testStr.isEmpty()) {
            busy_ = false;
            return true;
        }
        if (!io->WZIOWrite(testStr))
            return fail(io);
        if (checkMode_ == 0) {
            io->endExchange();
            busy_ = false;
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
        busy_ = false;
        return passed;
    } catch (const model::RuntimeError &) {
        return fail(io);
    }
}

} // namespace quenlo::comm
