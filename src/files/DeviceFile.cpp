// Writer and reader of the device file, over the field rows shared with the settings file.
#include "files/DeviceFile.h"

#include "comm/StdCommModule.h"
#include "files/SetupFields.h"
#include "files/StoredText.h"
#include "files/ValueText.h"
#include "model/ExeProc.h"
#include "model/RuntimeError.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"

namespace quenlo::files {

using model::RuntimeError;
using platform::Dialogs;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

// Saves one device-list entry, with its environment and port settings, as text lines, and reads
// such a file back into an entry. Writing walks the shared field rows and emits a bracketed key
// followed by the value. Reading collects the whole file in a Staging object, checks that the
// device is complete, asks about a port already in use and tests the serial settings, and only
// then touches the live tables and the port. That order must stay: each refusal comes before the
// takeover, so a rejected file leaves the live settings as they were.
template <class Table>
bool writeFields(QStringList &out, const char *word, std::span<const Field<Table>> fields,
                 const Table &t, int e) {
    try {
        // For the word EnvSeigyo, entry 3 and a field F, a per-entry field gives
        // [EnvSeigyo.F,3]value, and an indexed one gives [EnvSeigyo.F,3,2]value for index 2.
        const QString prefix = u'[' + QLatin1String(word) + u'.';
        for (const Field<Table> &f : fields) {
            const QString key = prefix + QLatin1String(f.name) + u',' + QString::number(e);
            if (f.per == Per::Entry) {
                out << key + u']' + f.get(t, e, 0);
                continue;
            }
            // Axis fields run over the indexes 1 to 4, the remaining indexed fields over 0 to 2.
            // The index goes into the key, and storeField reads it back from there.
            const int first = f.per == Per::Axis ? 1 : 0;
            const int count = f.per == Per::Axis ? 4 : 3;
            for (int a = first; a < first + count; ++a)
                out << key + u',' + QString::number(a) + u']' + f.get(t, e, a);
        }
        return true;
    } catch (const RuntimeError &) {
        // Lines added before the failure stay in out, so the caller then holds a partial block.
        return false;
    }
}

// Here the port number and the field name are separate comma parts, as in
// [RSobj,2,Delimiter]value, so storeLine finds the name in part 2. The port object is looked up
// inside the try, so a RuntimeError from the lookup also ends as false.
template <class Obj>
bool writeInterface(QStringList &out, const char *word, std::span<const IfField<Obj>> fields,
                    std::shared_ptr<Obj> (*object)(int), int p) {
    try {
        const std::shared_ptr<Obj> obj = object(p);
        const QString prefix = u'[' + QLatin1String(word) + u',' + QString::number(p) + u',';
        for (const IfField<Obj> &f : fields)
            out << prefix + QLatin1String(f.name) + u']' + f.get(*obj);
        return true;
    } catch (const RuntimeError &) {
        return false;
    }
}

void showReadError(int number, const QString &description,
                   const QString &routine = QStringLiteral("ReadDeviceFile")) {
    Dialogs::MsgBox(TrappedErrorText(model::jpOrEn("装置ファイルの読み込みでエラーが発生しました。",
                                                   "The error occurred in loading a device file."),
                                     routine, number, description),
                    MsgIcon::Critical, MsgButtons::OK, AppTitle());
}

// A device-file delimiter word: the three names, or the delimiter's own characters.
QString deviceDelimiter(const QString &word) {
    QString delimiter;
    return ReadDelimiter(word, delimiter) ? delimiter : word;
}

// The part of a key line that names an axis or a field; a line without it cannot be stored.
const QString &partAt(const QStringList &parts, int i) {
    // The error raised here is caught in stageDeviceFile, so a single key line that is too short
    // ends the whole reading.
    if (i >= parts.size())
        throw RuntimeError::SubscriptOutOfRange();
    return parts.at(i);
}

// An unknown name, or a field without a setter, returns false and changes nothing. Apart from the
// Dev_kind step, storeLine ignores that result, so extra fields in a file do no harm. The entry
// number in part 1 of the key is not used: the value goes to entry e, so a device saved as entry 5
// can be read into entry 2.
template <class Table>
bool storeField(std::span<const Field<Table>> fields, const QString &name, Table &t, int e,
                const QStringList &parts, const QString &value) {
    const Field<Table> *f = FindField(fields, name);
    if (!f || !f->set)
        return false;
    // A per-entry field has no third key part and gets index 0; for the others [EnvSeigyo.F,3,2]
    // gives index 2.
    const int axis = f->per == Per::Entry ? 0 : ReadInt16(partAt(parts, 2));
    f->set(t, e, axis, value);
    return true;
}

// Everything one reading collects before the device is taken over.
struct Staging {
    // The tables start from the live ones, so the block numbers and the port comparison in
    // askOverwrite take the existing devices into account. The three port objects start fresh
    // instead.
    model::DevListClass devices = model::DeviceList();
    model::EnvControllerClass controllers = model::EnvController();
    model::EnvKeisokuClass instruments = model::EnvKeisoku();
    model::EnvSeigyoClass controls = model::EnvSeigyo();
    model::GraphicAxisCtlClass graphics = model::GraphicAxisCtl();
    comm::RS232CClass rs;
    comm::GPIBClass gp;
    comm::USBClass usb;
    // Stays 0 until a Dev_kind line has been stored; stageDeviceFile accepts only 1 to 32.
    int EnvNo = 0;
};

// Depends on the order of the lines: environment rows are stored under s.EnvNo, so the Dev_kind
// line must come before them, as WriteDeviceFile arranges. A key that matches no branch, such as
// the heading [RS232C] or the empty part of a blank line, is skipped.
void storeLine(Staging &s, int DevNo, const QStringList &parts, const QString &value) {
    const QString &key = partAt(parts, 0);
    // DeviceList.Dev_kind splits into the table DeviceList and the field Dev_kind. A port key such
    // as RSobj has no dot, so it is compared whole further down.
    const qsizetype dot = key.indexOf(u'.');
    const QString table = dot < 0 ? key : key.left(dot);
    const QString field = dot < 0 ? QString() : key.mid(dot + 1);
    if (table == QLatin1String("DeviceList")) {
        // The entry's environment is the one taken here, not the exporting setup's.
        if (field == QLatin1String("Dev_Env"))
            return;
        if (!storeField(DeviceListFields(), field, s.devices, DevNo, parts, value))
            return;
        if (field == QLatin1String("Dev_kind")) {
            // The staged table that belongs to the kind supplies the block number through Get_Num.
            // A kind outside 1 to 3 gets no block, and stageDeviceFile refuses such a file at the
            // end.
            switch (s.devices.Dev_kind(DevNo)) {
            case 1:
                s.devices.setDev_Env(DevNo, static_cast<short>(s.controllers.Get_Num()));
                break;
            case 2:
                s.devices.setDev_Env(DevNo, static_cast<short>(s.instruments.Get_Num()));
                break;
            case 3:
                s.devices.setDev_Env(DevNo, static_cast<short>(s.controls.Get_Num()));
                break;
            default:
                break;
            }
            // Taken from the entry itself, so the rows that follow go to the same block the entry
            // will point to.
            s.EnvNo = s.devices.Dev_Env(DevNo);
        }
    } else if (table == QLatin1String("EnvController")) {
        storeField(ControllerFields(), field, s.controllers, s.EnvNo, parts, value);
    } else if (table == QLatin1String("GraphicAxisCtl")) {
        storeField(GraphicFields(), field, s.graphics, s.EnvNo, parts, value);
    } else if (table == QLatin1String("EnvKeisoku")) {
        storeField(KeisokuFields(), field, s.instruments, s.EnvNo, parts, value);
    } else if (table == QLatin1String("EnvSeigyo")) {
        storeField(SeigyoFields(), field, s.controls, s.EnvNo, parts, value);
    } else if (key == QLatin1String("RSobj")) {
        // Part 1, the port number in the file, is not read; the entry's Dev_No decides which port
        // takes the settings.
        const QString &name = partAt(parts, 2);
        // The delimiter bypasses the setter of the shared row, because a device file may hold
        // either a delimiter name or the characters themselves.
        if (name == QLatin1String("Delimiter"))
            s.rs.setDelimiter(deviceDelimiter(value));
        else if (const auto *f = FindField(RS232CFields(), name); f && f->set)
            f->set(s.rs, value);
    } else if (key == QLatin1String("GPobj")) {
        const QString &name = partAt(parts, 2);
        if (name == QLatin1String("Delimiter"))
            s.gp.setDelimiter(deviceDelimiter(value));
        else if (const auto *f = FindField(GPIBFields(), name); f && f->set)
            f->set(s.gp, value);
    } else if (key == QLatin1String("USBobj")) {
        const QString &name = partAt(parts, 2);
        if (const auto *f = FindField(USBFields(), name); f && f->set)
            f->set(s.usb, value);
    }
}

// Keeps a number outside the port tables from reaching GetCommObj in ReadDeviceFile. GPIB
// addresses start at 0, serial and USB numbers at 1, so port 0 passes for GPIB alone. An unknown
// interface kind has no valid number, and its file is refused.
bool portInTable(int kind, int no) {
    switch (kind) {
    case comm::kRS232C:
        return no >= 1 && no <= 8;
    case comm::kGPIB:
        return no >= 0 && no <= 30;
    case comm::kUSB:
        return no >= 1 && no <= 8;
    default:
        return false;
    }
}

// The kind selects which terminal is asked, because one number can stand for a serial port, a GPIB
// device and a USB device at the same time.
bool terminalHolds(int kind, int no) {
    switch (kind) {
    case comm::kRS232C:
        return comm::RSTermBusy(no);
    case comm::kGPIB:
        return comm::GPTermBusy(no);
    case comm::kUSB:
        return comm::USBTermBusy(no);
    default:
        return false;
    }
}

// The staged settings become the port's: every field the file did not set takes the default
// of its kind, and the port keeps its own number whatever the file says.
void applyInterface(const Staging &s, int kind, int no) {
    switch (kind) {
    case comm::kRS232C: {
        const auto target = comm::RSobj(no);
        // The control attached to the port is kept aside and put back after the reset, so the port
        // goes on with the control it had before the import.
        const auto control = target->RSCommOBJ();
        target->Class_Initialize();
        target->setRSCommOBJ(control);
        target->setComPort(no);
        target->setDTREnable(s.rs.DTREnable());
        target->setEOFEnable(s.rs.EOFEnable());
        target->setHandshaking(s.rs.Handshaking());
        target->setInBufferSize(s.rs.InBufferSize());
        target->setInputLen(s.rs.InputLen());
        target->setInputMode(s.rs.InputMode());
        target->setNullDiscard(s.rs.NullDiscard());
        target->setOutBufferSize(s.rs.OutBufferSize());
        target->setParityReplace(s.rs.ParityReplace());
        target->setRThreshold(s.rs.RThreshold());
        target->setRTSEnable(s.rs.RTSEnable());
        target->setSettings(s.rs.Settings());
        target->setSThreshold(s.rs.SThreshold());
        target->setDelimiter(s.rs.Delimiter());
        target->setTimeOut(s.rs.TimeOut());
        break;
    }
    case comm::kGPIB: {
        const auto target = comm::GPobj(no);
        target->Class_Initialize();
        target->setAddress(no);
        target->setindex(s.gp.index());
        target->setAddress2(s.gp.Address2());
        target->setTimeOut(s.gp.TimeOut());
        target->setEOI(static_cast<int>(s.gp.EOI()));
        target->setEOS(s.gp.EOS());
        target->setDelimiter(s.gp.Delimiter());
        target->setDescriptor(s.gp.Descriptor());
        break;
    }
    case comm::kUSB: {
        const auto target = comm::USBobj(no);
        target->Class_Initialize();
        target->setID(no);
        target->setState(s.usb.State());
        target->setTimeOut(s.usb.TimeOut());
        target->setDescriptor(s.usb.Descriptor());
        break;
    }
    default:
        break;
    }
}

// Reads the whole file into s without yielding: nothing else may see, or start another import
// over, a half-read device. False after a refusal or a failure, both already shown.
bool stageDeviceFile(Staging &s, const QString &FileName, int DevNo) {
    try {
        const QStringList lines = ReadLines(FileName);
        // An empty file is raised as a read past the end, so it reaches the operator through the
        // same message as other read errors.
        if (lines.isEmpty())
            throw RuntimeError(InputPastEndNumber(), InputPastEndText());
        QStringList parts;
        QString value;
        SeparateReadStrDev(lines.first(), parts, value);
        // The first line must have the key Program and a value that contains the application
        // title; further text around the title is accepted. This is checked before any line is
        // stored.
        if (parts.isEmpty() || parts.first() != QLatin1String("Program") ||
            !value.contains(AppTitle())) {
            Dialogs::MsgBox(model::jpOrEn("装置ファイルの形式が正しくありません",
                                          "The form of a device file is not right."),
                            MsgIcon::Critical, MsgButtons::OK, AppTitle());
            return false;
        }
        for (qsizetype i = 1; i < lines.size(); ++i) {
            SeparateReadStrDev(lines.at(i), parts, value);
            storeLine(s, DevNo, parts, value);
        }
        // Only a complete device is taken over: a file that leaves the entry disabled would
        // add a row no command serves and an environment block that every save writes out.
        const short kind = s.devices.Dev_kind(DevNo);
        const short iface = s.devices.Dev_IF(DevNo);
        const short port = s.devices.Dev_No(DevNo);
        // The staged entry may start with values from the live table, so a valid kind does not
        // prove that the file gave one. EnvNo does: without a Dev_kind line it is still 0, and the
        // file is refused here.
        if (!s.devices.Enable(DevNo) || kind < 1 || kind > 3 || !portInTable(iface, port) ||
            s.EnvNo < 1 || s.EnvNo > 32)
            throw RuntimeError::SubscriptOutOfRange();
        return true;
    } catch (const RuntimeError &e) {
        // Errors from reading the file, from a bad line and from the completeness check all end
        // here; the staged data is then abandoned by the caller and the live tables are untouched.
        showReadError(e.Number(), e.Description());
        return false;
    }
}

// When another device already uses the port, the new entry takes that device's state and the
// operator says whether the file's communication settings replace the port's.
bool askOverwrite(Staging &s, int DevNo) {
    // Returns true without a question when no other enabled entry uses the port, so the file's
    // settings then simply apply.
    const short iface = s.devices.Dev_IF(DevNo);
    const short port = s.devices.Dev_No(DevNo);
    for (int i = 1; i <= model::DevListClass::kCount; ++i) {
        if (i == DevNo || !s.devices.Enable(i))
            continue;
        // Both the number and the interface must match: serial port 3 and GPIB address 3 are
        // different ports. The first match decides, and later entries are not looked at.
        if (s.devices.Dev_No(i) == port && s.devices.Dev_IF(i) == iface) {
            // Copied before the question is asked, so the new entry shares the other device's
            // state whichever way the operator answers.
            s.devices.setDev_State(DevNo, s.devices.Dev_State(i));
            const auto answer = Dialogs::MsgBox(
                model::jpOrEn(
                    "インターフェイス、接続先は既に使用されています。通信設定を上書きしますか？",
                    "The interface and the port are already used. Is a communication setup "
                    "overwritten?"),
                MsgIcon::Question, MsgButtons::YesNo, AppTitle());
            // No does not cancel the import: ReadDeviceFile still adds the device but leaves the
            // port and its settings alone.
            return answer != platform::MsgResult::No;
        }
    }
    return true;
}

// The serial settings the port takes over must be ones its control accepts: the import
// would otherwise leave a port whose settings the control never took, and every later hand-over
// of the settings to the controls would fail at that port. False after the refusal was shown.
bool serialSettingsAccepted(const Staging &s, int iface, int port) {
    // GPIB and USB settings pass without a check, since only serial ports have a control that
    // could refuse them.
    if (iface != comm::kRS232C)
        return true;
    try {
        // The port keeps its own number whatever the file says.
        CheckSerialControl(s.rs, port);
        return true;
    } catch (const RuntimeError &e) {
        showReadError(e.Number(), e.Description(), QStringLiteral("SetMSComm"));
        return false;
    }
}

// Closing a port under an open stage screen or terminal would pull it from under them.
bool portHeldByScreen(const comm::CommObject &target, int iface, int port) {
    // Both conditions are needed. A port that is merely open, while no stage screen is open and no
    // port is busy, does not block the import and is closed by it; an open screen does not block
    // it either when this port is closed and its terminal is not in use.
    return (model::IsAnyStageFormOpen() || comm::IsAnyPortBusy()) &&
           (target.IO_Open_State() || terminalHolds(iface, port));
}

} // namespace

// The line [EnvSeigyo.F,3,2]10 gives the parts EnvSeigyo.F, 3 and 2 and the value 10. The value is
// everything after the first closing bracket, so it may itself contain brackets.
void SeparateReadStrDev(const QString &line, QStringList &parts, QString &value) {
    value.clear();
    // A line without a bracket pair keeps this one empty part, which storeLine matches to no table
    // and skips. An empty pair gives no parts at all, and that makes partAt raise an error.
    parts = QStringList{QString()};
    const qsizetype p1 = line.indexOf(u'[');
    if (p1 < 0)
        return;
    const qsizetype p2 = line.indexOf(u']', p1 + 1);
    if (p2 < 0)
        return;
    const QString inside = line.mid(p1 + 1, p2 - p1 - 1);
    parts = inside.isEmpty() ? QStringList{} : SplitKeep(inside, u',');
    value = line.mid(p2 + 1);
}

// The words given here and in the writers below are the ones storeLine compares, so a word must be
// changed in both places or the saved rows are skipped on reading.
bool WriteDeviceList(QStringList &out, int DevNo) {
    return writeFields(out, "DeviceList", DeviceListFields(), model::DeviceList(), DevNo);
}
bool WriteEnvController(QStringList &out, int EnvNo) {
    return writeFields(out, "EnvController", ControllerFields(), model::EnvController(), EnvNo);
}
bool WriteGraphicAxisCtl(QStringList &out, int EnvNo) {
    return writeFields(out, "GraphicAxisCtl", GraphicFields(), model::GraphicAxisCtl(), EnvNo);
}
bool WriteEnvKeisoku(QStringList &out, int EnvNo) {
    return writeFields(out, "EnvKeisoku", KeisokuFields(), model::EnvKeisoku(), EnvNo);
}
bool WriteEnvSeigyo(QStringList &out, int EnvNo) {
    return writeFields(out, "EnvSeigyo", SeigyoFields(), model::EnvSeigyo(), EnvNo);
}
bool WriteRS232CPara(QStringList &out, int PortNo) {
    return writeInterface(out, "RSobj", RS232CFields(), &comm::RSobj, PortNo);
}
bool WriteGPIBPara(QStringList &out, int PortNo) {
    return writeInterface(out, "GPobj", GPIBFields(), &comm::GPobj, PortNo);
}
bool WriteUSBPara(QStringList &out, int PortNo) {
    return writeInterface(out, "USBobj", USBFields(), &comm::USBobj, PortNo);
}

bool WriteDeviceFile(const QString &FileName, int DevNo) {
    QStringList out;
    bool ok = true;
    try {
        const model::DevListClass &list = model::DeviceList();
        // The header has to be the first line, because stageDeviceFile looks for the program title
        // there and nowhere else.
        out << HeaderLine() << QString() << QStringLiteral("[DeviceList]");
        // The entry is written before its environment block: on reading, its Dev_kind line picks
        // the block that the later rows fill.
        ok = WriteDeviceList(out, DevNo);
        if (ok) {
            const int env = list.Dev_Env(DevNo);
            switch (list.Dev_kind(DevNo)) {
            case 1:
                // Kind 1 has two blocks under the same number env, and the second is written only
                // when the first succeeded.
                out << QString() << QStringLiteral("[EnvController]");
                ok = WriteEnvController(out, env);
                if (ok) {
                    out << QString() << QStringLiteral("[GraphicAxisCtl]");
                    ok = WriteGraphicAxisCtl(out, env);
                }
                break;
            case 2:
                out << QString() << QStringLiteral("[EnvKeisoku]");
                ok = WriteEnvKeisoku(out, env);
                break;
            case 3:
                out << QString() << QStringLiteral("[EnvSeigyo]");
                ok = WriteEnvSeigyo(out, env);
                break;
            // Another kind has no environment block; ok stays true and the file is still saved,
            // though stageDeviceFile would not accept it back.
            default:
                break;
            }
        }
        // Skipped after a failed block, so the file then ends with the rows gathered up to the
        // failure.
        if (ok) {
            const int port = list.Dev_No(DevNo);
            switch (list.Dev_IF(DevNo)) {
            case comm::kRS232C:
                out << QString() << QStringLiteral("[RS232C]");
                ok = WriteRS232CPara(out, port);
                break;
            case comm::kGPIB:
                out << QString() << QStringLiteral("[GPIB]");
                ok = WriteGPIBPara(out, port);
                break;
            case comm::kUSB:
                out << QString() << QStringLiteral("[USB]");
                ok = WriteUSBPara(out, port);
                break;
            default:
                break;
            }
        }
        // The lines written before a failing block stay in the file.
        WriteLines(FileName, out);
        if (ok)
            return true;
        // A writer's false carries no error details, so number 0 and an empty text bring it to the
        // same message box as a failure in WriteLines.
        throw RuntimeError(0, QString());
    } catch (const RuntimeError &e) {
        Dialogs::MsgBox(
            TrappedErrorText(model::jpOrEn("装置ファイルの保存でエラーが発生しました。",
                                           "The error occurred in saving a device file."),
                             QStringLiteral("WriteDeviceFile"), e.Number(), e.Description()),
            MsgIcon::Critical, MsgButtons::OK, AppTitle());
        return false;
    }
}

// True means that the device was taken over, also when the operator chose to keep the port's
// present settings. Each false has already been explained to the operator in a message box, so the
// caller need not show another.
bool ReadDeviceFile(const QString &FileName, int DevNo) {
    Staging s;
    if (!stageDeviceFile(s, FileName, DevNo))
        return false;
    const short iface = s.devices.Dev_IF(DevNo);
    const short port = s.devices.Dev_No(DevNo);
    const bool overwrite = askOverwrite(s, DevNo);
    // Staging has already checked the interface and the number against the table ranges, so the
    // lookup comes after it.
    const auto target = comm::GetCommObj(iface, port);
    // Matters only when the port's settings are to be replaced; otherwise the port is not closed,
    // and a screen using it is not disturbed.
    if (overwrite && portHeldByScreen(*target, iface, port)) {
        Dialogs::MsgBox(
            model::jpOrEn("ステージ操作画面またはターミナルが使用中のため初期化できません。", 1047),
            MsgIcon::Critical, MsgButtons::OK, AppTitle());
        return false;
    }
    if (overwrite && !serialSettingsAccepted(s, iface, port))
        return false;
    // Placed after the last refusal, so the live tables never receive a device whose import is
    // then turned down.
    TakeOverTables(s);
    if (overwrite) {
        // Closed before the settings change, because the engine reads the port's parameters at
        // every use and the close should still see those the port was opened with.
        target->WZIOClose();
        applyInterface(s, iface, port);
    }
    return true;
}

} // namespace quenlo::files
