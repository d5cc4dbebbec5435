// Setups for the file tests, built through the tables' own setters: a full one that fills
// every section of both files, and small ones with one device of each kind.
#pragma once

#include "comm/StdCommModule.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"
#include "model/ExeProc.h"
#include "model/GraphicAxisCtlClass.h"
#include "model/Plan.h"
#include "model/RunSettings.h"

#include <QFile>
#include <QString>

namespace quenlo::files::test {

// Registers a device at the first free entry with a fresh environment entry; returns the
// device-list number.
inline int addDevice(short kind, short type, const QString &name, short iface, short port) {
    model::DevListClass &list = model::DeviceList();
    const int n = list.Get_DevList();
    // Stays 0 for a kind other than 1, 2 or 3, and is stored in the device entry like that.
    int env = 0;
    switch (kind) {
    case 1:
        env = model::EnvController().Get_Num();
        model::EnvController().Set_Data(env, type);
        model::EnvController().setEnable(env, true);
        // The screen-axis table uses the same number as the controller table, so both entries are
        // switched on together.
        model::GraphicAxisCtl().setEnable(env, true);
        break;
    case 2:
        env = model::EnvKeisoku().Get_Num();
        break;
    case 3:
        env = model::EnvSeigyo().Get_Num();
        break;
    }
    list.setEnable(n, true);
    list.setDev_kind(n, kind);
    list.setDev_Vell(n, type);
    list.setDev_Name(n, name);
    list.setDev_IF(n, iface);
    list.setDev_No(n, port);
    list.setDev_Env(n, static_cast<short>(env));
    return n;
}

// 32 devices on all three interfaces, every table and section filled with values off their
// defaults, a plan with tools, columns and a comment of three lines (the last one empty).
inline void buildFullSetup() {
    using namespace model;
    // One type for each of the 12 controllers, so that the blocks are not all written from the
    // same preset.
    const short types[] = {6, 52, 24, 31, 60, 12, 15, 53, 3, 13, 33, 61};
    for (int i = 0; i < 12; ++i) {
        // Interfaces go round in threes and ports in eights: the first device is on interface 1,
        // port 1, the ninth on interface 3, port 1. Interface 1 thus gets ports 1, 4, 7 and 2,
        // among them the two serial ports changed further down.
        const int n = addDevice(1, types[i], QStringLiteral("ステージ%1").arg(i + 1),
                                static_cast<short>(i % 3 + 1), static_cast<short>(i % 8 + 1));
        // Settings are stored under the environment number, which is not the device number: the
        // first instrument is device 13 with environment 1.
        const int e = DeviceList().Dev_Env(n);
        EnvControllerClass &c = EnvController();
        c.setAxisName(e, 2, QStringLiteral("Ｙ軸,上下"));
        c.setUnit(e, 1, QStringLiteral("μｍ"));
        c.setPulseRate(e, 1, 0.00001 * (i + 1));
        c.setResolution(e, 2, 0.25f);
        // A third has no finite decimal form, so the round trip shows whether the written digits
        // are stable when read and written again.
        c.setHosei(e, 1.0 / 3);
        c.setPitch(e, 1, 12.5);
        c.setDist(e, 1, 250);
        c.setTurn(e, 1, 2);
        c.setTurn(e, 2, 1);
        c.setExePoint(e, 1, 20);
        c.setExeIniPos(e, 1, -1.5e-6);
        c.setExeCPos(e, 2, 1.5e16);
        // The lowest 16-bit value; the reader has to take it without an overflow.
        c.setExeBit(e, -32768);
        c.setHokan(e, i % 2 == 0);
        c.setTest_Str(e, QStringLiteral("?:V"));
        GraphicAxisCtl().setAxisCtlType(e, true);
        GraphicAxisCtl().setAxis(e, 0, 1);
        GraphicAxisCtl().setAxis(e, 1, 2);
        GraphicAxisCtl().setArea(e, 2, 0.5);
        GraphicAxisCtl().setGridColor(e, 255);
    }
    for (int i = 0; i < 12; ++i) {
        // Devices 13 to 24, on the even GPIB addresses from 0 to 22. Address 0 is thereby in use,
        // and 2 and 8 are shared with controllers.
        const int n =
            addDevice(2, 0, QStringLiteral("計測器%1").arg(i + 1), 2, static_cast<short>(i * 2));
        const int e = DeviceList().Dev_Env(n);
        EnvKeisoku().setWrt_Str(e, QStringLiteral("READ?"));
        EnvKeisoku().setRed_Str(e, QStringLiteral("+1.00E-3"));
        EnvKeisoku().setData_Div(e, 3);
        EnvKeisoku().setSep_Str(e, QStringLiteral(";"));
        EnvKeisoku().setRead_Wait(e, static_cast<short>(i));
    }
    for (int i = 0; i < 8; ++i) {
        // Devices 25 to 32, one on each USB position from 1 to 8, which fills the device list.
        const int n =
            addDevice(3, 0, QStringLiteral("制御器%1").arg(i + 1), 3, static_cast<short>(i + 1));
        const int e = DeviceList().Dev_Env(n);
        EnvSeigyo().setWrt_Str(e, QStringLiteral("OUT 1"));
        EnvSeigyo().setWait_Time(e, 15);
    }
    // Ports 2 and 4 are changed and 1 and 7 left alone, so the file shows an empty, a CR and an
    // untouched CR LF delimiter.
    comm::RSobj(2)->setSettings(QStringLiteral("19200,e,7,2"));
    comm::RSobj(2)->setDelimiter(QString());
    comm::RSobj(4)->setDelimiter(QStringLiteral("\r"));
    comm::GPobj(4)->setEOI(true);
    comm::GPobj(4)->setDelimiter(QStringLiteral("\n"));
    comm::USBobj(5)->setState(1);
    // Larger than 16 bits can hold, so a reader that used a short here would fail.
    comm::USBobj(5)->setDescriptor(70000);

    ExeProc(1).Exe_Cnt = 1;
    ExeProc(1).Exe_Tbl(1) = 1;
    ExeProc(2).Exe_Cnt = 3;
    // Position 2 holds devices 2, 13 and 25: a controller, an instrument and a control device.
    // These fixed numbers are right only if the tables were empty at the start.
    ExeProc(2).Exe_Tbl(1) = 2;
    ExeProc(2).Exe_Tbl(2) = 13;
    ExeProc(2).Exe_Tbl(3) = 25;
    ExeProc(2).Exe_Wait(3) = 32767;
    Vell_Cnt() = 1;
    Vell_Tbl(1) = 2;
    // Any value but 0 counts as true; this one is written as "True".
    Vell_Stat(1) = -1;

    model::RunSettings &rs = model::RunSet();
    rs.OutputFormat = 1;
    rs.OutputFile = QStringLiteral("C:\\WZ\\結果.txt");
    rs.Mes_Mode = 2;
    rs.Mes_Cnt = 999;
    rs.Mes_VellLink = true;
    rs.Text_Separator = QStringLiteral("\t");
    rs.KeisokuType = 1;

    model::PlanRecord &p = model::Plan();
    p.Type = 2;
    p.MTsCount = 2;
    p.MT[0] = {13, 1};
    p.MT[1] = {14, 2};
    p.AxesCount = 3;
    p.Axis[0] = {1, 1, 1};
    p.Axis[1] = {2, 2, 3};
    // Device 25 is a control device and has no axis; the -1 must pass the reader's range check.
    p.Axis[2] = {25, 1, -1};
    // Mixes full-width characters, two bytes each in CP932, with half-width kana of one byte.
    p.ExcelFileName = QStringLiteral("新規ﾌﾞｯｸ");
    p.Comment = QStringLiteral("一行目\r\nsecond\r\n");
    p.InstructionFileName = QStringLiteral("C:\\WZ\\指示.xlsx");
    p.MarkDevice = 25;
    p.MarkString = QStringLiteral("MARK");
    p.MarkRead = true;
    p.ClearStartPosFlg = true;
    model::PlanDispErrFlg() = false;
    model::PlanInstStartMsgFlg() = true;
}

inline QByteArray fileBytes(const QString &path) {
    QFile f(path);
    // A file that cannot be opened looks the same as an empty one, so a comparison needs one side
    // known to have content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    // Opening for writing empties an existing file, but does not create a missing folder.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

} // namespace quenlo::files::test
