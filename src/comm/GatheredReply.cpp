// A read's gathered text and the search for its delimiter over what is new.
#include "comm/GatheredReply.h"

#include "model/Cp932.h"

#include <algorithm>

namespace quenlo::comm {

void GatheredReply::append(const QString &piece) {
    const qsizetype before = text_.size();
    text_ += piece;
    if (delimitedLength_ >= 0 || delimiter_.isEmpty() || piece.isEmpty())
        return;
    // A delimiter may begin in what was there before, up to its length less one back.
    const qsizetype from = std::max<qsizetype>(0, before - (delimiter_.size() - 1));
    searched_ += text_.size() - from;
    const qsizetype at = text_.indexOf(delimiter_, from);
    if (at >= 0)
        delimitedLength_ = at + delimiter_.size();
}

void GatheredReply::dropFirst() {
    const QString rest = delimitedLength_ >= 0 ? text_.mid(delimitedLength_) : QString();
    text_.clear();
    delimitedLength_ = -1;
    append(rest);
}

void GatheredReply::appendCp932(const QByteArray &piece) {
    QByteArray bytes = cutOff_ + piece;
    const qsizetype whole = model::cp932WholeLength(bytes);
    cutOff_ = bytes.mid(whole);
    bytes.truncate(whole);
    append(model::fromCp932(bytes));
}

} // namespace quenlo::comm
