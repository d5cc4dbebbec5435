// The settings file (".wzs"): the whole setup as one text file of keyed lines, written anew
// by a save and read back into the live tables by a load.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

namespace quenlo::comm {
class RS232CClass;
}
namespace quenlo::model {
class DevListClass;
class EnvControllerClass;
class EnvKeisokuClass;
class EnvSeigyoClass;
} // namespace quenlo::model

namespace quenlo::files {

// Splits a line into the key (from the first "[" to the next "]", brackets included) and the
// value (the rest of the line). Both are "" when the line has no such brackets.
void SeparateReadStr(const QString &line, QString &key, QString &value);

// The lines of the settings file for the current setup. Raises the subscript error when an
// enabled device names a port, address or position outside its table.
QStringList SettingsFileLines();

// Writes the current setup to path. A failure is shown to the operator and leaves any
// previous file at path whole; the result says whether the file was written.
bool WriteSetFile(const QString &path);

// A settings file read whole into a setup of its own (the tables, the interface settings,
// the procedure and step table, the run settings and the plan), apart from the live one.
struct StagedSetup;

// Reads path into a staged setup, starting from the cleared values; the live setup, its ports
// and the window are not touched. A file that is not a settings file, or one that fails to
// read anywhere, is shown to the operator and gives nullptr.
std::shared_ptr<StagedSetup> StageSetFile(const QString &path);

// Stores a staged setup into the live tables, interface objects, run settings and plan, over
// what they hold (a load clears them first).
void ApplySetFile(const StagedSetup &setup);

// The device list and environment tables of a setup, its automatic communication test and
// the RS-232C objects whose settings go to the serial controls (by port 1-8; null for a port
// the setup leaves at its initial settings): what a load checks before it takes the setup
// over.
struct SetupTables {
    const model::DevListClass &devices;
    const model::EnvControllerClass &controllers;
    const model::EnvKeisokuClass &instruments;
    const model::EnvSeigyoClass &controls;
    bool autoTest;
    std::array<const comm::RS232CClass *, 9> serial;
};
SetupTables TablesOf(const StagedSetup &setup);
SetupTables LiveTables();

// StageSetFile, then ApplySetFile when the whole file was read. False after a failure, which
// leaves the live setup as it was.
bool ReadSetFile(const QString &path);

} // namespace quenlo::files
