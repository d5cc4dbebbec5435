// The serial controls take the settings of their RS-232C objects.
#include "comm/RS232CSettings.h"

#include "comm/StdCommModule.h"
#include "model/RuntimeError.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/serial/CommControl.h"

#include <QStringList>

namespace quenlo::comm::RS232CSettings {

namespace {

// The control's error for a property value it does not accept.
constexpr int kInvalidPropertyValue = 380;

// The port is filled in first, then both texts in a single call, so a settings text that itself
// holds a mark such as %3 is shown as it is and not filled with the default.
QString repairedText(int port, const QString &refused) {
    if (model::JapaneseMode())
        return QStringLiteral("COM%1 の通信設定「%2」が正しくないため、既定値「%3」を使います。")
            .arg(port)
            .arg(refused, RS232CClass::kDefaultSettings);
    return QStringLiteral("The communication settings \"%2\" of COM%1 are not valid; the default "
                          "\"%3\" is used.")
        .arg(port)
        .arg(refused, RS232CClass::kDefaultSettings);
}

} // namespace

bool CopyToControl(const RS232CClass &obj, platform::CommControl &control) {
    bool settingsTaken = true;
    try {
        control.setSettings(obj.Settings());
    } catch (const model::RuntimeError &e) {
        // Only the refused-value error becomes a false result. Any other error leaves here, before
        // the remaining properties are copied.
        if (e.Number() != kInvalidPropertyValue)
            throw;
        settingsTaken = false;
    }
    // These are copied even after a refused settings text, so the caller has only that text left
    // to repair.
    control.setHandshaking(obj.Handshaking());
    control.setDTREnable(obj.DTREnable());
    control.setRTSEnable(obj.RTSEnable());
    control.setEOFEnable(obj.EOFEnable());
    control.setNullDiscard(obj.NullDiscard());
    control.setInBufferSize(obj.InBufferSize());
    control.setOutBufferSize(obj.OutBufferSize());
    control.setInputLen(obj.InputLen());
    control.setParityReplace(obj.ParityReplace());
    control.setInputMode(obj.InputMode());
    control.setRThreshold(obj.RThreshold());
    control.setSThreshold(obj.SThreshold());
    return settingsTaken;
}

void SetMSComm() {
    QStringList repaired;
    for (int i = 1; i <= 8; ++i) {
        const auto obj = RSobj(i);
        // The test comes before the control is looked up, so an open port's control is neither
        // changed nor required here.
        if (obj->IO_Open_State())
            continue;
        const auto control = CommControlTable(i);
        if (!control)
            throw model::RuntimeError::ObjectNotSet();
        // CopyToControl leaves the port number to its caller.
        control->setCommPort(obj->ComPort());
        if (!CopyToControl(*obj, *control)) {
            // The message must take the refused text before the object's copy is overwritten with
            // the default.
            repaired << repairedText(obj->ComPort(), obj->Settings());
            // The control still holds its earlier text at this point, so the default goes to both
            // sides to keep them alike.
            obj->setSettings(RS232CClass::kDefaultSettings);
            control->setSettings(RS232CClass::kDefaultSettings);
        }
    }
    // Shown once after the loop, one line per port: refused texts on ports 2 and 5 make one box of
    // two lines.
    if (!repaired.isEmpty())
        platform::Dialogs::MsgBox(repaired.join(u'\n'), platform::MsgIcon::Exclamation);
}

void GetMSComm() {
    for (int i = 1; i <= 8; ++i) {
        const auto control = CommControlTable(i);
        // A missing control ends the run with an error; the objects before it have by then taken
        // their values.
        if (!control)
            throw model::RuntimeError::ObjectNotSet();
        const auto obj = RSobj(i);
        obj->setComPort(control->CommPort());
        obj->setSettings(control->Settings());
        obj->setHandshaking(control->Handshaking());
        obj->setDTREnable(control->DTREnable());
        obj->setRTSEnable(control->RTSEnable());
        obj->setEOFEnable(control->EOFEnable());
        obj->setNullDiscard(control->NullDiscard());
        obj->setInBufferSize(control->InBufferSize());
        obj->setOutBufferSize(control->OutBufferSize());
        obj->setInputLen(control->InputLen());
        obj->setParityReplace(control->ParityReplace());
        obj->setInputMode(control->InputMode());
        obj->setRThreshold(control->RThreshold());
        obj->setSThreshold(control->SThreshold());
    }
}

} // namespace quenlo::comm::RS232CSettings
