// The scripted instrument: looks up the response to each command line and queues it.
#include "simbench/SimInstrument.h"

namespace simbench {

// Builds scripted responses and plays them back for received command lines. The static builders
// fill a Response, the scripting methods store it, and onLine picks one per line and gives it to
// perform for sending. scriptMutex_ guards the stored responses and the delimiter, and is released
// before anything is sent.
Response Response::answer(const QByteArray &text, int delayMs) {
    Response r;
    r.pieces = {{text, delayMs}};
    return r;
}

Response Response::inPieces(QList<Piece> pieces) {
    Response r;
    r.pieces = std::move(pieces);
    return r;
}

Response Response::silent() {
    Response r;
    r.kind = Silent;
    return r;
}

Response Response::garbage(int bytes, int delayMs) {
    Response r;
    r.kind = Garbage;
    r.garbageBytes = bytes;
    r.delayMs = delayMs;
    return r;
}

Response Response::hangUp(int delayMs) {
    Response r;
    r.kind = HangUp;
    r.delayMs = delayMs;
    return r;
}

SimInstrument::SimInstrument(const QByteArray &delimiter) : delimiter_(delimiter) {}

// Stops the device before the tables and the mutex that onLine uses are destroyed.
SimInstrument::~SimInstrument() {
    stop();
}

void SimInstrument::setDelimiter(const QByteArray &delimiter) {
    std::lock_guard lock(scriptMutex_);
    delimiter_ = delimiter;
}

void SimInstrument::on(const QByteArray &command, const Response &response) {
    std::lock_guard lock(scriptMutex_);
    standing_[command] = response;
}

void SimInstrument::once(const QByteArray &command, const Response &response) {
    std::lock_guard lock(scriptMutex_);
    onceQueue_[command].append(response);
}

void SimInstrument::otherwise(const Response &response) {
    std::lock_guard lock(scriptMutex_);
    otherwise_ = response;
}

QByteArray SimInstrument::garbageBytes(int count) {
    // A fixed sequence over the high half and the printable range, never CR, LF or NUL.
    QByteArray out;
    unsigned int x = 0x2545F491u;
    for (int i = 0; i < count; ++i) {
        x = x * 1103515245u + 12345u;
        // The remainder runs from 0 to 0xDE, so the byte lies between 0x20 and 0xFE, above NUL, LF
        // and CR.
        char c = static_cast<char>(0x20 + (x >> 16) % 0xDF);
        out += c;
    }
    return out;
}

void SimInstrument::onLine(const QByteArray &line) {
    Response response;
    {
        std::lock_guard lock(scriptMutex_);
        // One-time responses go first, in the order they were added, then the standing one, then
        // the fallback. A used-up queue stays in the map, hence the isEmpty test.
        auto q = onceQueue_.find(line);
        if (q != onceQueue_.end() && !q->isEmpty())
            response = q->takeFirst();
        else if (auto s = standing_.constFind(line); s != standing_.cend())
            response = *s;
        else
            response = otherwise_;
    }
    perform(response);
}

void SimInstrument::perform(const Response &response) {
    switch (response.kind) {
    case Response::Silent:
        return;
    case Response::Garbage:
        send(garbageBytes(response.garbageBytes), response.delayMs);
        return;
    case Response::HangUp:
        hangUp(response.delayMs);
        return;
    case Response::Answer:
        break;
    }
    QByteArray delimiter;
    {
        std::lock_guard lock(scriptMutex_);
        delimiter = delimiter_;
    }
    for (qsizetype i = 0; i < response.pieces.size(); ++i) {
        QByteArray bytes = response.pieces[i].bytes;
        // Only the last piece carries the delimiter: "+1." and "5" with CR LF go out as "+1." and
        // "5\r\n". An empty list sends nothing, not even the delimiter.
        if (i + 1 == response.pieces.size())
            bytes += delimiter;
        send(bytes, response.pieces[i].delayMs);
    }
}

} // namespace simbench
