// The result text file of a continuous spreadsheet-instructed run: a header block with the
// title line, one line per executed row and a footer with the run's times.
#pragma once

namespace quenlo::measure {

// Creates Plan().CsvFileName (emptied when it exists) and writes the header and title lines.
bool WriteTextHeader(short &FileNo);
// Writes the row in RunState().OutAxisValues and DataValues as one line.
bool WriteText(short &FileNo);
// Writes the footer with the start, end and duration of the run and closes the file.
bool WriteTextFooter(short &FileNo);
// Closes a file an aborted run left open.
void CloseTextFile(short &FileNo);

} // namespace quenlo::measure
