// 1-based text helpers with the forgiving column rules the stored files and replies rely on,
// and the field splitter of instrument readings.
#pragma once

#include <QString>

namespace quenlo::model {

// length characters from column start (1-based); a start past the end gives "", a length
// past the end cuts short, a negative length means "to the end". A start below 1 raises
// the invalid-argument error (5).
QString vbMid(const QString &s, int start, int length = -1);
QString vbLeft(const QString &s, int length);
QString vbRight(const QString &s, int length);
// The column (1-based) of find in s at or after start, 0 when absent; an empty find gives
// start when start is within s (or just past its end). Case-sensitive. A start below 1
// raises the invalid-argument error (5).
int vbInStr(int start, const QString &s, const QString &find);
int vbInStr(const QString &s, const QString &find);

// Field n (1-based) of text t split at separator s. A text without the separator (or an
// empty separator) is one field, given for every n; a field beyond the last gives "".
QString Get_Field(const QString &t, int n, const QString &s);

} // namespace quenlo::model
