// One row of an instruction sheet: every changed instruction cell (a coordinate or a stage
// command, or a control-device string), then the waits and tool reads of the measuring column.
#include "measure/ExcelRun.h"

#include "measure/ExcelAutomation.h"
#include "measure/ExcelRunExchange.h"
#include "measure/ExcelRunState.h"
#include "measure/ResultWorkbook.h"
#include "measure/RunFlags.h"
#include "measure/RunViews.h"
#include "model/Decimal.h"
#include "model/DevListClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/Plan.h"
#include "model/TextTable.h"
#include "platform/spreadsheet/CellValue.h"
#include "stage/AxisCtlClass.h"

#include <exception>

namespace quenlo::measure {

namespace {

// What the row does after an error choice.
enum class Next { Abort, Retry, Ignore, Stop };

QString withDevice(const QString &text, short devIx) {
    return text + QStringLiteral("\r\n(") + model::DeviceList().Dev_Name(devIx) + QLatin1Char(')');
}

QString grammarError() {
    return RunText(QStringLiteral("指示ファイル：計測列　指定文字列エラー。"), 1107);
}

// One attempt at the row. Returns true when the row is done (ended, stopped by the abort flag,
// or every error passed over), false when the operator chose abort; `retry` asks for the row
// again.
bool runRow(bool &retry) {
    retry = false;
    const model::PlanRecord &plan = model::Plan();
    ExcelRunState &run = RunState();
    const QString controllerError =
        RunText(QStringLiteral("コントローラ通信処理でエラーが発生しました。"), 1030);

    // The error choice. An abort of the run that came in meanwhile wins over any question:
    // a failure it caused (a stopped move, an ended read) is no error of the row.
    const auto choose = [&](const QString &message) {
        if (run.ExcelMeasAbort)
            return Next::Stop;
        switch (DispErrSelect(message)) {
        case 3:
            return Next::Abort;
        case 4:
            return Next::Retry;
        default:
            return Next::Ignore;
        }
    };
    // Abort and retry leave the row; ignore and the stop of the run are told apart by the
    // caller through the abort flag.
    const auto leaves = [&](Next next) {
        if (next == Next::Abort)
            return true;
        if (next == Next::Retry) {
            retry = true;
            return true;
        }
        return false;
    };

    // Axis pass.
    for (int i = 0; i < plan.AxesCount; ++i) {
        ExcelRunEvents();
        if (run.ExcelMeasAbort)
            return true;
        const QString cell = run.AxisValues.value(i);
        if (cell == run.PrevAxisValues.value(i))
            continue; // an unchanged cell is not executed again
        const model::PlanColumn &a = plan.Axis[size_t(i)];

        if (a.AxisIx == -1) {
            if (cell.isEmpty())
                continue;
            if (!SendCtlStr(run.ColumnIOobj.size() > size_t(i) ? run.ColumnIOobj[size_t(i)]
                                                               : nullptr,
                            a.EnvIx, cell)) {
                const Next next = choose(withDevice(
                    RunText(QStringLiteral("制御器通信処理でエラーが発生しました。"), 1070),
                    a.DevIx));
                if (leaves(next))
                    return next != Next::Abort;
            }
            continue;
        }

        const QString axisError = withDevice(controllerError, a.DevIx);
        const auto axis = RunAxis(a.EnvIx, a.AxisIx - 1);
        if (!axis || !SetIOTmMsg(axis->IOobj())) {
            const Next next = choose(axisError);
            if (leaves(next))
                return next != Next::Abort;
            if (!axis)
                continue;
        }

        // One parser answers both whether the cell is a coordinate and where it lies.
        double target = 0;
        bool ok = true;
        bool executed = true;
        if (platform::spreadsheet::parsePlainNumber(cell, target)) {
            ok = AxisOp(axis, [&](stage::AxisCtlClass &obj) { return MoveAxisTo(obj, target); });
        } else if (cell == QLatin1String("H")) {
            ok = AxisOp(axis, [](stage::AxisCtlClass &obj) { return obj.ReturnOrigin(); });
        } else if (cell == QLatin1String("R")) {
            ok = AxisOp(axis, [](stage::AxisCtlClass &obj) { return obj.ResetPosition(); });
            if (!ok) {
                const Next next = choose(axisError);
                if (leaves(next))
                    return next != Next::Abort;
                ok = true; // ignored: the start coordinate follows all the same
            }
            if (plan.ClearStartPosFlg && i < run.StartPosValues.size())
                run.StartPosValues[i] = QStringLiteral("0");
        } else if (cell == QLatin1String("RH")) {
            ok = AxisOp(axis, [](stage::AxisCtlClass &obj) {
                obj.GetPosition();
                const double distance =
                    model::Decimal::fromDouble(obj.CurrentPosition()).toDouble();
                return obj.ReturnLogicalOrigin(distance);
            });
        } else if (cell == QLatin1String("STOP")) {
            // The pause of the continuous run; the step mode has none.
            if (ProgressOpen())
                PauseRun(Progress());
        } else if (!cell.isEmpty()) {
            // Neither a coordinate nor a command: the row must not be measured as if the
            // stage stood where the sheet says.
            executed = false;
            const Next next = choose(grammarError());
            if (leaves(next))
                return next != Next::Abort;
        }
        if (executed && !ok) {
            const Next next = choose(axisError);
            if (leaves(next))
                return next != Next::Abort;
        }
        ExcelRunEvents();
        if (run.ExcelMeasAbort)
            return true;
    }
    if (run.ExcelMeasAbort)
        return true;

    // Measuring column.
    MeasTokens tokens;
    QString measuring = run.AxisValues.value(plan.AxesCount);
    if (!CheckMeasStr(measuring, tokens)) {
        const Next next = choose(grammarError());
        if (leaves(next))
            return next != Next::Abort;
        if (run.ExcelMeasAbort)
            return true;
    }
    for (const QString &token : tokens) {
        if (token.isEmpty())
            return true;
        if (token.startsWith(u'W')) {
            // A wait the grammar refused (over an hour, say) is not waited once its error
            // was passed over: the operator could only end it by closing the run.
            const double seconds = static_cast<float>(token.mid(1).toDouble());
            const bool allowed = token.size() <= 5 && seconds >= 1 && seconds <= 3600;
            if (allowed && !ExcelRunWait(seconds, true))
                return true;
            ExcelRunEvents();
            if (run.ExcelMeasAbort)
                return true;
            continue;
        }
        // A tool token: "#" and its number, however many digits.
        bool numberOk = false;
        const qlonglong t = token.mid(1).toLongLong(&numberOk);
        if (!numberOk || t < 1 || t > plan.MTsCount) {
            const Next next = choose(grammarError());
            if (leaves(next))
                return next != Next::Abort;
            if (run.ExcelMeasAbort)
                return true;
            continue;
        }
        const model::PlanTool &tool = plan.MT[size_t(t - 1)];
        run.RowMeasured = true;
        const short d = model::EnvKeisoku().Data_Div(tool.EnvIx);
        QStringList values;
        for (int k = 0; k < (d > 0 ? d : 1); ++k)
            values << QString();
        if (!ReadMeasData(run.ToolIOobj[size_t(t - 1)], tool.EnvIx, values)) {
            const Next next = choose(
                withDevice(RunText(QStringLiteral("計測器通信処理でエラーが発生しました。"), 1069),
                           tool.DevIx));
            if (leaves(next))
                return next != Next::Abort;
        }
        qsizetype at = DataColStart[size_t(t - 1)];
        for (const QString &value : values) {
            if (at < 0 || at >= run.DataValues.size())
                break;
            run.DataValues[at++] = value;
        }
        if (run.ExcelMeasAbort)
            return true;
    }
    return true;
}

} // namespace

bool DoMeas() {
    try {
        bool retry = false;
        for (;;) {
            const bool done = runRow(retry);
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
