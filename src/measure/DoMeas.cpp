// One row of an instruction sheet: every changed instruction cell (a coordinate or a stage
// command, or a control-device string), then the waits and tool reads of the measuring column.
#include "measure/ExcelRun.h"

#include "measure/ExcelAutomation.h"
#include "measure/ExcelRunExchange.h"
#include "measure/ExcelRunState.h"
#include "measure/FailedStop.h"
#include "measure/ResultWorkbook.h"
#include "measure/RunFlags.h"
#include "measure/RunViews.h"
#include "model/Decimal.h"
#include "model/EnvKeisokuClass.h"
#include "model/Plan.h"
#include "model/TextTable.h"
#include "platform/spreadsheet/CellValue.h"
#include "stage/AxisCtlClass.h"

#include <exception>
#include <optional>

namespace quenlo::measure {

namespace {

// What the row does after an error choice.
enum class Next { Abort, Retry, Ignore, Stop };

QString grammarError() {
    return RunText(QStringLiteral("指示ファイル：計測列　指定文字列エラー。"), 1107);
}

// One attempt at the row, in its two passes: the changed instruction cells, then the waits and
// tool reads of the measuring column. Each step either goes on or ends the row with its result.
class RowRun {
public:
    explicit RowRun(bool &retry) : retry_(retry) { retry_ = false; }

    // True when the row is done (ended, stopped by the abort flag, or every error passed
    // over), false when the operator chose abort; `retry` asks for the row again.
    bool run();

private:
    // Set when a step ends the row, holding the row's result.
    using Ending = std::optional<bool>;

    Next choose(const QString &message) const;
    Ending afterError(const QString &message);
    Ending stageError(short devIx);
    Ending controlCell(int i, const QString &cell);
    Ending axisCell(int i, const QString &cell);
    Ending measuringColumn();
    Ending waitToken(const QString &token);
    Ending toolToken(const QString &token);
    bool aborted() const { return run_.ExcelMeasAbort; }

    bool &retry_;
    const model::PlanRecord &plan_ = model::Plan();
    ExcelRunState &run_ = RunState();
};

bool RowRun::run() {
    for (int i = 0; i < plan_.AxesCount; ++i) {
        ExcelRunEvents();
        if (aborted())
            return true;
        const QString cell = run_.AxisValues.value(i);
        if (cell == run_.PrevAxisValues.value(i))
            continue; // an unchanged cell is not executed again
        const Ending ending =
            plan_.Axis[size_t(i)].AxisIx == -1 ? controlCell(i, cell) : axisCell(i, cell);
        if (ending)
            return *ending;
    }
    if (aborted())
        return true;
    if (const Ending ending = measuringColumn())
        return *ending;
    return true;
}

// The error choice. An abort of the run that came in meanwhile wins over any question: a
// failure it caused (a stopped move, an ended read) is no error of the row.
Next RowRun::choose(const QString &message) const {
    if (aborted())
        return Next::Stop;
    switch (DispErrSelect(message)) {
    case 3:
        return Next::Abort;
    case 4:
        return Next::Retry;
    default:
        return Next::Ignore;
    }
}

// Abort and retry leave the row; after ignore, or the run's own stop, the row goes on and
// looks at the abort flag at its next check.
RowRun::Ending RowRun::afterError(const QString &message) {
    switch (choose(message)) {
    case Next::Abort:
        return false;
    case Next::Retry:
        retry_ = true;
        return true;
    default:
        return std::nullopt;
    }
}

// A failed stage command of device-list entry DevIx. After the abort it is a stop that did not
// reach its controller: said, though nothing is asked any more, and the row ends.
RowRun::Ending RowRun::stageError(short devIx) {
    if (!aborted())
        return afterError(ControllerErrorText(devIx));
    AxisFailedAfterStop(devIx);
    return true;
}

// A control device's column: its string sent as it stands.
RowRun::Ending RowRun::controlCell(int i, const QString &cell) {
    if (cell.isEmpty())
        return std::nullopt;
    const model::PlanColumn &a = plan_.Axis[size_t(i)];
    const auto io = run_.ColumnIOobj.size() > size_t(i) ? run_.ColumnIOobj[size_t(i)] : nullptr;
    if (SendCtlStr(io, a.EnvIx, cell))
        return std::nullopt;
    return afterError(WithDeviceName(
        RunText(QStringLiteral("制御器通信処理でエラーが発生しました。"), 1070), a.DevIx));
}

// A coordinate, "H" or "RH": whether the stage did what the cell names; nothing when the cell
// names none of them. One parser answers both whether the cell is a coordinate and where it lies.
std::optional<bool> stageCommand(const std::shared_ptr<stage::AxisCtlClass> &axis,
                                 const QString &cell) {
    double target = 0;
    if (platform::spreadsheet::parsePlainNumber(cell, target))
        return AxisOp(axis, [&](stage::AxisCtlClass &obj) { return MoveAxisTo(obj, target); });
    if (cell == QLatin1String("H"))
        return AxisOp(axis, [](stage::AxisCtlClass &obj) { return obj.ReturnOrigin(); });
    if (cell == QLatin1String("RH"))
        return AxisOp(axis, [](stage::AxisCtlClass &obj) {
            obj.GetPosition();
            const double distance = model::Decimal::fromDouble(obj.CurrentPosition()).toDouble();
            return obj.ReturnLogicalOrigin(distance);
        });
    return std::nullopt;
}

// A controller axis's column: a coordinate, a stage command, the pause, or a grammar error.
RowRun::Ending RowRun::axisCell(int i, const QString &cell) {
    const model::PlanColumn &a = plan_.Axis[size_t(i)];
    const auto axis = RunAxis(a.EnvIx, a.AxisIx - 1);
    if (!axis || !SetIOTmMsg(axis->IOobj())) {
        if (const Ending ending = afterError(ControllerErrorText(a.DevIx)))
            return ending;
        if (!axis)
            return std::nullopt;
    }

    if (const std::optional<bool> ok = stageCommand(axis, cell)) {
        if (!*ok)
            if (const Ending ending = stageError(a.DevIx))
                return ending;
    } else if (cell == QLatin1String("R")) {
        // An ignored failure still clears the start coordinate.
        if (!AxisOp(axis, [](stage::AxisCtlClass &obj) { return obj.ResetPosition(); }))
            if (const Ending ending = stageError(a.DevIx))
                return ending;
        if (plan_.ClearStartPosFlg && i < run_.StartPosValues.size())
            run_.StartPosValues[i] = QStringLiteral("0");
    } else if (cell == QLatin1String("STOP")) {
        // The pause of the continuous run; the step mode has none.
        if (ProgressOpen())
            PauseRun(Progress());
    } else if (!cell.isEmpty()) {
        // Neither a coordinate nor a command: the row must not be measured as if the stage
        // stood where the sheet says.
        if (const Ending ending = afterError(grammarError()))
            return ending;
    }
    ExcelRunEvents();
    if (aborted())
        return true;
    return std::nullopt;
}

RowRun::Ending RowRun::measuringColumn() {
    MeasTokens tokens;
    QString measuring = run_.AxisValues.value(plan_.AxesCount);
    if (!CheckMeasStr(measuring, tokens)) {
        if (const Ending ending = afterError(grammarError()))
            return ending;
        if (aborted())
            return true;
    }
    for (const QString &token : tokens) {
        if (token.isEmpty())
            return true;
        const Ending ending = token.startsWith(u'W') ? waitToken(token) : toolToken(token);
        if (ending)
            return ending;
    }
    return std::nullopt;
}

RowRun::Ending RowRun::waitToken(const QString &token) {
    // A wait the grammar refused (over an hour, say) is not waited once its error was passed
    // over: the operator could only end it by closing the run.
    // The length of the text is checked before it is read as a number: a long run of digits
    // is beyond any number the wait could take.
    bool isNumber = false;
    const int seconds = token.size() <= 5 ? token.mid(1).toInt(&isNumber) : 0;
    const bool allowed = isNumber && seconds >= 1 && seconds <= 3600;
    if (allowed && !ExcelRunWait(seconds, true))
        return true;
    ExcelRunEvents();
    if (aborted())
        return true;
    return std::nullopt;
}

// A tool token: "#" and its number, however many digits.
RowRun::Ending RowRun::toolToken(const QString &token) {
    bool numberOk = false;
    const qlonglong t = token.mid(1).toLongLong(&numberOk);
    if (!numberOk || t < 1 || t > plan_.MTsCount) {
        if (const Ending ending = afterError(grammarError()))
            return ending;
        if (aborted())
            return true;
        return std::nullopt;
    }
    const model::PlanTool &tool = plan_.MT[size_t(t - 1)];
    const bool measuredBefore = run_.RowMeasured;
    run_.RowMeasured = true;
    const short d = model::EnvKeisoku().Data_Div(tool.EnvIx);
    QStringList values;
    for (int k = 0; k < (d > 0 ? d : 1); ++k)
        values << QString();
    if (!ReadMeasData(run_.ToolIOobj[size_t(t - 1)], tool.EnvIx, values)) {
        // A reading the abort cut short is no reading: the row is not measured by it.
        if (aborted()) {
            run_.RowMeasured = measuredBefore;
            return true;
        }
        if (const Ending ending = afterError(WithDeviceName(
                RunText(QStringLiteral("計測器通信処理でエラーが発生しました。"), 1069),
                tool.DevIx)))
            return ending;
    }
    qsizetype at = DataColStart[size_t(t - 1)];
    for (const QString &value : values) {
        if (at < 0 || at >= run_.DataValues.size())
            break;
        run_.DataValues[at++] = value;
    }
    if (aborted())
        return true;
    return std::nullopt;
}

} // namespace

bool DoMeas() {
    try {
        bool retry = false;
        for (;;) {
            const bool done = RowRun(retry).run();
            if (!retry)
                return done;
        }
    } catch (const std::exception &error) {
        DispMeasErrMsg(
            MeasErrText(RunText(QStringLiteral("Excel指示計測でエラーが発生しました。"), 1086),
                        "DoMeas", error));
        return false;
    }
}

} // namespace quenlo::measure
