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

// The setup one pass over the file works on: the live one for the writer, a staged one for the
// reader. Every line of the block and key tables reaches its values through it.
class Target {
public:
    Target() = default; // the live setup
    explicit Target(StagedSetup &setup) : staged_(&setup) {}

    model::DevListClass &devices() const {
        return staged_ ? staged_->devices : model::DeviceList();
    }
    model::EnvControllerClass &controllers() const {
        return staged_ ? staged_->controllers : model::EnvController();
    }
    model::EnvKeisokuClass &instruments() const {
        return staged_ ? staged_->instruments : model::EnvKeisoku();
    }
    model::EnvSeigyoClass &controls() const {
        return staged_ ? staged_->controls : model::EnvSeigyo();
    }
    model::GraphicAxisCtlClass &graphics() const {
        return staged_ ? staged_->graphics : model::GraphicAxisCtl();
    }
    std::shared_ptr<comm::RS232CClass> rs(int n) const {
        return staged_ ? stagedObject(staged_->rs, n, 1, &comm::RS232CClass::setComPort)
                       : comm::RSobj(n);
    }
    std::shared_ptr<comm::GPIBClass> gp(int n) const {
        return staged_ ? stagedObject(staged_->gp, n, 0, &comm::GPIBClass::setAddress)
                       : comm::GPobj(n);
    }
    std::shared_ptr<comm::USBClass> usb(int n) const {
        return staged_ ? stagedObject(staged_->usb, n, 1, &comm::USBClass::setID) : comm::USBobj(n);
    }
    // A store into a staged interface object is kept, to be made again on the live object
    // when the setup is taken over; one into the live object is made already.
    void keepPortStore(std::function<void()> store) const {
        if (staged_)
            staged_->portStores.push_back(std::move(store));
    }
    model::ExePosition &exeProc(int p) const {
        if (!staged_)
            return model::ExeProc(p);
        model::CheckSubscript(p, 1, 3);
        return staged_->exeProc[std::size_t(p - 1)];
    }
    short &vellCnt() const { return staged_ ? staged_->vellCnt : model::Vell_Cnt(); }
    short &vellTbl(int i) const {
        if (!staged_)
            return model::Vell_Tbl(i);
        model::CheckSubscript(i, 1, 32);
        return staged_->vellTbl[std::size_t(i - 1)];
    }
    short &vellStat(int i) const {
        if (!staged_)
            return model::Vell_Stat(i);
        model::CheckSubscript(i, 1, 32);
        return staged_->vellStat[std::size_t(i - 1)];
    }
    model::RunSettings &run() const { return staged_ ? staged_->run : RunSet(); }
    model::PlanRecord &plan() const { return staged_ ? staged_->plan : Plan(); }
    bool &dispErrFlg() const { return staged_ ? staged_->dispErrFlg : model::PlanDispErrFlg(); }
    bool &instStartMsgFlg() const {
        return staged_ ? staged_->instStartMsgFlg : model::PlanInstStartMsgFlg();
    }

private:
    // A staged interface object starts as the live one does after the clear: initial
    // settings, its own port number.
    template <class Obj, std::size_t N>
    static std::shared_ptr<Obj> stagedObject(std::array<std::shared_ptr<Obj>, N> &table, int n,
                                             int lo, void (Obj::*setNumber)(int)) {
        model::CheckSubscript(n, lo, int(N) - 1);
        auto &slot = table[std::size_t(n)];
        if (!slot) {
            slot = std::make_shared<Obj>();
            (slot.get()->*setNumber)(n);
        }
        return slot;
    }

    StagedSetup *staged_ = nullptr;
};

// One kind of line inside a block: its key, the values the writer puts after it (one line
// each) and the reader's store of one value (empty: read but not stored).
struct BlockLine {
    QString key;
    std::function<QStringList(const Target &s, int n)> write;
    std::function<void(const Target &s, int n, const QString &value)> read;
};

struct Block {
    QString header; // "[RS232C]"
    std::vector<BlockLine> lines;
    int lineCount = 0; // entry lines the writer puts after the header
    std::function<void(const Target &s, int n)> onHeader;
};

struct TopLine {
    QString key;
    std::function<QString(const Target &s)> write;
    std::function<void(const Target &s, const QString &value)> read;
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
// The table a line reaches through the setup of the pass.
template <class Table> using TableOf = Table &(Target::*)() const;

template <class Table> BlockLine fieldLine(const Field<Table> &f, TableOf<Table> table) {
    BlockLine line;
    line.key = bracket(f.name);
    const auto get = f.get;
    const auto set = f.set;
    if (f.per == Per::Entry) {
        line.write = [=](const Target &s, int n) { return QStringList{get((s.*table)(), n, 0)}; };
        if (set)
            line.read = [=](const Target &s, int n, const QString &v) {
                set((s.*table)(), n, 0, v);
            };
    } else if (qstrcmp(f.name, "AxisName") == 0) {
        line.write = [=](const Target &s, int n) {
            QStringList values;
            for (int a = 1; a <= 4; ++a)
                values << QString::number(a) + u',' + get((s.*table)(), n, a);
            return values;
        };
        line.read = [=](const Target &s, int n, const QString &v) {
            const qsizetype comma = v.indexOf(u',');
            if (comma < 0)
                return;
            set((s.*table)(), n, ReadInt16(v.left(comma)), v.mid(comma + 1));
        };
    } else {
        const int first = f.per == Per::Axis ? 1 : 0;
        const int count = f.per == Per::Axis ? 4 : 3;
        line.write = [=](const Target &s, int n) {
            QStringList values;
            for (int a = first; a < first + count; ++a)
                values << get((s.*table)(), n, a);
            return QStringList{values.join(u',')};
        };
        line.read = [=](const Target &s, int n, const QString &v) {
            const QStringList pieces = SplitKeep(v, u',');
            for (int k = 0; k < count; ++k)
                set((s.*table)(), n, first + k, piece(pieces, k));
        };
    }
    return line;
}

// Block lines of a table's field rows: all but the named ones, or only those.
template <class Table>
std::vector<BlockLine> fieldLines(std::span<const Field<Table>> fields, TableOf<Table> table,
                                  std::initializer_list<const char *> names, Pick pick) {
    std::vector<BlockLine> out;
    for (const Field<Table> &f : fields) {
        if (isNamed(f.name, names) != (pick == Pick::Only))
            continue;
        out.push_back(fieldLine(f, table));
    }
    return out;
}

// An interface object of the pass's setup, by its number; and the live one.
template <class Obj> using ObjectOf = std::shared_ptr<Obj> (Target::*)(int) const;
template <class Obj> using LiveObject = std::shared_ptr<Obj> (*)(int);

template <class Obj>
std::vector<BlockLine> interfaceLines(std::span<const IfField<Obj>> fields, ObjectOf<Obj> object,
                                      LiveObject<Obj> live, bool readDelimiter) {
    std::vector<BlockLine> out;
    for (const IfField<Obj> &f : fields) {
        BlockLine line;
        line.key = bracket(f.name);
        const auto get = f.get;
        const auto set = f.set;
        line.write = [=](const Target &s, int n) { return QStringList{get(*(s.*object)(n))}; };
        if (set && (readDelimiter || qstrcmp(f.name, "Delimiter") != 0))
            line.read = [=](const Target &s, int n, const QString &v) {
                set(*(s.*object)(n), v);
                s.keepPortStore([=] { set(*live(n), v); });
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
                std::function<void(const Target &, int)> onHeader = {}) {
    Block b;
    b.header = bracket(name);
    b.lines = std::move(lines);
    b.onHeader = std::move(onHeader);
    return finish(std::move(b));
}

// An interface object's block; readDelimiter false reads the "[Delimiter]" line but keeps the
// object's own.
template <class Obj>
Block interfaceBlock(const char *name, std::span<const IfField<Obj>> fields, ObjectOf<Obj> object,
                     LiveObject<Obj> live, bool readDelimiter) {
    return makeBlock(name, interfaceLines(fields, object, live, readDelimiter));
}

// A table's own block: its header enables entry n, and its lines are the table's field rows
// but the named ones (Enable, and the rows that stand in later blocks of their own).
template <class Table>
Block tableBlock(const char *name, std::span<const Field<Table>> fields, TableOf<Table> table,
                 std::initializer_list<const char *> except) {
    return makeBlock(name, fieldLines(fields, table, except, Pick::AllBut),
                     [table](const Target &s, int n) { (s.*table)().setEnable(n, true); });
}

// A later block that holds one field row of a table, apart from the table's own block.
template <class Table>
Block laterFieldBlock(const char *name, std::span<const Field<Table>> fields, TableOf<Table> table,
                      const char *field) {
    return makeBlock(name, fieldLines(fields, table, {field}, Pick::Only));
}

Block exeProcBlock() {
    return makeBlock(
        "ExeProc",
        {{QStringLiteral("[Exe_Cnt]"),
          [](const Target &s, int p) { return QStringList{IntText(s.exeProc(p).Exe_Cnt)}; },
          [](const Target &s, int p, const QString &v) {
              s.exeProc(p).Exe_Cnt = readInRange(v, 0, 32);
          }},
         {QStringLiteral("[Exe_Tbl]"),
          [](const Target &s, int p) {
              return QStringList{list32([&](int i) { return IntText(s.exeProc(p).Exe_Tbl(i)); })};
          },
          [](const Target &s, int p, const QString &v) {
              read32(v, [&](int i, const QString &text) {
                  s.exeProc(p).Exe_Tbl(i) = readInRange(text, 0, 32);
              });
          }},
         {QStringLiteral("[Exe_Wait]"),
          [](const Target &s, int p) {
              return QStringList{list32([&](int i) { return IntText(s.exeProc(p).Exe_Wait(i)); })};
          },
          [](const Target &s, int p, const QString &v) {
              read32(v, [&](int i, const QString &text) {
                  s.exeProc(p).Exe_Wait(i) = ReadInt16(text);
              });
          }}});
}

model::PlanTool &toolAt(const Target &s, int n) {
    model::CheckSubscript(n, 0, model::PlanRecord::kTools - 1);
    return s.plan().MT[n];
}

model::PlanColumn &columnAt(const Target &s, int n) {
    model::CheckSubscript(n, 0, model::PlanRecord::kColumns - 1);
    return s.plan().Axis[n];
}

Block planToolBlock() {
    return makeBlock(
        "Plan.MT",
        {{QStringLiteral("[Plan.MT.DevIx]"),
          [](const Target &s, int n) { return QStringList{IntText(toolAt(s, n).DevIx)}; },
          [](const Target &s, int n, const QString &v) { toolAt(s, n).DevIx = readDevRef(v); }},
         {QStringLiteral("[Plan.MT.EnvIx]"),
          [](const Target &s, int n) { return QStringList{IntText(toolAt(s, n).EnvIx)}; },
          [](const Target &s, int n, const QString &v) { toolAt(s, n).EnvIx = readDevRef(v); }}});
}

Block planColumnBlock() {
    return makeBlock(
        "Plan.Axis",
        {{QStringLiteral("[Plan.Axis.DevIx]"),
          [](const Target &s, int n) { return QStringList{IntText(columnAt(s, n).DevIx)}; },
          [](const Target &s, int n, const QString &v) { columnAt(s, n).DevIx = readDevRef(v); }},
         {QStringLiteral("[Plan.Axis.EnvIx]"),
          [](const Target &s, int n) { return QStringList{IntText(columnAt(s, n).EnvIx)}; },
          [](const Target &s, int n, const QString &v) { columnAt(s, n).EnvIx = readDevRef(v); }},
         {QStringLiteral("[Plan.Axis.AxisIx]"),
          [](const Target &s, int n) { return QStringList{IntText(columnAt(s, n).AxisIx)}; },
          [](const Target &s, int n, const QString &v) {
              columnAt(s, n).AxisIx = readInRange(v, -1, 4);
          }}});
}

QString sameText(const QString &s) {
    return s;
}

// The controller step table's top-level lines.
std::vector<TopLine> stepTableLines() {
    return {
        {QStringLiteral("[Vell_Cnt]"), [](const Target &s) { return IntText(s.vellCnt()); },
         [](const Target &s, const QString &v) { s.vellCnt() = readInRange(v, 0, 32); }},
        {QStringLiteral("[Vell_Tbl]"),
         [](const Target &s) { return list32([&](int i) { return IntText(s.vellTbl(i)); }); },
         [](const Target &s, const QString &v) {
             read32(v,
                    [&](int i, const QString &text) { s.vellTbl(i) = readInRange(text, 0, 32); });
         }},
        {QStringLiteral("[Vell_Stat]"),
         [](const Target &s) {
             return list32([&](int i) { return BoolText(s.vellStat(i) != 0); });
         },
         [](const Target &s, const QString &v) {
             read32(v,
                    [&](int i, const QString &text) { s.vellStat(i) = ReadBool(text) ? -1 : 0; });
         }},
    };
}

// The run settings' and the plan's top-level lines: a key, how its value is written and how
// it is read back.
std::vector<TopLine> settingLines() {
    auto boolLine = [](const char *key, bool &(Target::*ref)() const) {
        return TopLine{bracket(key), [=](const Target &s) { return BoolText((s.*ref)()); },
                       [=](const Target &s, const QString &v) { (s.*ref)() = ReadBool(v); }};
    };
#define QUENLO_RUN(KEY, FMT, PARSE)                                                                \
    TopLine {                                                                                      \
        bracket(#KEY), [](const Target &s) { return FMT(s.run().KEY); },                           \
            [](const Target &s, const QString &v) { s.run().KEY = PARSE(v); }                      \
    }
#define QUENLO_PLAN(KEY, FMT, PARSE)                                                               \
    TopLine {                                                                                      \
        bracket("Plan." #KEY), [](const Target &s) { return FMT(s.plan().KEY); },                  \
            [](const Target &s, const QString &v) { s.plan().KEY = PARSE(v); }                     \
    }
    std::vector<TopLine> lines = {
        QUENLO_RUN(OutputFormat, IntText, ReadInt16),
        QUENLO_RUN(OutputFile, sameText, sameText),
        QUENLO_RUN(Mes_Mode, IntText, ReadInt16),
        QUENLO_RUN(Mes_Cnt, IntText, ReadInt16),
        QUENLO_PLAN(Type, IntText, ReadInt16),
        {QStringLiteral("[Plan.MTsCount]"),
         [](const Target &s) { return IntText(s.plan().MTsCount); },
         [](const Target &s, const QString &v) {
             s.plan().MTsCount = readInRange(v, 0, model::PlanRecord::kTools);
         }},
        {QStringLiteral("[Plan.AxesCount]"),
         [](const Target &s) { return IntText(s.plan().AxesCount); },
         [](const Target &s, const QString &v) {
             s.plan().AxesCount = readInRange(v, 0, model::PlanRecord::kColumns);
         }},
        QUENLO_PLAN(ExcelFileName, sameText, sameText),
        QUENLO_PLAN(CsvFileName, sameText, sameText),
        QUENLO_PLAN(InstructionFileName, sameText, sameText),
        QUENLO_PLAN(MultiSheet, BoolText, ReadBool),
        QUENLO_PLAN(ReturnToStartPosition, BoolText, ReadBool),
        {QStringLiteral("[Plan.MarkDevice]"),
         [](const Target &s) { return IntText(s.plan().MarkDevice); },
         [](const Target &s, const QString &v) { s.plan().MarkDevice = readDevRef(v); }},
        QUENLO_PLAN(MarkString, sameText, sameText),
        QUENLO_PLAN(NoMarkString, sameText, sameText),
        QUENLO_PLAN(MarkRead, BoolText, ReadBool),
        boolLine("PlanDispErrFlg", &Target::dispErrFlg),
        boolLine("PlanInstStartMsgFlg", &Target::instStartMsgFlg),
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
        t.rs232c = interfaceBlock("RS232C", RS232CFields(), &Target::rs, &comm::RSobj, true);
        t.gpib = interfaceBlock("GPIB", GPIBFields(), &Target::gp, &comm::GPobj, true);
        t.usb = interfaceBlock("USB", USBFields(), &Target::usb, &comm::USBobj, false);
        t.device = tableBlock("Device", DeviceListFields(), &Target::devices, {"Enable"});
        t.keisoku = tableBlock("Keisoku", KeisokuFields(), &Target::instruments,
                               {"Enable", "Sep_Str", "Read_Wait"});
        t.seigyo = tableBlock("Seigyo", SeigyoFields(), &Target::controls, {"Enable"});
        t.controller =
            tableBlock("Controller", ControllerFields(), &Target::controllers, {"Enable", "Hokan"});
        t.exeProc = exeProcBlock();
        t.planMT = planToolBlock();
        t.planAxis = planColumnBlock();
        t.keisoku2 = laterFieldBlock("Keisoku2", KeisokuFields(), &Target::instruments, "Sep_Str");
        t.keisoku3 =
            laterFieldBlock("Keisoku3", KeisokuFields(), &Target::instruments, "Read_Wait");
        t.controller2 =
            laterFieldBlock("Controller2", ControllerFields(), &Target::controllers, "Hokan");
        t.graphic = tableBlock("GraphicAxisCtl", GraphicFields(), &Target::graphics, {"Enable"});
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

void writeBlock(QStringList &out, const Target &from, const Block &b, int n) {
    out << b.header + QString::number(n);
    for (const BlockLine &l : b.lines)
        for (const QString &v : l.write(from, n))
            out << QStringLiteral("--") + l.key + v;
}

void writeTop(QStringList &out, const Target &from, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const TopLine &l = topLine(key);
        out << l.key + l.write(from);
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

UsedPorts usedPorts(const Target &from) {
    UsedPorts used;
    const model::DevListClass &list = from.devices();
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
void writeUsed(QStringList &out, const Target &from, const Block &b, const bool (&used)[N],
               int first) {
    for (int n = first; n < int(N); ++n)
        if (used[n])
            writeBlock(out, from, b, n);
}

template <class Table>
void writeEnabled(QStringList &out, const Target &from, const Block &b, TableOf<Table> table) {
    for (int n = 1; n <= 32; ++n)
        if ((from.*table)().Enable(n))
            writeBlock(out, from, b, n);
}

// From "[Plan]" to the plan's last flag: the tools, the columns and the comment a line per
// piece between the plan's own keys.
void writePlan(QStringList &out, const Target &from, const Tables &t) {
    const model::PlanRecord &plan = from.plan();
    out << QStringLiteral("[Plan]");
    writeTop(out, from, {"Plan.Type", "Plan.MTsCount"});
    for (int i = 0; i < plan.MTsCount; ++i)
        writeBlock(out, from, t.planMT, i);
    writeTop(out, from, {"Plan.AxesCount"});
    for (int i = 0; i < plan.AxesCount; ++i)
        writeBlock(out, from, t.planAxis, i);
    writeTop(out, from, {"Plan.ExcelFileName", "Plan.CsvFileName"});
    if (!plan.Comment.isEmpty())
        for (const QString &piece : plan.Comment.split(QStringLiteral("\r\n")))
            out << QStringLiteral("[Plan.Comment]") + piece;
    writeTop(out, from,
             {"Plan.InstructionFileName", "Plan.MultiSheet", "Plan.ReturnToStartPosition",
              "Plan.MarkDevice", "Plan.MarkString", "Plan.NoMarkString", "Plan.MarkRead",
              "PlanDispErrFlg", "PlanInstStartMsgFlg", "Plan.ClearStartPosFlg"});
}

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
qsizetype readBlockEntries(const Target &into, const QStringList &lines, qsizetype i,
                           const Block &block, short n) {
    QString key, value;
    for (int k = 0; k < block.lineCount && i < lines.size(); ++k) {
        SeparateReadStr(lines.at(i++), key, value);
        for (const BlockLine &l : block.lines) {
            if (l.key == key) {
                if (l.read)
                    l.read(into, n, value);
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

void readTopLine(const Tables &t, const Target &into, const QString &key, const QString &value) {
    for (const TopLine &l : t.top) {
        if (l.key == key) {
            l.read(into, value);
            break;
        }
    }
}

// The lines after the header, in order; an unknown key is skipped. The comment's lines are
// gathered into comment, which the caller stores once the whole file is read.
void readBody(const Tables &t, const Target &into, const QStringList &lines, QString &comment) {
    QString key, value;
    qsizetype i = 1;
    while (i < lines.size()) {
        SeparateReadStr(lines.at(i++), key, value);
        if (const Block *block = blockWithHeader(t, key)) {
            const short n = ReadInt16(value);
            if (block->onHeader)
                block->onHeader(into, n);
            i = readBlockEntries(into, lines, i, *block, n);
        } else if (key == QLatin1String("[Plan.Comment]")) {
            appendCommentLine(comment, value);
        } else {
            readTopLine(t, into, key, value);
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
    const Target live;
    const UsedPorts used = usedPorts(live);
    QStringList out;
    out.reserve(2048);
    out << HeaderLine();
    writeUsed(out, live, t.rs232c, used.rs, 1);
    writeUsed(out, live, t.gpib, used.gp, 0);
    writeUsed(out, live, t.usb, used.usb, 1);
    writeEnabled(out, live, t.device, &Target::devices);
    writeEnabled(out, live, t.keisoku, &Target::instruments);
    writeEnabled(out, live, t.seigyo, &Target::controls);
    writeEnabled(out, live, t.controller, &Target::controllers);
    for (int p = 1; p <= 3; ++p)
        writeBlock(out, live, t.exeProc, p);
    writeTop(
        out, live,
        {"Vell_Cnt", "Vell_Tbl", "Vell_Stat", "OutputFormat", "OutputFile", "Mes_Mode", "Mes_Cnt"});
    writePlan(out, live, t);
    writeTop(out, live,
             {"Excel_Close", "Excel_CloseMsg", "Text_Separator", "Text_SpaceNum",
              "ExcelDisplayMode", "Return_Org", "Time_Write", "KeisokuType", "Auto_Test"});
    writeEnabled(out, live, t.keisoku2, &Target::instruments);
    writeEnabled(out, live, t.keisoku3, &Target::instruments);
    writeTop(out, live, {"Mes_VellLink"});
    writeEnabled(out, live, t.controller2, &Target::controllers);
    writeEnabled(out, live, t.graphic, &Target::graphics);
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
    const Target into(*setup);
    try {
        const QStringList lines = ReadLines(path);
        if (lines.isEmpty())
            throw RuntimeError(InputPastEndNumber(), InputPastEndText());
        if (!isSettingsFileHeader(lines.first())) {
            showFormatError();
            return nullptr;
        }
        readBody(t, into, lines, comment);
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
