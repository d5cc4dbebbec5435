// The fields of the setup as both stored files carry them: one row per field of the device
// list, the environment tables, the graphic-screen table and the interface objects, with the
// field's name, its value form (how it is written and read) and whether it is per axis. The
// writers and readers of the settings file and of the device file all walk these rows.
#pragma once

#include "comm/GPIBClass.h"
#include "comm/RS232CClass.h"
#include "comm/USBClass.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"
#include "model/GraphicAxisCtlClass.h"

#include <QString>
#include <span>

namespace quenlo::files {

// Entry: one value per entry. Axis: one per controller axis 1-4. ScreenAxis: one per screen
// axis 0-2 (X, Y, Z).
enum class Per { Entry, Axis, ScreenAxis };

template <class Table> struct Field {
    const char *name;
    Per per;
    QString (*get)(const Table &t, int n, int axis);
    // Converts the text and stores it; raises the conversion error of a bad value. nullptr
    // for a field the files carry but no reader takes back.
    void (*set)(Table &t, int n, int axis, const QString &value);
};

template <class Obj> struct IfField {
    const char *name;
    QString (*get)(const Obj &o);
    void (*set)(Obj &o, const QString &value); // nullptr: written, never read
};

// In the order of the device file; the settings file takes the same rows in the same order,
// leaving out those its block headers or later sections carry.
std::span<const Field<model::DevListClass>> DeviceListFields();
std::span<const Field<model::EnvControllerClass>> ControllerFields();
std::span<const Field<model::GraphicAxisCtlClass>> GraphicFields();
std::span<const Field<model::EnvKeisokuClass>> KeisokuFields();
std::span<const Field<model::EnvSeigyoClass>> SeigyoFields();
std::span<const IfField<comm::RS232CClass>> RS232CFields();
std::span<const IfField<comm::GPIBClass>> GPIBFields();
std::span<const IfField<comm::USBClass>> USBFields();

// A row by name; nullptr when the table has none.
template <class Row> const Row *FindField(std::span<const Row> rows, const QString &name) {
    for (const Row &r : rows)
        if (name == QLatin1String(r.name))
            return &r;
    return nullptr;
}

// Stores the tables a file was read into (members devices, controllers, instruments, controls
// and graphics) over the live ones.
template <class Read> void TakeOverTables(const Read &read) {
    model::DeviceList() = read.devices;
    model::EnvController() = read.controllers;
    model::EnvKeisoku() = read.instruments;
    model::EnvSeigyo() = read.controls;
    model::GraphicAxisCtl() = read.graphics;
}

// Raises the error RS232CSettings::SetMSComm would raise when it hands obj's settings, with
// port number comPort, to its serial control; on a control of its own that never opens, so no
// port and no live control is touched. A settings text the control refuses is no error here,
// as SetMSComm then puts the default in its place and says so.
void CheckSerialControl(const comm::RS232CClass &obj, int comPort);

// A stored reference to an environment entry: -1 for none or 1-32; anything else raises the
// subscript error, so nothing reads past a table later.
short ReadEnvRef(const QString &text);

} // namespace quenlo::files
