// The device exchange of a spreadsheet-instructed row (instrument reads, control-device
// strings), the set-up before its first row and the close after its last.
#include "measure/ExcelRun.h"

#include "comm/CommObject.h"
#include "measure/ExcelAutomation.h"
#include "measure/ExcelRunExchange.h"
#include "measure/ExcelRunState.h"
#include "measure/ExcelTextFile.h"
#include "measure/FailedStop.h"
#include "measure/ProgramOutput.h"
#include "measure/ResultWorkbook.h"
#include "measure/RunFlags.h"
#include "measure/RunViews.h"
#include "model/ControllerTypes.h"
#include "model/Decimal.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"
#include "model/Plan.h"
#include "model/RuntimeError.h"
#include "platform/events/PumpEvents.h"
#include "platform/spreadsheet/CellValue.h"
#include "platform/spreadsheet/SpreadsheetApp.h"
#include "stage/AxisCtlClass.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <exception>

namespace quenlo::measure {

namespace {

// The reply up to the interface's delimiter; a reply without it is no reply.
bool cutAtDelimiter(QString &reply, const QString &delimiter) {
    // An empty delimiter would be found at position 0 and cut the whole reply away, so it counts
    // as not found.
    if (delimiter.isEmpty())
        return false;
    const qsizetype at = reply.indexOf(delimiter);
    if (at < 0)
        return false;
    // Everything from the first delimiter on is dropped: "12.5;13.0;" with ";" leaves "12.5".
    reply.truncate(at);
    return true;
}

// Slots count from 0. A missing axis and an axis without an interface object both come back as
// null.
std::shared_ptr<comm::CommObject> axisIO(const model::PlanColumn &column, int slot) {
    const auto axis = RunAxis(column.EnvIx, slot);
    return axis ? axis->IOobj() : nullptr;
}

void setRowLabel(const QString &text) {
    if (ProgressView *progress = Progress())
        progress->setRowText(text);
}

// The number a text begins with, "." as the decimal point; 0 when it begins with none. A
// start coordinate holds what the controller reported, so this only has to skip blanks.
double leadingNumber(const QString &text) {
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*([+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?))"));
    const auto match = number.match(text);
    if (!match.hasMatch())
        return 0;
    QString digits = match.captured(1);
    digits.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    return digits.toDouble();
}

} // namespace

void ExcelRunEvents() {
    platform::processPending();
}

bool ExcelRunWait(double Seconds, bool StopOnAbort) {
    // The flag is read afresh at each call, so an abort set by a window event during the wait is
    // noticed.
    const auto aborted = [StopOnAbort] { return StopOnAbort && RunState().ExcelMeasAbort; };
    // Nothing to wait for: the answer then tells only whether an abort that counts is already set.
    if (static_cast<float>(Seconds) <= 0)
        return !aborted();
    return RunWaitUnless(Seconds, aborted);
}

// The setting outlasts the call. EndMeas switches the time-out message on again for the plan's
// axis interfaces.
bool SetIOTmMsg(const std::shared_ptr<comm::CommObject> &Obj) {
    if (!SetIOFlag(Obj))
        return false;
    Obj->setIO_TmMsg(false);
    return true;
}

// Sends the instrument's command, takes the reply of the last pass and spreads its fields over
// Values. A failed read still empties Values[0], while an exception or an interface that cannot be
// prepared leaves Values as it was.
bool ReadMeasData(const std::shared_ptr<comm::CommObject> &Obj, short Env, QStringList &Values) {
    try {
        model::EnvKeisokuClass &k = model::EnvKeisoku();
        // An entry without a command has nothing to read: that is a success, and Values stays
        // untouched.
        const QString command = k.Wrt_Str(Env);
        if (command.isEmpty())
            return true;
        if (!SetIOTmMsg(Obj))
            return false;
        // Cleared first, so that a reading left from an earlier row cannot pass for this one.
        k.setRed_Str(Env, QString());
        const ExcelRunState &run = RunState();
        bool readOK = false;
        // Declared outside the loop because its end value shows whether the last pass was begun.
        // With Dummy_Num 2, an abort during pass 1 leaves d at 2 and the reading is dropped; an
        // abort during pass 2 leaves 3, and a whole reply still counts.
        int d = 0;
        // Runs Dummy_Num + 1 passes: with 2, the passes 0 and 1 are dummies and pass 2 counts. A
        // dummy pass that fails does not end the loop.
        for (; d <= k.Dummy_Num(Env) && !run.ExcelMeasAbort; ++d) {
            // Retry_Num counts the repeats after the first try, so 2 allows three tries in each
            // pass.
            for (int r = 0; r <= k.Retry_Num(Env) && !run.ExcelMeasAbort; ++r) {
                // Reset for each try; otherwise a failed write would keep the success of the dummy
                // pass before it.
                readOK = false;
                // The command and its reply, as one exchange.
                if (const comm::Exchange exchange(*Obj); RunWrite(Obj, command)) {
                    // The pause between command and reply runs its full time even after an abort;
                    // only the read that follows is cut short.
                    ExcelRunWait(k.Read_Wait(Env), false);
                    QString s;
                    // The abort of the run ends a read that waits for data, and one that
                    // starts after it does not wait at all.
                    readOK = RunRead(Obj, s);
                    const bool replied = cutAtDelimiter(s, Obj->Delimiter());
                    if (replied)
                        k.setRed_Str(Env, s);
                    // A read the abort cut short is no reading: only a whole reply counts.
                    if (run.ExcelMeasAbort)
                        readOK = replied;
                }
                // The exchange has ended with the block above, so the interface is not held during
                // this pause, which an abort ends early.
                if (!readOK && k.Retry_Num(Env) > 0 && k.Retry_Interval(Env) > 0)
                    ExcelRunWait(k.Retry_Interval(Env), true);
                if (readOK)
                    break;
            }
        }
        // An abort before the reading that counts leaves only a dummy one.
        if (d <= k.Dummy_Num(Env))
            readOK = false;
        const QString reading = readOK ? k.Red_Str(Env) : QString();
        // There is always at least one field, an empty one when there is no reading.
        QStringList fields;
        if (reading.isEmpty())
            fields << QString();
        else if (k.Data_Div(Env) == 0)
            fields << reading;
        else
            fields = reading.split(k.Sep_Str(Env));
        if (!reading.isEmpty() && k.Edit_Enable(Env)) {
            for (QString &f : fields) {
                // Edit_Start counts from 1, and 0 works like 1. Start 3 and length 4 take "12.5"
                // out of "X=12.5mm"; a length of 0 or less leaves an empty field.
                f = f.mid(std::max(0, k.Edit_Start(Env) - 1), std::max<int>(0, k.Edit_Length(Env)));
                // Drops a bare ".0", so "12.0" becomes "12", while "12.50" and "12.00" stay as
                // they are.
                if (f.size() >= 2 && f.endsWith(QStringLiteral(".0")))
                    f.chop(2);
            }
        }
        // Surplus fields are dropped, and entries of Values beyond the last field keep what they
        // held.
        for (qsizetype i = 0; i < fields.size() && i < Values.size(); ++i)
            Values[i] = fields[i];
        return readOK;
    } catch (const std::exception &) {
        return false;
    }
}

bool SendCtlStr(const std::shared_ptr<comm::CommObject> &Obj, short Env, const QString &Text) {
    try {
        if (Text.isEmpty())
            return true;
        if (!SetIOTmMsg(Obj))
            return false;
        // Lives until the routine returns, so the exchange also spans the wait after the reply.
        comm::Exchange exchange(*Obj);
        if (!RunWrite(Obj, Text))
            return false;
        const model::EnvSeigyoClass &s = model::EnvSeigyo();
        const QString expected = s.Red_Str(Env);
        // Without an expected reply nothing is read, and the exchange is told that none is due.
        if (!expected.isEmpty()) {
            QString reply;
            if (!RunRead(Obj, reply))
                return false;
            // An abort during the read is no device error, so the reply is not compared and the
            // caller sees success.
            if (RunState().ExcelMeasAbort)
                return true;
            // The result is ignored on purpose of the comparison below: a reply without the
            // delimiter is compared whole, so "OK" matches with or without it.
            cutAtDelimiter(reply, Obj->Delimiter());
            if (reply != expected)
                return false;
        } else {
            exchange.noReply();
        }
        // Wait_Time is in tenths of a second: 15 waits 1.5 seconds. An abort ends the wait but
        // still counts as success.
        const float wait = static_cast<float>(s.Wait_Time(Env)) * 0.1f;
        if (wait > 0)
            ExcelRunWait(wait, true);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Has to run before the rows and before GetAllPosition: both store by index into the lists sized
// here, and GetAllPosition skips any index the list does not have.
bool BeforeMeasMain() {
    ExcelRunState &run = RunState();
    const model::PlanRecord &plan = model::Plan();
    try {
        if (!plan.CsvFileName.isEmpty() && !WriteTextHeader(run.TextFileNo))
            return false;
        run.RunSheetCount = plan.MultiSheet ? short(InstSheetCount) : short(1);
        const auto blank = [](int n) {
            QStringList list;
            list.reserve(std::max(n, 0));
            for (int i = 0; i < n; ++i)
                list << QString();
            return list;
        };
        // One entry more than the axes, for the measuring column: with 3 axes, readRow fills the
        // indexes 0 to 3 from the sheet columns 1 to 4.
        run.AxisValues = blank(plan.AxesCount + 1);
        run.PrevAxisValues = blank(plan.AxesCount + 1);
        run.DataValues = blank(DataColCount);
        run.OutAxisValues = blank(plan.AxesCount);
        run.StartPosValues = blank(plan.AxesCount + 1);
        return true;
    } catch (const std::exception &error) {
        DispMeasErrMsg(
            MeasErrText(RunText(QStringLiteral("Excel指示計測でエラーが発生しました。"), 1086),
                        "BeforeMeasMain", error));
        return false;
    }
}

bool SetPlanSpeed() {
    const model::PlanRecord &plan = model::Plan();
    // Indexed by DevIx from 1 to 32, with entry 0 unused. Columns that share a controller have its
    // speed sent once.
    std::array<bool, 33> done{};
    // After the abort no further controller is asked.
    for (int i = 0; i < plan.AxesCount && !RunStopped(); ++i) {
        const model::PlanColumn &a = plan.Axis[size_t(i)];
        if (a.AxisIx == -1)
            continue;
        if (model::isPiezoType(model::EnvController().ControllerType(a.EnvIx)))
            continue;
        // The range test must stand before the look-up, which would otherwise reach outside the
        // array.
        if (a.DevIx < 1 || a.DevIx > 32 || done[size_t(a.DevIx)])
            continue;
        // All four slots are prepared, not just this column's axis, as the speed goes to the
        // controller as a whole. EndMeas undoes it for the same four.
        for (int slot = 0; slot < 4; ++slot)
            if (!SetIOTmMsg(axisIO(a, slot)))
                return false;
        if (!SetCtlSpeed(a.DevIx, a.EnvIx)) {
            // After the abort it is a stop that did not reach the controller: said here, where
            // the controller is known.
            if (RunStopped())
                AxisFailedAfterStop(a.DevIx);
            return false;
        }
        done[size_t(a.DevIx)] = true;
    }
    // A stop between two controllers also ends here with true; false is left for a step that
    // failed.
    return true;
}

bool GetAllPosition() {
    const model::PlanRecord &plan = model::Plan();
    ExcelRunState &run = RunState();
    for (int i = 0; i < plan.AxesCount && !RunStopped(); ++i) {
        const model::PlanColumn &a = plan.Axis[size_t(i)];
        if (a.AxisIx == -1)
            continue;
        // AxisIx counts from 1, the slots from 0.
        const auto axis = RunAxis(a.EnvIx, a.AxisIx - 1);
        if (!axis || !SetIOTmMsg(axis->IOobj()))
            return false;
        QString position;
        AxisOp(axis, [&](stage::AxisCtlClass &obj) {
            position = obj.GetPosition();
            return true;
        });
        // Stored under the plan column's own index, with control-device columns left blank, so
        // StartCoordinate(i) finds the value of column i.
        if (i < run.StartPosValues.size())
            run.StartPosValues[i] = position;
    }
    return true;
}

bool MoveAxisTo(stage::AxisCtlClass &Axis, double Target) {
    // Must come before CurrentPosition is read below; the returned text itself is not needed.
    Axis.GetPosition();
    // In decimal: 0.3 reached from 0.1 is a move of exactly 0.2.
    const model::Decimal distance =
        model::Decimal::fromDouble(Target) - model::Decimal::fromDouble(Axis.CurrentPosition());
    // Move takes a distance, not a coordinate: from 5 to the target 2 it gets -3.
    return Axis.Move(distance.toDouble());
}

double StartCoordinate(int Column) {
    // A column outside the list yields an empty text, and so 0.
    return leadingNumber(RunState().StartPosValues.value(Column));
}

// Returns the axes first, then fills the title sheet and writes the text footer. Trouble on the
// way back does not make the result false; a failed footer or an exception does, and StartMeas
// then calls KeepResultAfterError.
bool AfterMeasMain() {
    const model::PlanRecord &plan = model::Plan();
    ExcelRunState &run = RunState();
    bool result = true;
    try {
        if (plan.Type == 1 && plan.ReturnToStartPosition) {
            const QString error =
                RunText(QStringLiteral("計測開始座標に復帰中にエラーが発生しました。"), 1097);
            for (int i = 0; i < plan.AxesCount && !RunStopped(); ++i) {
                const model::PlanColumn &a = plan.Axis[size_t(i)];
                if (a.AxisIx == -1)
                    continue;
                setRowLabel(RunText(QStringLiteral("計測開始座標に復帰中"), 1096));
                const auto axis = RunAxis(a.EnvIx, a.AxisIx - 1);
                const bool prepared = SetIOTmMsg(axis ? axis->IOobj() : nullptr);
                // Leaves only the return loop, so title and footer are still written. When the
                // operator does not abort, the move is tried all the same if the axis exists.
                if (!prepared && ConfirmAbort(error))
                    break;
                if (!axis)
                    continue;
                const bool moved = AxisOp(axis, [&](stage::AxisCtlClass &obj) {
                    return MoveAxisTo(obj, StartCoordinate(i));
                });
                if (moved)
                    continue;
                // A move the abort cut has its stop's result: failed, the stop did not reach
                // the controller. No further axis starts back after the abort.
                if (RunStopped()) {
                    AxisFailedAfterStop(a.DevIx);
                    break;
                }
                if (ConfirmAbort(error))
                    break;
            }
        }
        markMeasEnd();

        if (!plan.ExcelFileName.isEmpty()) {
            TitleComment = plan.Comment;
            DispTitleInExcel();
            // The workbook by its name among the open ones, never whichever is active.
            if (ExcelApp && !ResultBookName.isEmpty()) {
                auto books = ExcelApp->Workbooks();
                for (int b = 1; b <= books.Count(); ++b) {
                    const auto book = books.Item(b);
                    if (book->Name() != ResultBookName)
                        continue;
                    auto sheets = book->Worksheets();
                    for (int w = 1; w <= sheets.Count(); ++w) {
                        const auto sheet = sheets.Item(w);
                        if (sheet->Name() != QLatin1String("Title"))
                            continue;
                        // Row 5 of the "Title" sheet takes the label and the instruction file's
                        // name. A book without such a sheet is left without them, and no error is
                        // raised.
                        sheet->Cells(5, 1).setValue(
                            RunText(QStringLiteral("指示ファイル名"), 1094));
                        sheet->Cells(5, 2).setValue(plan.InstructionFileName);
                        break;
                    }
                    break;
                }
            }
        }
        // Only the continuous run writes its footer here. The file stays open, as StartMeas closes
        // it.
        if (plan.Type == 1 && !plan.CsvFileName.isEmpty() && !WriteTextFooter(run.TextFileNo))
            result = false;
        return result;
    } catch (const std::exception &error) {
        DispMeasErrMsg(MeasErrText(
            RunText(QStringLiteral("Excel指示計測終了処理でエラーが発生しました。"), 1098),
            "AfterMeasMain", error));
        return false;
    }
}

} // namespace quenlo::measure
