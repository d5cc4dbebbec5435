// Instrument readings and control-device exchanges of a program-instructed run.
#include "measure/DoKeisoku.h"

#include "comm/CommObject.h"
#include "measure/RunFlags.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"

namespace quenlo::measure {

QString CutReply(const QString &reply, const QString &delimiter) {
    if (!delimiter.isEmpty()) {
        const qsizetype at = reply.indexOf(delimiter);
        if (at >= 0)
            return reply.left(at);
    }
    // A reply that ended another way (a GPIB end of message, no delimiter set) is the
    // reading all the same.
    qsizetype end = reply.size();
    while (end > 0 && (reply[end - 1] == u'\r' || reply[end - 1] == u'\n'))
        --end;
    return reply.left(end);
}

namespace {

enum class Attempt { Succeeded, Failed, Stopped };

// One command to the instrument, the wait, and the read of its reply, as one exchange.
Attempt readingAttempt(const std::shared_ptr<comm::CommObject> &Obj, int Env,
                       const QString &command) {
    model::EnvKeisokuClass &k = model::EnvKeisoku();
    const comm::Exchange exchange(*Obj);
    // A write that STOP cut off is the stop, not a failed attempt.
    if (!RunWrite(Obj, command))
        return Mes_Stop ? Attempt::Stopped : Attempt::Failed;
    // STOP in the wait gives the exchange up: the reply may still come, and the port's next
    // command drains it.
    if (!RunWait(k.Read_Wait(Env)))
        return Attempt::Stopped;
    QString buffer;
    const bool read = RunRead(Obj, buffer);
    if (Mes_Stop)
        return Attempt::Stopped;
    if (!read)
        return Attempt::Failed;
    k.setRed_Str(Env, CutReply(buffer, Obj->Delimiter()));
    return Attempt::Succeeded;
}

} // namespace

bool DoKeisoku(const std::shared_ptr<comm::CommObject> &Obj, int Env) {
    model::EnvKeisokuClass &k = model::EnvKeisoku();
    const QString command = k.Wrt_Str(Env);
    if (command.isEmpty())
        return true;
    k.setRed_Str(Env, QString());

    bool succeeded = false;
    for (int d = 0; d <= k.Dummy_Num(Env); ++d) {
        if (Mes_Stop)
            return true;
        for (int attempt = 0; attempt <= k.Retry_Num(Env); ++attempt) {
            if (Mes_Stop)
                return true;
            const Attempt outcome = readingAttempt(Obj, Env, command);
            if (outcome == Attempt::Stopped)
                return true;
            succeeded = outcome == Attempt::Succeeded;
            if (k.Retry_Num(Env) >= 1 && k.Retry_Interval(Env) > 0 && !succeeded)
                RunWait(k.Retry_Interval(Env));
            if (succeeded)
                break;
        }
    }
    return succeeded;
}

bool DoSeigyo(const std::shared_ptr<comm::CommObject> &Obj, int Env) {
    const model::EnvSeigyoClass &s = model::EnvSeigyo();
    const QString command = s.Wrt_Str(Env);
    if (command.isEmpty())
        return true;
    comm::Exchange exchange(*Obj);
    // A write that STOP cut off is the stop, not a failure.
    if (!RunWrite(Obj, command))
        return Mes_Stop;
    const QString expected = s.Red_Str(Env);
    if (expected.isEmpty()) {
        exchange.noReply();
        return true;
    }
    QString buffer;
    const bool read = RunRead(Obj, buffer);
    // A read that STOP ended is no wrong reply.
    if (Mes_Stop)
        return true;
    if (!read)
        return false;
    const QString delimiter = Obj->Delimiter();
    if (!delimiter.isEmpty()) {
        const qsizetype at = buffer.indexOf(delimiter);
        if (at >= 0)
            buffer = buffer.left(at);
    }
    return buffer == expected;
}

bool DoDeviceExchange(int Kind, const std::shared_ptr<comm::CommObject> &Obj, int Env) {
    switch (Kind) {
    case 2:
        if (!DoKeisoku(Obj, Env)) {
            RunErrorMessage(QStringLiteral("計測器の通信でエラーが発生しました。"), 1069);
            return false;
        }
        return true;
    case 3:
        if (!DoSeigyo(Obj, Env)) {
            RunErrorMessage(QStringLiteral("制御器の通信でエラーが発生しました。"), 1070);
            return false;
        }
        return true;
    default:
        return true;
    }
}

void ControllerCommError() {
    RunErrorMessage(QStringLiteral("ｺﾝﾄﾛｰﾗの通信でエラーが発生しました。"), 1030);
}

} // namespace quenlo::measure
