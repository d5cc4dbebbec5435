// The text a read has gathered so far and where its delimiter stands in it.
#pragma once

#include <QByteArray>
#include <QString>

#include <utility>

namespace quenlo::comm {

// Each turn of a read adds a piece; only what a piece adds is searched for the delimiter
// (reaching back far enough to find one that two pieces share), so a long stream without a
// delimiter costs time in proportion to its length, not to its length squared.
class GatheredReply {
public:
    explicit GatheredReply(QString delimiter) : delimiter_(std::move(delimiter)) {}

    void append(const QString &piece);
    // Appends a piece that comes as bytes in the system code page. A lead byte at its end
    // waits for its second byte in the next piece; a read that ends first drops it.
    void appendCp932(const QByteArray &piece);

    const QString &text() const { return text_; }
    // Drops the text up to and including the first delimiter (or all of it, when none has
    // come), and looks for the next delimiter in what is left.
    void dropFirst();
    // The text up to and including the first delimiter; -1 while none has come (always for
    // an empty delimiter).
    qsizetype delimitedLength() const { return delimitedLength_; }
    // Characters the delimiter search has looked at, so far.
    qsizetype searched() const { return searched_; }

private:
    QString delimiter_;
    QString text_;
    QByteArray cutOff_;
    qsizetype delimitedLength_ = -1;
    qsizetype searched_ = 0;
};

} // namespace quenlo::comm
