// The File menu's settings and device commands, the clearing and refreshing of the setup
// around a load, and the load frame the start-up shares. They reach the main window only
// through MainView.
#pragma once

#include <QString>
#include <functional>

namespace quenlo::comm {
class CommObject;
}
namespace quenlo::view {
class MainView;
}

namespace quenlo::files {

// The settings and device files the dialogs propose next. They change only when a save or a
// load of that file succeeded (the device-file names also when an export failed).
struct RememberedFiles {
    QString SetFileTitle;
    QString SetFilePath;
    QString DevFileTitle;
    QString DevFilePath;
};
// First use: "QUENLO.wzs" and "*.wzv" in the program folder.
RememberedFiles &Remembered();
// The names the start-up gives them for the program folder.
void InitRememberedFiles(const QString &programFolder);

struct SetupTables;

// False when an enabled controller of the setup has type code 4, or 62-67 without the "/B"
// switch. Raises the subscript error for a controller without its environment entry.
bool CheckUsableController(const SetupTables &setup);

// The communication test of one device after a load: opens the port, exchanges the test
// string and judges the reply by the check mode; True when the device passed.
using ConnectTestFn = std::function<bool(comm::CommObject &io, const QString &test,
                                         const QString &check, short checkMode, short waitSec)>;
// The test OpenAllDevice runs; by default (and after an empty one) one that only opens the
// port.
void setConnectTest(ConnectTestFn test);

// With Auto_Test set: tests every enabled device and records whether its port is open.
void OpenAllDevice(view::MainView &view);
// What OpenAllDevice would raise for the setup before it tests anything: with its automatic
// test on, the subscript error for a device without its environment entry.
void CheckDeviceTests(const SetupTables &setup);
// What RS232CSettings::SetMSComm would raise for the setup's serial settings, found on
// controls of its own before any live control or port is touched.
void CheckSerialSettings(const SetupTables &setup);

// Closes every port and returns the whole setup to its empty state.
void ClearAllDevice(view::MainView &view);

// Brings the main window in line with a setup just read.
void DspLoadedSettings(view::MainView &view);

// True (after showing the refusal) while a stage screen or a terminal is open: clearing the
// tables then would leave those windows holding released objects.
bool RefuseWhileInUse();

// The load frame: read the whole file apart and check it (the controllers, the serial
// settings the controls would refuse, the devices the automatic test would meet), then
// optionally clear and take it over, hand the serial
// settings to the controls, test the devices and refresh the window. A file that fails to
// read or is refused changes nothing, except that at start-up (clearFirst false) the empty
// setup is still brought up. Once the file is taken over the remembered settings file becomes
// path; True when it was and every later step completed.
bool LoadSetupFile(const QString &path, view::MainView &view, bool clearFirst);

void Mnu_File_Save_Click(view::MainView &view);
void Mnu_File_Load_Click(view::MainView &view);
void Mnu_DeviceFile_Save_Click(view::MainView &view);
void Mnu_DeviceFile_Load_Click(view::MainView &view);

} // namespace quenlo::files
