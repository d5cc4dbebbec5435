// A scripted measuring instrument or control device on a pseudo-terminal: each command line
// gets its set reply, delay and delimiter, or silence, garbage or a hang-up.
#pragma once

#include "simbench/PtyDevice.h"

#include <QMap>

namespace simbench {

// What the device does when a command arrives.
struct Response {
    enum Kind { Answer, Silent, Garbage, HangUp };
    Kind kind = Answer;
    // Answer: the pieces of the reply, each sent delayMs after the previous one (the first
    // after the command). The instrument's delimiter follows the last piece.
    struct Piece {
        QByteArray bytes;
        int delayMs = 0;
    };
    QList<Piece> pieces;
    // Garbage: how many bytes; none of them is CR, LF or NUL.
    int garbageBytes = 16;
    int delayMs = 0; // Garbage and HangUp

    static Response answer(const QByteArray &text, int delayMs = 0);
    static Response inPieces(QList<Piece> pieces);
    static Response silent();
    static Response garbage(int bytes = 16, int delayMs = 0);
    static Response hangUp(int delayMs = 0);
};

class SimInstrument : public PtyDevice {
public:
    // delimiter: appended to every Answer (CR LF by default; may be empty).
    explicit SimInstrument(const QByteArray &delimiter = "\r\n");
    ~SimInstrument() override;

    void setDelimiter(const QByteArray &delimiter);
    // The response to one command line (exact match, terminator removed), every time.
    void on(const QByteArray &command, const Response &response);
    // A response used once, before the standing one for the same command.
    void once(const QByteArray &command, const Response &response);
    // The response to any command without one of its own (silence by default).
    void otherwise(const Response &response);

    // The garbage bytes Garbage sends: fixed, so tests can compare them.
    static QByteArray garbageBytes(int count);

protected:
    void onLine(const QByteArray &line) override;

private:
    void perform(const Response &response);

    QByteArray delimiter_;
    QMap<QByteArray, Response> standing_;
    QMap<QByteArray, QList<Response>> onceQueue_;
    Response otherwise_ = Response::silent();
    std::mutex scriptMutex_;
};

} // namespace simbench
