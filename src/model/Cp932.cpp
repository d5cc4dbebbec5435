// CP932 conversion through Qt's ICU-backed codec.
#include "model/Cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace quenlo::model {

namespace {
constexpr const char *kCodePage = "CP932";

bool isAscii(const QString &text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}
} // namespace

QByteArray toCp932(const QString &text) {
    if (isAscii(text))
        return text.toLatin1();
    QByteArray out;
    QStringEncoder encoder(kCodePage);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray one = encoder.encode(QStringView(text).mid(i, n));
        if (encoder.hasError()) {
            out += '?';
            encoder = QStringEncoder(kCodePage);
        } else {
            out += one;
        }
        i += n - 1;
    }
    return out;
}

QString fromCp932(const QByteArray &bytes) {
    QStringDecoder decoder(kCodePage);
    return decoder.decode(bytes);
}

} // namespace quenlo::model
