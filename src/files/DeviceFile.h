// The device file (".wzv"): one registered device with its environment entry, its
// graphic-screen settings (controllers) and its interface object's settings, carried from one
// setup into another.
#pragma once

#include <QString>
#include <QStringList>

namespace quenlo::files {

// Splits a device-file line: parts are the pieces between the first "[" and the next "]",
// cut at every ","; value is the rest of the line. A line without brackets gives one empty
// part; an empty bracket gives none.
void SeparateReadStrDev(const QString &line, QStringList &parts, QString &value);

// Section writers: append the key lines of one block for entry or port number no; False
// when a value could not be written (nothing is shown).
bool WriteDeviceList(QStringList &out, int DevNo);
bool WriteEnvController(QStringList &out, int EnvNo);
bool WriteGraphicAxisCtl(QStringList &out, int EnvNo);
bool WriteEnvKeisoku(QStringList &out, int EnvNo);
bool WriteEnvSeigyo(QStringList &out, int EnvNo);
bool WriteRS232CPara(QStringList &out, int PortNo);
bool WriteGPIBPara(QStringList &out, int PortNo);
bool WriteUSBPara(QStringList &out, int PortNo);

// Writes device-list entry DevNo and what belongs to it to FileName; a failure is shown.
// True when every block was written.
bool WriteDeviceFile(const QString &FileName, int DevNo);

// Reads FileName into device-list entry DevNo and a newly taken environment entry, then
// applies the file's interface settings to the device's port (asking first when another
// device uses that port). The device is taken over only when the whole file was read and
// names a complete device (enabled, kind, interface and port in range) whose serial settings,
// when they replace the port's, are ones the port's control accepts; otherwise the tables and
// the port stay as they were and the reason is shown. True when the device was taken over.
bool ReadDeviceFile(const QString &FileName, int DevNo);

} // namespace quenlo::files
