// Writer and reader of the settings file. Both walk the same block and key tables, so a key
// the writer puts in a block is the key the reader looks for, with the same line count.
#include "files/SettingsFile.h"

#include "comm/StdCommModule.h"
#include "files/SetupFields.h"
#include "files/StoredText.h"
#include "files/ValueText.h"
#include "model/ExeProc.h"
#include "model/Plan.h"
#include "model/RunSettings.h"
#include "model/RuntimeError.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"

#include <array>
#include <functional>
#include <vector>

namespace quenlo::files {

using model::Plan;
using model::RunSet;
using model::RuntimeError;

namespace {

// The setup being read while a load stages one; the writer sees the live setup.
StagedSetup *staged = nullptr;

} // namespace

// A settings file read apart from the live setup: the tables, the interface settings (kept
// as the stores to replay on the live objects, in the file's order, since those objects hold
// the open ports), the procedure, the step table, the run settings and the plan. It starts as
// a load would find the setup after the clear: everything at its initial values.
struct StagedSetup {
    model::DevListClass devices;
    model::EnvControllerClass controllers;
    model::EnvKeisokuClass instruments;
    model::EnvSeigyoClass controls;
    model::GraphicAxisCtlClass graphics;
    std::array<std::shared_ptr<comm::RS232CClass>, 9> rs;
    std::array<std::shared_ptr<comm::GPIBClass>, 31> gp;
    std::array<std::shared_ptr<comm::USBClass>, 9> usb;
    std::vector<std::function<void()>> portStores;
    std::array<model::ExePosition, 3> exeProc;
    short vellCnt = 0;
    std::array<short, 32> vellTbl{};
    std::array<short, 32> vellStat{};
    model::RunSettings run = model::ClearedRunSettings();
    model::PlanRecord plan;
    bool dispErrFlg = model::kClearedDispErrFlg;
    bool instStartMsgFlg = model::kClearedInstStartMsgFlg;
};

namespace {

model::DevListClass &devicesTarget() {
    return staged ? staged->devices : model::DeviceList();
}
model::EnvControllerClass &controllersTarget() {
    return staged ? staged->controllers : model::EnvController();
}
model::EnvKeisokuClass &instrumentsTarget() {
    return staged ? staged->instruments : model::EnvKeisoku();
}
model::EnvSeigyoClass &controlsTarget() {
    return staged ? staged->controls : model::EnvSeigyo();
}
model::GraphicAxisCtlClass &graphicsTarget() {
    return staged ? staged->graphics : model::GraphicAxisCtl();
}

// A staged interface object starts as the live one does after the clear: initial settings,
// its own port number.
template <class Obj, std::size_t N>
std::shared_ptr<Obj> stagedObject(std::array<std::shared_ptr<Obj>, N> &table, int n, int lo,
                                  void (Obj::*setNumber)(int)) {
    model::CheckSubscript(n, lo, int(N) - 1);
    auto &slot = table[std::size_t(n)];
    if (!slot) {
        slot = std::make_shared<Obj>();
        (slot.get()->*setNumber)(n);
    }
    return slot;
}
std::shared_ptr<comm::RS232CClass> rsTarget(int n) {
    return staged ? stagedObject(staged->rs, n, 1, &comm::RS232CClass::setComPort) : comm::RSobj(n);
}
std::shared_ptr<comm::GPIBClass> gpTarget(int n) {
    return staged ? stagedObject(staged->gp, n, 0, &comm::GPIBClass::setAddress) : comm::GPobj(n);
}
std::shared_ptr<comm::USBClass> usbTarget(int n) {
    return staged ? stagedObject(staged->usb, n, 1, &comm::USBClass::setID) : comm::USBobj(n);
}

model::ExePosition &exeProcTarget(int p) {
    if (!staged)
        return model::ExeProc(p);
    model::CheckSubscript(p, 1, 3);
    return staged->exeProc[std::size_t(p - 1)];
}
short &vellCntTarget() {
    return staged ? staged->vellCnt : model::Vell_Cnt();
}
short &vellTblTarget(int i) {
    if (!staged)
        return model::Vell_Tbl(i);
    model::CheckSubscript(i, 1, 32);
    return staged->vellTbl[std::size_t(i - 1)];
}
short &vellStatTarget(int i) {
    if (!staged)
        return model::Vell_Stat(i);
    model::CheckSubscript(i, 1, 32);
    return staged->vellStat[std::size_t(i - 1)];
}
model::RunSettings &runTarget() {
    return staged ? staged->run : RunSet();
}
model::PlanRecord &planTarget() {
    return staged ? staged->plan : Plan();
}
bool &dispErrFlgTarget() {
    return staged ? staged->dispErrFlg : model::PlanDispErrFlg();
}
bool &instStartMsgFlgTarget() {
    return staged ? staged->instStartMsgFlg : model::PlanInstStartMsgFlg();
}

// One kind of line inside a block: its key, the values the writer puts after it (one line
// each) and the reader's store of one value (empty: read but not stored).
struct BlockLine {
    QString key;
    std::function<QStringList(int n)> write;
    std::function<void(int n, const QString &value)> read;
};

struct Block {
    QString header; // "[RS232C]"
    std::vector<BlockLine> lines;
    int lineCount = 0; // entry lines the writer puts after the header
    std::function<void(int n)> onHeader;
};

struct TopLine {
    QString key;
    std::function<QString()> write;
    std::function<void(const QString &value)> read;
};

QString bracket(const char *name) {
    return u'[' + QLatin1String(name) + u']';
}

// A count or table slot read from the file must lie within the tables it indexes later.
short readInRange(const QString &text, int lo, int hi) {
    const short v = ReadInt16(text);
    if (v < lo || v > hi)
        throw RuntimeError::SubscriptOutOfRange();
    return v;
}
short readDevRef(const QString &text) {
    const short v = ReadInt16(text);
    if (v != -1 && (v < 1 || v > 32))
        throw RuntimeError::SubscriptOutOfRange();
    return v;
}

// Pieces of a list; fewer than count is the subscript error, raised only after the pieces
// that are there have been stored.
QString piece(const QStringList &pieces, int i) {
    if (i >= pieces.size())
        throw RuntimeError::SubscriptOutOfRange();
    return pieces.at(i);
}

QString list32(const std::function<QString(int)> &slot) {
    QStringList values;
    for (int i = 1; i <= 32; ++i)
        values << slot(i);
    return values.join(u',');
}

void read32(const QString &value, const std::function<void(int, const QString &)> &store) {
    const QStringList pieces = SplitKeep(value, u',');
    for (int i = 1; i <= 32; ++i)
        store(i, piece(pieces, i - 1));
}

enum class Pick { AllBut, Only };

bool isNamed(const char *name, std::initializer_list<const char *> names) {
    bool named = false;
    for (const char *n : names)
        named = named || qstrcmp(n, name) == 0;
    return named;
}

// One field row as a block line. A field per entry is one line; "AxisName" is written a line
// per axis (the axis number, a comma, the name); any other per-axis field is one line of the
// axes' values joined by commas.
template <class Table> BlockLine fieldLine(const Field<Table> &f, Table &(*table)()) {
    BlockLine line;
    line.key = bracket(f.name);
    const auto get = f.get;
    const auto set = f.set;
    if (f.per == Per::Entry) {
        line.write = [=](int n) { return QStringList{get(table(), n, 0)}; };
        if (set)
            line.read = [=](int n, const QString &v) { set(table(), n, 0, v); };
    } else if (qstrcmp(f.name, "AxisName") == 0) {
        line.write = [=](int n) {
            QStringList values;
            for (int a = 1; a <= 4; ++a)
                values << QString::number(a) + u',' + get(table(), n, a);
            return values;
        };
        line.read = [=](int n, const QString &v) {
            const qsizetype comma = v.indexOf(u',');
            if (comma < 0)
                return;
            set(table(), n, ReadInt16(v.left(comma)), v.mid(comma + 1));
        };
    } else {
        const int first = f.per == Per::Axis ? 1 : 0;
        const int count = f.per == Per::Axis ? 4 : 3;
        line.write = [=](int n) {
            QStringList values;
            for (int a = first; a < first + count; ++a)
                values << get(table(), n, a);
            return QStringList{values.join(u',')};
        };
        line.read = [=](int n, const QString &v) {
            const QStringList pieces = SplitKeep(v, u',');
            for (int k = 0; k < count; ++k)
                set(table(), n, first + k, piece(pieces, k));
        };
    }
    return line;
}

// Block lines of a table's field rows: all but the named ones, or only those.
template <class Table>
std::vector<BlockLine> fieldLines(std::span<const Field<Table>> fields, Table &(*table)(),
                                  std::initializer_list<const char *> names, Pick pick) {
    std::vector<BlockLine> out;
    for (const Field<Table> &f : fields) {
        if (isNamed(f.name, names) != (pick == Pick::Only))
            continue;
        out.push_back(fieldLine(f, table));
    }
    return out;
}

template <class Obj>
std::vector<BlockLine> interfaceLines(std::span<const IfField<Obj>> fields,
                                      std::shared_ptr<Obj> (*object)(int),
                                      std::shared_ptr<Obj> (*live)(int), bool readDelimiter) {
    std::vector<BlockLine> out;
    for (const IfField<Obj> &f : fields) {
        BlockLine line;
        line.key = bracket(f.name);
        const auto get = f.get;
        const auto set = f.set;
        line.write = [=](int n) { return QStringList{get(*object(n))}; };
        if (set && (readDelimiter || qstrcmp(f.name, "Delimiter") != 0))
            line.read = [=](int n, const QString &v) {
                set(*object(n), v);
                staged->portStores.push_back([=] { set(*live(n), v); });
            };
        out.push_back(std::move(line));
    }
    return out;
}

Block finish(Block b) {
    b.lineCount = 0;
    for (const BlockLine &l : b.lines)
        b.lineCount += l.key == QLatin1String("[AxisName]") ? 4 : 1;
    return b;
}

struct Tables {
    Block rs232c, gpib, usb, device, keisoku, seigyo, controller, exeProc, planMT, planAxis,
        keisoku2, keisoku3, controller2, graphic;
    std::vector<const Block *> all;
    std::vector<TopLine> top;
};

Block makeBlock(const char *name, std::vector<BlockLine> lines,
                std::function<void(int)> onHeader = {}) {
    Block b;
    b.header = bracket(name);
    b.lines = std::move(lines);
    b.onHeader = std::move(onHeader);
    return finish(std::move(b));
}

// An interface object's block; readDelimiter false reads the "[Delimiter]" line but keeps the
// object's own.
template <class Obj>
Block interfaceBlock(const char *name, std::span<const IfField<Obj>> fields,
                     std::shared_ptr<Obj> (*object)(int), std::shared_ptr<Obj> (*live)(int),
                     bool readDelimiter) {
    return makeBlock(name, interfaceLines(fields, object, live, readDelimiter));
}

// A table's own block: its header enables entry n, and its lines are the table's field rows
// but the named ones (Enable, and the rows that stand in later blocks of their own).
template <class Table>
Block tableBlock(const char *name, std::span<const Field<Table>> fields, Table &(*table)(),
                 std::initializer_list<const char *> except) {
    return makeBlock(name, fieldLines(fields, table, except, Pick::AllBut),
                     [table](int n) { table().setEnable(n, true); });
}

// A later block that holds one field row of a table, apart from the table's own block.
template <class Table>
Block laterFieldBlock(const char *name, std::span<const Field<Table>> fields, Table &(*table)(),
                      const char *field) {
    return makeBlock(name, fieldLines(fields, table, {field}, Pick::Only));
}

Block exeProcBlock() {
    return makeBlock(
        "ExeProc",
        {{QStringLiteral("[Exe_Cnt]"),
          [](int p) { return QStringList{IntText(exeProcTarget(p).Exe_Cnt)}; },
          [](int p, const QString &v) { exeProcTarget(p).Exe_Cnt = readInRange(v, 0, 32); }},
         {QStringLiteral("[Exe_Tbl]"),
          [](int p) {
              return QStringList{
                  list32([p](int i) { return IntText(exeProcTarget(p).Exe_Tbl(i)); })};
          },
          [](int p, const QString &v) {
              read32(v, [p](int i, const QString &s) {
                  exeProcTarget(p).Exe_Tbl(i) = readInRange(s, 0, 32);
              });
          }},
         {QStringLiteral("[Exe_Wait]"),
          [](int p) {
              return QStringList{
                  list32([p](int i) { return IntText(exeProcTarget(p).Exe_Wait(i)); })};
          },
          [](int p, const QString &v) {
              read32(v,
                     [p](int i, const QString &s) { exeProcTarget(p).Exe_Wait(i) = ReadInt16(s); });
          }}});
}

model::PlanTool &toolAt(int n) {
    model::CheckSubscript(n, 0, model::PlanRecord::kTools - 1);
    return planTarget().MT[n];
}

model::PlanColumn &columnAt(int n) {
    model::CheckSubscript(n, 0, model::PlanRecord::kColumns - 1);
    return planTarget().Axis[n];
}

Block planToolBlock() {
    return makeBlock("Plan.MT",
                     {{QStringLiteral("[Plan.MT.DevIx]"),
                       [](int n) { return QStringList{IntText(toolAt(n).DevIx)}; },
                       [](int n, const QString &v) { toolAt(n).DevIx = readDevRef(v); }},
                      {QStringLiteral("[Plan.MT.EnvIx]"),
                       [](int n) { return QStringList{IntText(toolAt(n).EnvIx)}; },
                       [](int n, const QString &v) { toolAt(n).EnvIx = readDevRef(v); }}});
}

Block planColumnBlock() {
    return makeBlock(
        "Plan.Axis",
        {{QStringLiteral("[Plan.Axis.DevIx]"),
          [](int n) { return QStringList{IntText(columnAt(n).DevIx)}; },
          [](int n, const QString &v) { columnAt(n).DevIx = readDevRef(v); }},
         {QStringLiteral("[Plan.Axis.EnvIx]"),
          [](int n) { return QStringList{IntText(columnAt(n).EnvIx)}; },
          [](int n, const QString &v) { columnAt(n).EnvIx = readDevRef(v); }},
         {QStringLiteral("[Plan.Axis.AxisIx]"),
          [](int n) { return QStringList{IntText(columnAt(n).AxisIx)}; },
          [](int n, const QString &v) { columnAt(n).AxisIx = readInRange(v, -1, 4); }}});
}

QString sameText(const QString &s) {
    return s;
}

// The controller step table's top-level lines.
std::vector<TopLine> stepTableLines() {
    return {
        {QStringLiteral("[Vell_Cnt]"), [] { return IntText(vellCntTarget()); },
         [](const QString &v) { vellCntTarget() = readInRange(v, 0, 32); }},
        {QStringLiteral("[Vell_Tbl]"),
         [] { return list32([](int i) { return IntText(vellTblTarget(i)); }); },
         [](const QString &v) {
             read32(v, [](int i, const QString &s) { vellTblTarget(i) = readInRange(s, 0, 32); });
         }},
        {QStringLiteral("[Vell_Stat]"),
         [] { return list32([](int i) { return BoolText(vellStatTarget(i) != 0); }); },
         [](const QString &v) {
             read32(v, [](int i, const QString &s) { vellStatTarget(i) = ReadBool(s) ? -1 : 0; });
         }},
    };
}

// The run settings' and the plan's top-level lines: a key, how its value is written and how
// it is read back.
std::vector<TopLine> settingLines() {
    auto boolLine = [](const char *key, bool &(*ref)()) {
        return TopLine{bracket(key), [=] { return BoolText(ref()); },
                       [=](const QString &v) { ref() = ReadBool(v); }};
    };
#define QUENLO_RUN(KEY, FMT, PARSE)                                                                \
    TopLine {                                                                                      \
        bracket(#KEY), [] { return FMT(runTarget().KEY); },                                        \
            [](const QString &v) { runTarget().KEY = PARSE(v); }                                   \
    }
#define QUENLO_PLAN(KEY, FMT, PARSE)                                                               \
    TopLine {                                                                                      \
        bracket("Plan." #KEY), [] { return FMT(planTarget().KEY); },                               \
            [](const QString &v) { planTarget().KEY = PARSE(v); }                                  \
    }
    std::vector<TopLine> lines = {
        QUENLO_RUN(OutputFormat, IntText, ReadInt16),
        QUENLO_RUN(OutputFile, sameText, sameText),
        QUENLO_RUN(Mes_Mode, IntText, ReadInt16),
        QUENLO_RUN(Mes_Cnt, IntText, ReadInt16),
        QUENLO_PLAN(Type, IntText, ReadInt16),
        {QStringLiteral("[Plan.MTsCount]"), [] { return IntText(planTarget().MTsCount); },
         [](const QString &v) {
             planTarget().MTsCount = readInRange(v, 0, model::PlanRecord::kTools);
         }},
        {QStringLiteral("[Plan.AxesCount]"), [] { return IntText(planTarget().AxesCount); },
         [](const QString &v) {
             planTarget().AxesCount = readInRange(v, 0, model::PlanRecord::kColumns);
         }},
        QUENLO_PLAN(ExcelFileName, sameText, sameText),
        QUENLO_PLAN(CsvFileName, sameText, sameText),
        QUENLO_PLAN(InstructionFileName, sameText, sameText),
        QUENLO_PLAN(MultiSheet, BoolText, ReadBool),
        QUENLO_PLAN(ReturnToStartPosition, BoolText, ReadBool),
        {QStringLiteral("[Plan.MarkDevice]"), [] { return IntText(planTarget().MarkDevice); },
         [](const QString &v) { planTarget().MarkDevice = readDevRef(v); }},
        QUENLO_PLAN(MarkString, sameText, sameText),
        QUENLO_PLAN(NoMarkString, sameText, sameText),
        QUENLO_PLAN(MarkRead, BoolText, ReadBool),
        boolLine("PlanDispErrFlg", &dispErrFlgTarget),
        boolLine("PlanInstStartMsgFlg", &instStartMsgFlgTarget),
        QUENLO_PLAN(ClearStartPosFlg, BoolText, ReadBool),
        QUENLO_RUN(Excel_Close, BoolText, ReadBool),
        QUENLO_RUN(Excel_CloseMsg, BoolText, ReadBool),
        QUENLO_RUN(Text_Separator, sameText, sameText),
        QUENLO_RUN(Text_SpaceNum, IntText, ReadInt16),
        QUENLO_RUN(ExcelDisplayMode, IntText, ReadInt16),
        QUENLO_RUN(Return_Org, BoolText, ReadBool),
        QUENLO_RUN(Time_Write, BoolText, ReadBool),
        QUENLO_RUN(KeisokuType, IntText, ReadInt16),
        QUENLO_RUN(Auto_Test, BoolText, ReadBool),
        QUENLO_RUN(Mes_VellLink, BoolText, ReadBool),
    };
#undef QUENLO_RUN
#undef QUENLO_PLAN
    return lines;
}

const Tables &tables() {
    static const Tables t = [] {
        Tables t;
        t.rs232c = interfaceBlock("RS232C", RS232CFields(), &rsTarget, &comm::RSobj, true);
        t.gpib = interfaceBlock("GPIB", GPIBFields(), &gpTarget, &comm::GPobj, true);
        t.usb = interfaceBlock("USB", USBFields(), &usbTarget, &comm::USBobj, false);
        t.device = tableBlock("Device", DeviceListFields(), &devicesTarget, {"Enable"});
        t.keisoku = tableBlock("Keisoku", KeisokuFields(), &instrumentsTarget,
                               {"Enable", "Sep_Str", "Read_Wait"});
        t.seigyo = tableBlock("Seigyo", SeigyoFields(), &controlsTarget, {"Enable"});
        t.controller =
            tableBlock("Controller", ControllerFields(), &controllersTarget, {"Enable", "Hokan"});
        t.exeProc = exeProcBlock();
        t.planMT = planToolBlock();
        t.planAxis = planColumnBlock();
        t.keisoku2 = laterFieldBlock("Keisoku2", KeisokuFields(), &instrumentsTarget, "Sep_Str");
        t.keisoku3 = laterFieldBlock("Keisoku3", KeisokuFields(), &instrumentsTarget, "Read_Wait");
        t.controller2 =
            laterFieldBlock("Controller2", ControllerFields(), &controllersTarget, "Hokan");
        t.graphic = tableBlock("GraphicAxisCtl", GraphicFields(), &graphicsTarget, {"Enable"});
        t.all = {&t.rs232c,   &t.gpib,       &t.usb,         &t.device, &t.keisoku,
                 &t.seigyo,   &t.controller, &t.exeProc,     &t.planMT, &t.planAxis,
                 &t.keisoku2, &t.keisoku3,   &t.controller2, &t.graphic};
        t.top = stepTableLines();
        for (TopLine &l : settingLines())
            t.top.push_back(std::move(l));
        return t;
    }();
    return t;
}

const TopLine &topLine(const char *key) {
    for (const TopLine &l : tables().top)
        if (l.key == bracket(key))
            return l;
    throw RuntimeError::SubscriptOutOfRange(); // a writer asking for a key the table lacks
}

void writeBlock(QStringList &out, const Block &b, int n) {
    out << b.header + QString::number(n);
    for (const BlockLine &l : b.lines)
        for (const QString &v : l.write(n))
            out << QStringLiteral("--") + l.key + v;
}

void writeTop(QStringList &out, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const TopLine &l = topLine(key);
        out << l.key + l.write();
    }
}

void showReadError(int number, const QString &description) {
    const QString msg = model::jpOrEn("設定ファイルの読み込みでエラーが発生しました。", 1061);
    platform::Dialogs::MsgBox(
        TrappedErrorText(msg, QStringLiteral("ReadSetFile"), number, description),
        platform::MsgIcon::Critical, platform::MsgButtons::OK, AppTitle());
}

// The interface objects the enabled devices use; only these get a block. A device naming a
// port, address or position outside its table raises the subscript error before anything is
// written.
struct UsedPorts {
    bool rs[9] = {}, gp[31] = {}, usb[9] = {};
};

UsedPorts usedPorts() {
    UsedPorts used;
    const model::DevListClass &list = model::DeviceList();
    for (int i = 1; i <= 32; ++i) {
        if (!list.Enable(i) || list.Dev_No(i) < 0)
            continue;
        const int no = list.Dev_No(i);
        switch (list.Dev_IF(i)) {
        case comm::kRS232C:
            model::CheckSubscript(no, 1, 8);
            used.rs[no] = true;
            break;
        case comm::kGPIB:
            model::CheckSubscript(no, 0, 30);
            used.gp[no] = true;
            break;
        case comm::kUSB:
            model::CheckSubscript(no, 1, 8);
            used.usb[no] = true;
            break;
        default:
            break;
        }
    }
    return used;
}

template <std::size_t N>
void writeUsed(QStringList &out, const Block &b, const bool (&used)[N], int first) {
    for (int n = first; n < int(N); ++n)
        if (used[n])
            writeBlock(out, b, n);
}

template <class Table> void writeEnabled(QStringList &out, const Block &b, const Table &table) {
    for (int n = 1; n <= 32; ++n)
        if (table.Enable(n))
            writeBlock(out, b, n);
}

// From "[Plan]" to the plan's last flag: the tools, the columns and the comment a line per
// piece between the plan's own keys.
void writePlan(QStringList &out, const Tables &t) {
    const model::PlanRecord &plan = Plan();
    out << QStringLiteral("[Plan]");
    writeTop(out, {"Plan.Type", "Plan.MTsCount"});
    for (int i = 0; i < plan.MTsCount; ++i)
        writeBlock(out, t.planMT, i);
    writeTop(out, {"Plan.AxesCount"});
    for (int i = 0; i < plan.AxesCount; ++i)
        writeBlock(out, t.planAxis, i);
    writeTop(out, {"Plan.ExcelFileName", "Plan.CsvFileName"});
    if (!plan.Comment.isEmpty())
        for (const QString &piece : plan.Comment.split(QStringLiteral("\r\n")))
            out << QStringLiteral("[Plan.Comment]") + piece;
    writeTop(out, {"Plan.InstructionFileName", "Plan.MultiSheet", "Plan.ReturnToStartPosition",
                   "Plan.MarkDevice", "Plan.MarkString", "Plan.NoMarkString", "Plan.MarkRead",
                   "PlanDispErrFlg", "PlanInstStartMsgFlg", "Plan.ClearStartPosFlg"});
}

// Every store of the reader goes to the staged setup until the whole file is read.
class Staging {
public:
    explicit Staging(StagedSetup *s) { staged = s; }
    ~Staging() { staged = nullptr; }
    Staging(const Staging &) = delete;
    Staging &operator=(const Staging &) = delete;
};

bool isSettingsFileHeader(const QString &line) {
    QString key, value;
    SeparateReadStr(line, key, value);
    return key == QLatin1String("[Program]") && value.contains(AppTitle());
}

void showFormatError() {
    platform::Dialogs::MsgBox(model::jpOrEn("設定ファイルの形式が正しくありません", 1060),
                              platform::MsgIcon::Critical, platform::MsgButtons::OK, AppTitle());
}

const Block *blockWithHeader(const Tables &t, const QString &key) {
    const Block *block = nullptr;
    for (const Block *b : t.all)
        if (b->header == key)
            block = b;
    return block;
}

// The entries of block n are the counted lines after its header, whatever they hold: a line
// of a key the block lacks is skipped but still counts. Returns the index past them.
qsizetype readBlockEntries(const QStringList &lines, qsizetype i, const Block &block, short n) {
    QString key, value;
    for (int k = 0; k < block.lineCount && i < lines.size(); ++k) {
        SeparateReadStr(lines.at(i++), key, value);
        for (const BlockLine &l : block.lines) {
            if (l.key == key) {
                if (l.read)
                    l.read(n, value);
                break;
            }
        }
    }
    return i;
}

// Appended in place: a comment of many lines is read in one pass.
void appendCommentLine(QString &comment, const QString &value) {
    if (comment.isEmpty()) {
        comment = value;
    } else {
        comment += QStringLiteral("\r\n");
        comment += value;
    }
}

void readTopLine(const Tables &t, const QString &key, const QString &value) {
    for (const TopLine &l : t.top) {
        if (l.key == key) {
            l.read(value);
            break;
        }
    }
}

// The lines after the header, in order; an unknown key is skipped. The comment's lines are
// gathered into comment, which the caller stores once the whole file is read.
void readBody(const Tables &t, const QStringList &lines, QString &comment) {
    QString key, value;
    qsizetype i = 1;
    while (i < lines.size()) {
        SeparateReadStr(lines.at(i++), key, value);
        if (const Block *block = blockWithHeader(t, key)) {
            const short n = ReadInt16(value);
            if (block->onHeader)
                block->onHeader(n);
            i = readBlockEntries(lines, i, *block, n);
        } else if (key == QLatin1String("[Plan.Comment]")) {
            appendCommentLine(comment, value);
        } else {
            readTopLine(t, key, value);
        }
    }
}

} // namespace

void SeparateReadStr(const QString &line, QString &key, QString &value) {
    key.clear();
    value.clear();
    const qsizetype p1 = line.indexOf(u'[');
    if (p1 < 0)
        return;
    const qsizetype p2 = line.indexOf(u']', p1);
    if (p2 < 0)
        return;
    // Positions are 16-bit in the file's own rules.
    if (p2 + 1 > 32767)
        throw RuntimeError::Overflow();
    key = line.mid(p1, p2 - p1 + 1);
    value = line.mid(p2 + 1);
}

QStringList SettingsFileLines() {
    const Tables &t = tables();
    const UsedPorts used = usedPorts();
    QStringList out;
    out.reserve(2048);
    out << HeaderLine();
    writeUsed(out, t.rs232c, used.rs, 1);
    writeUsed(out, t.gpib, used.gp, 0);
    writeUsed(out, t.usb, used.usb, 1);
    writeEnabled(out, t.device, model::DeviceList());
    writeEnabled(out, t.keisoku, model::EnvKeisoku());
    writeEnabled(out, t.seigyo, model::EnvSeigyo());
    writeEnabled(out, t.controller, model::EnvController());
    for (int p = 1; p <= 3; ++p)
        writeBlock(out, t.exeProc, p);
    writeTop(out, {"Vell_Cnt", "Vell_Tbl", "Vell_Stat", "OutputFormat", "OutputFile", "Mes_Mode",
                   "Mes_Cnt"});
    writePlan(out, t);
    writeTop(out, {"Excel_Close", "Excel_CloseMsg", "Text_Separator", "Text_SpaceNum",
                   "ExcelDisplayMode", "Return_Org", "Time_Write", "KeisokuType", "Auto_Test"});
    writeEnabled(out, t.keisoku2, model::EnvKeisoku());
    writeEnabled(out, t.keisoku3, model::EnvKeisoku());
    writeTop(out, {"Mes_VellLink"});
    writeEnabled(out, t.controller2, model::EnvController());
    writeEnabled(out, t.graphic, model::GraphicAxisCtl());
    return out;
}

bool WriteSetFile(const QString &path) {
    try {
        WriteLines(path, SettingsFileLines());
        return true;
    } catch (const RuntimeError &e) {
        const QString msg = model::jpOrEn("設定ファイルの保存でエラーが発生しました。", 1059);
        platform::Dialogs::MsgBox(
            TrappedErrorText(msg, QStringLiteral("WriteSetFile"), e.Number(), e.Description()),
            platform::MsgIcon::Critical, platform::MsgButtons::OK, AppTitle());
        return false;
    }
}

std::shared_ptr<StagedSetup> StageSetFile(const QString &path) {
    const Tables &t = tables();
    auto setup = std::make_shared<StagedSetup>();
    QString comment;
    const Staging staging(setup.get());
    try {
        const QStringList lines = ReadLines(path);
        if (lines.isEmpty())
            throw RuntimeError(InputPastEndNumber(), InputPastEndText());
        if (!isSettingsFileHeader(lines.first())) {
            showFormatError();
            return nullptr;
        }
        readBody(t, lines, comment);
    } catch (const RuntimeError &e) {
        showReadError(e.Number(), e.Description());
        return nullptr;
    }
    setup->plan.Comment = comment;
    return setup;
}

void ApplySetFile(const StagedSetup &setup) {
    TakeOverTables(setup);
    for (int p = 1; p <= 3; ++p)
        model::ExeProc(p) = setup.exeProc[std::size_t(p - 1)];
    model::Vell_Cnt() = setup.vellCnt;
    for (int i = 1; i <= 32; ++i) {
        model::Vell_Tbl(i) = setup.vellTbl[std::size_t(i - 1)];
        model::Vell_Stat(i) = setup.vellStat[std::size_t(i - 1)];
    }
    RunSet() = setup.run;
    Plan() = setup.plan;
    model::PlanDispErrFlg() = setup.dispErrFlg;
    model::PlanInstStartMsgFlg() = setup.instStartMsgFlg;
    for (const auto &store : setup.portStores)
        store();
}

SetupTables TablesOf(const StagedSetup &setup) {
    SetupTables tables{setup.devices,  setup.controllers,   setup.instruments,
                       setup.controls, setup.run.Auto_Test, {}};
    for (int n = 1; n <= 8; ++n)
        tables.serial[std::size_t(n)] = setup.rs[std::size_t(n)].get();
    return tables;
}

SetupTables LiveTables() {
    SetupTables tables{model::DeviceList(), model::EnvController(), model::EnvKeisoku(),
                       model::EnvSeigyo(),  RunSet().Auto_Test,     {}};
    for (int n = 1; n <= 8; ++n)
        tables.serial[std::size_t(n)] = comm::RSobj(n).get();
    return tables;
}

bool ReadSetFile(const QString &path) {
    const auto setup = StageSetFile(path);
    if (!setup)
        return false;
    ApplySetFile(*setup);
    return true;
}

} // namespace quenlo::files
