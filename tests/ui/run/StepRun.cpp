// The step-mode run of the window tests on the simulated bench.
#include "StepRun.h"

#include "measure/ExcelAutomation.h"
#include "measure/ExcelRunExchange.h"
#include "measure/ExcelRunState.h"
#include "model/EnvControllerClass.h"
#include "model/RunSettings.h"
#include "stage/AxisCtlClass.h"
#include "view/PlanCommands.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace quenlo::measure::testing {

namespace {

// Two Python scripts stand at the ends of a run: one writes the instruction workbook, the other
// lists the cells of the saved result. In between, the constructor fills the shared plan and puts
// the stages at known positions, run() starts the measurement and works the step window from a
// timer while StartMeas() has not yet returned, and result() reads the file afterwards. The plan
// and the main view are global, so the destructor gives them up.
const char *kMakeInstruction = R"PY(
import sys, json, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Instruction1"
ws.append(["X", "Y", "Shutter", "Measure"])
for row in json.loads(sys.argv[2]):
    ws.append([None if v == "" else (float(v) if v.replace(".", "", 1).lstrip("-").isdigit() else v) for v in row])
wb.create_sheet("Notes")["A1"] = "not an instruction sheet"
wb.save(sys.argv[1])
)PY";

// Prints one cell a line, address and value split by a tab. Empty cells are left out, and a whole
// number such as 100.0 is printed as 100, so tests compare plain texts.
const char *kReadResult = R"PY(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    for row in ws.iter_rows():
        for c in row:
            if c.value is None:
                continue
            v = c.value
            if isinstance(v, float) and v.is_integer():
                v = int(v)
            print("%s!%s\t%s" % (ws.title, c.coordinate, v))
)PY";

// The texts go in unescaped, so a row must hold no quotes or backslashes.
QString json(const std::vector<InstRow> &rows) {
    QStringList out;
    for (const InstRow &r : rows)
        out << QStringLiteral("[\"%1\",\"%2\",\"%3\",\"%4\"]")
                   .arg(QLatin1String(r.x), QLatin1String(r.y), QLatin1String(r.shutter),
                        QLatin1String(r.measure));
    return QLatin1Char('[') + out.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace

// Under the heading these become sheet rows 2 to 6. The script turns "100" into a number, leaves a
// lone "-" as text because no digits remain once the sign is stripped, and makes "" an empty cell.
std::vector<InstRow> StepRun::fiveRows() {
    return {
        {"100", "0", "OPEN", ""}, {"200", "50", "CLOSE", ""}, {"300", "50", "", "#1"},
        {"400", "100", "", "-"},  {"500", "100", "OPEN", ""},
    };
}

StepRun::StepRun(const std::vector<InstRow> &rows) {
    view::setMainView(&view);
    makeFileOnce(QString::fromUtf8(kMakeInstruction), instPath(), {instPath(), json(rows)});
    makeFileOnce(QStringLiteral("import sys, openpyxl\nopenpyxl.Workbook().save(sys.argv[1])\n"),
                 resultPath());

    view::ClearPlan();
    model::PlanRecord &plan = model::Plan();
    plan.Type = 2;
    plan.MultiSheet = false;
    plan.AxesCount = 3;
    plan.Axis[0] = {kStageA, 1, 1};
    plan.Axis[1] = {kStageB, 2, 1};
    plan.Axis[2] = {kShutter, 1, -1};
    plan.MTsCount = 1;
    plan.MT[0] = {kDmm, 1};
    plan.InstructionFileName = instPath();
    plan.ExcelFileName = resultPath();
    plan.CsvFileName.clear();
    plan.ReturnToStartPosition = true;
    plan.MarkDevice = kShutter;
    plan.MarkString = QStringLiteral("MARK");
    plan.NoMarkString = QStringLiteral("-");
    plan.MarkRead = false;
    model::PlanDispErrFlg() = true;

    // Every workbook is saved and closed at the end, so the result can be read from disk.
    model::RunSet().Excel_Close = true;
    model::RunSet().Excel_CloseMsg = false;

    // Neither start lies on the first row's target of 100 and 0, so a start position cannot be
    // mistaken for a move.
    bench.stage(kStageA).setPosition(1, 10);
    bench.stage(kStageB).setPosition(1, 20);
}

// The view is a member, so the global pointer to it is withdrawn before it dies.
StepRun::~StepRun() {
    view::ClearPlan();
    view::setMainView(nullptr);
}

bool StepRun::run(const std::function<void(FrmMeasuringStep &)> &script) {
    bool ran = false;
    QTimer poll;
    // The script starts from the run's own wait, once the set-up has given the buttons back;
    // never from a wait inside the set-up, which could not go on underneath it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        FrmMeasuringStep *form = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<FrmMeasuringStep *>(w); f && f->isVisible())
                form = f;
        if (!form || !form->CmdExit->isEnabled() || form->step().unloaded())
            return;
        // Stopped first: the script may run events, and another tick would start it again inside
        // itself.
        poll.stop();
        ran = true;
        script(*form);
        if (!form->step().unloaded())
            form->close();
    });
    poll.start(5);
    const bool multiSheet = model::Plan().MultiSheet;
    model::Plan().MultiSheet = false;
    StartMeas();
    model::Plan().MultiSheet = multiSheet;
    poll.stop();
    // The run may have changed the workbook, so cells cached before it no longer count.
    read_ = false;
    return ran;
}

QMap<QString, QString> StepRun::result() const {
    if (!read_) {
        cells_.clear();
        const QString out = runPython(QString::fromUtf8(kReadResult), {resultPath()});
        for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            cells_.insert(line.left(tab), line.mid(tab + 1));
        }
        read_ = true;
    }
    return cells_;
}

// A missing cell gives an empty text, so a row without values reads "||||".
QString StepRun::resultRow(int row) const {
    const QMap<QString, QString> cells = result();
    QStringList out;
    for (const char *column : {"A", "B", "C", "D", "E"})
        out << cells.value(QStringLiteral("Result!%1%2").arg(QLatin1String(column)).arg(row));
    return out.join(QLatin1Char('|'));
}

double StepRun::at(int column) {
    return column == 0 ? bench.at(kStageA, 1) : bench.at(kStageB, 1);
}

// ASSERT_TRUE leaves only this function: the caller goes on after a failed press.
void press(QPushButton *button) {
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// The order is fixed, so with all but Next enabled the word is "TP-CRME".
QString buttonWord(const FrmMeasuringStep &form) {
    const std::pair<QPushButton *, char> buttons[] = {
        {form.CmdTop, 'T'},    {form.CmdPrev, 'P'}, {form.CmdNext, 'N'}, {form.CmdNow, 'C'},
        {form.CmdOrigin, 'R'}, {form.CmdMark, 'M'}, {form.CmdExit, 'E'},
    };
    QString word;
    for (const auto &[b, letter] : buttons)
        word += b->isEnabled() ? QLatin1Char(letter) : QLatin1Char('-');
    return word;
}

} // namespace quenlo::measure::testing
