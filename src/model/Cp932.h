// The system code page (CP932, Windows-31J) at every boundary: what goes on the wire to a
// device and what is stored in settings, device, position and result files.
#pragma once

#include <QByteArray>
#include <QString>

namespace quenlo::model {

// The mapping is the system's own Windows-31J, so that bytes read from a file and written
// back come out as they went in:
// - 0x00-0x7F are ASCII both ways: 0x5C is the backslash and 0x7E the tilde (not the yen sign
//   and overline of JIS X 0201), and the control bytes 0x1A, 0x1C and 0x7F stay themselves.
// - 0xA1-0xDF are the half-width katakana U+FF61-U+FF9F.
// - The double-byte codes take the Windows forms: 0x815F is U+FF3C (fullwidth backslash),
//   0x8160 U+FF5E (fullwidth tilde, not the wave dash), 0x8161 U+2225, 0x817C U+FF0D, and
//   0xF040-0xF9FC the private-use characters U+E000-U+E757.
// - The single bytes without a character keep their bytes through private or control code
//   points: 0x80 is U+0080, 0xA0 U+F8F0 and 0xFD-0xFF U+F8F1-U+F8F3.
// Only what the code page itself names twice cannot survive: the NEC and IBM extension rows
// hold about 400 characters that also have another code (0x8790 and 0x81E0 are both U+2252,
// 0xEEEF and 0xFA40 both U+2170); they are written back in their one preferred form (0x81E0,
// 0xFA40), as the system writes them. A double-byte code that names no character, and a lead
// byte without its second byte, keep their bytes as lone low surrogates U+DC80-U+DCFF (one
// per byte), so that a stored command string or a name from a damaged file goes back to the
// file and onto the wire exactly as it came.

// Text to CP932 bytes. A character the code page lacks becomes "?", as the system's own
// conversion does; ASCII passes through untouched; a kept raw byte is that byte again.
QByteArray toCp932(const QString &text);

// CP932 bytes to text, on their own: a lead byte cut off at the end of one piece can never
// change the first character of the next.
QString fromCp932(const QByteArray &bytes);

// How many of `bytes` end on a character boundary: all of them, or all but a last lead byte
// whose second byte has not come yet. A reader that gets its bytes in pieces decodes this
// much and keeps the rest for the next piece.
qsizetype cp932WholeLength(const QByteArray &bytes);

} // namespace quenlo::model
