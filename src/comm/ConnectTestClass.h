// The connection tester: sends a device's test string through the interface object of its
// port and judges the reply. A passed test leaves the port open, a failed one closes it.
#pragma once

#include <QString>

namespace quenlo::comm {

class CommObject;

class ConnectTestClass {
public:
    // 0 send only, 1 the reply must be numeric, 2 any reply, 3 the reply must equal the
    // expected one; any other mode fails every test that reads a reply.
    short Check_Mode() const { return checkMode_; }
    void setCheck_Mode(short mode) { checkMode_ = mode; }

    // The reply of the last test, cut at the delimiter; set only when a reply was read.
    QString Read_Str() const { return readStr_; }
    void setRead_Str(const QString &s) { readStr_ = s; }

    // Opens the port when needed, writes `testStr`, waits `waitSeconds` with the windows
    // live, reads and judges the reply. A call re-entered through the event loop returns
    // false at once and touches nothing. Nothing is reported by the tester itself.
    bool Connect_Test(CommObject *io, const QString &testStr, const QString &checkStr,
                      int waitSeconds);

    // The judgement of mode 1: surrounding blanks aside, an optionally signed decimal
    // number with an optional point and exponent.
    static bool IsNumericReply(const QString &reply);

private:
    bool fail(CommObject *io);

    short checkMode_ = 0;
    QString readStr_;
    bool busy_ = false;
};

} // namespace quenlo::comm
