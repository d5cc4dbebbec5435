// The spreadsheet-instructed tab on the simulated bench: the rebuild from the plan and the
// connected devices, an instruction workbook made here read into the column grid, the
// instrument list with the picker, output and run-type choices, the options, the clear, the
// entry question, the rebuild's error report and the plan kept through the settings file.
#include "MainFormFixture.h"
#include "RunBench.h"
#include "WorkbookReadBack.h"

#include "files/FileCommands.h"
#include "files/SettingsFile.h"
#include "measure/ExcelAutomation.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvSeigyoClass.h"
#include "model/Plan.h"
#include "model/RunSettings.h"
#include "model/TextTable.h"
#include "platform/spreadsheet/SpreadsheetApp.h"
#include "ui/main/FrmMeasList.h"
#include "ui/run/FrmMeasuringStep.h"
#include "ui/setup/DiveceKeisokuDialog.h"
#include "view/PlanCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace quenlo::ui::testing {
namespace {

using measure::testing::kDmm;
using measure::testing::kShutter;
using measure::testing::kStageA;
using measure::testing::kStageB;
using measure::testing::makeFileOnce;
using measure::testing::RunBench;
using measure::testing::runPython;
using model::PlanColumn;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

// Extra instruments listed as connected; only their names and ports matter to the tab.
constexpr int kGpibMeter = 5; // GPIB address 5
constexpr int kUsbProbe = 6;  // USB position 1

// Makes an instruction workbook: sheet "Instruction1" with the given rows (cells separated
// by ",", rows by ";"), numbers stored as numbers.
void makeInstructionBook(const QString &file, const QString &rows) {
    // The script takes the path as its first argument and the rows as its second. An empty cell is
    // skipped and stays absent from the sheet, "100" is stored as an integer, and "OPEN" fails the
    // conversion and stays text.
    makeFileOnce(QStringLiteral(R"PY(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Instruction1"
for r, line in enumerate(sys.argv[2].split(";")):
    for c, v in enumerate(line.split(",")):
        if v == "":
            continue
        try:
            v = float(v) if "." in v else int(v)
        except ValueError:
            pass
        ws.cell(row=r + 1, column=c + 1, value=v)
wb.save(sys.argv[1])
)PY"),
                 file, {file, rows});
}

// Fills one slot beside the bench's own devices as a connected instrument of kind 2. Interface 2
// is shown as GPIB and 3 as USB.
void registerInstrument(int n, const QString &name, short interfaceKind, short no) {
    model::DevListClass &list = model::DeviceList();
    list.setEnable(n, true);
    list.setDev_kind(n, 2);
    list.setDev_Name(n, name);
    list.setDev_IF(n, interfaceKind);
    list.setDev_No(n, no);
    // Slot 5 gets environment index 2 and slot 6 gets 3, which follow the DMM's 1. The plan
    // entries checked below carry these same numbers.
    list.setDev_Env(n, short(n - 3));
    list.setDev_State(n, 1);
}

QStringList items(const QListWidget *list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList items(const QComboBox *combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Includes the title column at index 0, so plan column c is found at index c + 1. A cell without
// an item reads as an empty string.
QStringList gridRow(const QTableWidget *grid, int row) {
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c)
        out << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
    return out;
}

// Runs `action` on the modal dialog of type T once it is up.
template <typename T> bool onModal(QPushButton *opener, const std::function<void(T *)> &action) {
    // Tells the caller whether the dialog really appeared. Without asserting on it, a button that
    // opens nothing would pass, because the checks inside the action would not have run.
    bool done = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Another kind of modal window fails the cast and the timer keeps polling, so the result
        // also proves the dialog's type.
        if (auto *d = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // Stopped before the action runs, so that an event loop started inside the action
            // cannot run it a second time.
            timer.stop();
            done = true;
            action(d);
        }
    });
    timer.start(2);
    // The click returns once the modal dialog has closed, and the timer fires inside that dialog's
    // event loop. The action must therefore close the dialog, or the test hangs here.
    opener->click();
    return done;
}

// Fixture for the tab: startOnBench prepares the form, the simulated devices and the plan's view,
// enterTab triggers the rebuild, and chooseBook loads a workbook through the user's own path. The
// bench, device list and plan are shared state that TearDown puts back.
class ExcelTabTest : public MainFormTest {
protected:
    // The bench's four devices, and unless only those are asked for two more instruments.
    MainForm &startOnBench(bool japanese = false, bool extraInstruments = true) {
        MainForm &f = start();
        bench_ = std::make_unique<RunBench>();
        if (extraInstruments) {
            registerInstrument(kGpibMeter, QStringLiteral("Meter"), 2, 5);
            registerInstrument(kUsbProbe, QStringLiteral("Probe"), 3, 1);
        }
        view::setMainView(&f);
        // The language is switched in the model after the form is built, so its texts appear with
        // the next rebuild. Tests therefore call enterTab before they look at the tab.
        model::setJapaneseMode(japanese);
        f.ComboFuncMain->setCurrentIndex(1);
        return f;
    }
    // Goes by way of another page first, because a tab widget reports no change when the current
    // index is set again. Calling this while already on the tab thus still rebuilds it.
    void enterTab() {
        form_->SSTab1->setCurrentIndex(0);
        form_->SSTab1->setCurrentIndex(2);
    }
    // Closes things in order: spreadsheet applications, the automation's hold on them, the bench,
    // the two extra slots, the plan and lastly the base fixture. It also copes with an empty bench
    // pointer, which matters to tests that call it themselves.
    void TearDown() override {
        // Repeats until no running application is found, since a test may leave more than one
        // behind.
        while (auto app = platform::spreadsheet::SpreadsheetApp::GetObject()) {
            // Unsaved workbooks would otherwise raise a prompt on Quit that nobody answers.
            app->setDisplayAlerts(false);
            app->Quit();
        }
        measure::ReleaseExcel();
        bench_.reset();
        // These two slots were filled by registerInstrument and not by the bench, so they are
        // reset here by number.
        model::DeviceList().Init_Data(kGpibMeter);
        model::DeviceList().Init_Data(kUsbProbe);
        view::ClearPlan();
        MainFormTest::TearDown();
    }
    // Chooses an instruction workbook with these rows through the browse button.
    QString chooseBook(const QString &rows, const QString &name = QStringLiteral("inst.xlsx")) {
        const QString file = dir_.filePath(name);
        makeInstructionBook(file, rows);
        // The answer has to be queued before the click, because the file dialog takes it while the
        // click is still running.
        bench_->responder.queueFile(file);
        form_->CmdInstFileRef->click();
        return file;
    }

    std::unique_ptr<RunBench> bench_;
    // Lives as long as the fixture object, so files made in one pass of a test remain when that
    // test calls TearDown and SetUp by hand. The directory is deleted with the fixture.
    QTemporaryDir dir_;
};

// Removes one instrument and one axis before the rebuild, then checks that each list and its
// candidate table leave them out.
TEST_F(ExcelTabTest, RebuildOffersOnlyConnectedDevices) {
    MainForm &f = startOnBench();
    model::DeviceList().setDev_State(kUsbProbe, 0);
    model::EnvController().setConnect(2, 2, false); // StageB's Y is not in use
    model::Plan().MTsCount = 1;
    // The plan refers to the instrument that was just disconnected, with the environment index
    // registerInstrument gave it, 6 - 3 = 3.
    model::Plan().MT[0] = {kUsbProbe, 3};
    enterTab();

    EXPECT_EQ(items(f.CmbDevList), (QStringList{"StageA", "StageB", "DMM", "Shutter", "Meter"}));
    EXPECT_TRUE(f.CmdDevSet->isEnabled());
    EXPECT_EQ(items(f.CmbMarkDev), (QStringList{"None", "Shutter"}));
    // The axis entries carry the axis name alone, so "X" appears once for StageA and once for
    // StageB. StageB's Y is missing because it was switched off above.
    EXPECT_EQ(items(f.CmbFGridT), (QStringList{"None", "X", "Y", "X", "Shutter"}));
    // The table has no entry for "None", so list index i belongs to table entry i - 1. Five list
    // entries give four candidates, and StageB's X at list index 3 is entry 2.
    ASSERT_EQ(f.ExcelTab.AxisCand_Cnt, 4);
    EXPECT_TRUE((f.ExcelTab.AxisCand_Tbl[2] == PlanColumn{kStageB, 2, 1}));
    // A device without axes carries -1 where a stage column carries its axis number.
    EXPECT_TRUE((f.ExcelTab.AxisCand_Tbl[3] == PlanColumn{kShutter, 1, -1}));
    // The plan's disconnected instrument is listed but not offered.
    EXPECT_EQ(items(f.ListMeasDev), QStringList{"Probe - USB@1 #1"});
    // Counts the connected DMM and Meter. The Probe stays out of this table although the plan's
    // list above still shows it.
    EXPECT_EQ(f.ExcelTab.MeasDev_Cnt, 2);
    EXPECT_EQ(f.ExcelTab.MeasDev_Tbl[0].DevIx, kDmm);
    EXPECT_EQ(f.ExcelTab.MeasDev_Tbl[1].DevIx, kGpibMeter);
    // Without an instruction workbook: no columns, nothing to assign, no output, continuous.
    EXPECT_EQ(f.FGridT->columnCount(), 2);
    EXPECT_EQ(model::Plan().AxesCount, 0);
    EXPECT_TRUE(f.OptSave[0]->isChecked());
    EXPECT_FALSE(f.CmdSaveFileRef->isEnabled());
    EXPECT_TRUE(f.FrameMarkDev->isHidden());
    EXPECT_EQ(f.LblMarkDev->text(), "None");
    // With no workbook chosen, browsing starts in the application's directory, and the stored path
    // ends with a separator.
    EXPECT_EQ(f.InstFilePath, QCoreApplication::applicationDirPath() + u'/');
    EXPECT_FALSE(f.StartMes->isHidden());
    EXPECT_TRUE(f.StopMes->isHidden());
    EXPECT_TRUE(bench_->responder.messageTexts().isEmpty());
}

// Columns receive the candidates from left to right. Five candidates meet six headings, so "Extra"
// is left with None, and the last heading, "Meas", is not a device column at all.
TEST_F(ExcelTabTest, InstructionWorkbookAssignsTheCandidatesInOrder) {
    MainForm &f = startOnBench();
    enterTab();
    const QString file =
        chooseBook(QStringLiteral("AX,AY,BX,BY,Sh,Extra,Meas;0,0,0,0,OPEN,,;100,0,0,0,,,"));
    EXPECT_EQ(f.TxtInstFile->text(), file);
    EXPECT_EQ(model::Plan().InstructionFileName, file);
    EXPECT_EQ(f.InstFileTitle, "inst.xlsx");
    // The file boxes take no typing.
    for (QLineEdit *box : {f.TxtInstFile, f.TxtSaveFile}) {
        // Letters, Backspace and Delete are tried on each box, since refusing typed characters
        // alone would still let a path be erased.
        const QString before = box->text();
        QTest::keyClicks(box, QStringLiteral("typed"));
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Delete);
        EXPECT_EQ(box->text(), before) << box->objectName().toStdString();
    }
    EXPECT_EQ(gridRow(f.FGridT, 0),
              (QStringList{"Instructions column", "AX", "AY", "BX", "BY", "Sh", "Extra"}));
    EXPECT_EQ(gridRow(f.FGridT, 1),
              (QStringList{"Correspondence devices", "X", "Y", "X", "Y", "Shutter", "None"}));
    const model::PlanRecord &plan = model::Plan();
    // Seven headings make six columns. The assertion also keeps the loop below to columns the plan
    // really counts.
    ASSERT_EQ(plan.AxesCount, 6);
    // The last entry is a default PlanColumn, which is how the plan stores a column with no
    // device.
    const PlanColumn expected[] = {{kStageA, 1, 1}, {kStageA, 1, 2},   {kStageB, 2, 1},
                                   {kStageB, 2, 2}, {kShutter, 1, -1}, {}};
    for (int c = 0; c < 6; ++c)
        EXPECT_TRUE((plan.Axis[size_t(c)] == expected[c])) << "column " << c + 1;
    EXPECT_TRUE(bench_->responder.messageTexts().isEmpty());

    // Re-entering the tab with the same workbook keeps the grid and the plan's columns.
    f.CmbFGridT_Click(0); // no column open: nothing changes
    enterTab();
    // Index 3 of the grid row is heading BX, because index 0 holds the row title. It matches the
    // plan's Axis[2].
    EXPECT_EQ(gridRow(f.FGridT, 1).at(3), "X");
    EXPECT_TRUE((model::Plan().Axis[2] == expected[2]));
}

// Follows the drop-down through its life: when it opens, which entry it preselects, what a choice
// writes to the plan, and how it closes. FGridT_Click sets the column that the next
// CmbFGridT_Click changes.
TEST_F(ExcelTabTest, GridClicksOpenTheListOnlyOverAnAssignableCell) {
    MainForm &f = startOnBench();
    enterTab();
    // The empty grid already has two columns, so this cell exists, but without a workbook there is
    // nothing to assign to it.
    f.FGridT_Click(1, 1); // no workbook yet
    EXPECT_TRUE(f.CmbFGridT->isHidden());

    chooseBook(QStringLiteral("AX,AY,BX,Meas;1,2,3,"));
    f.show();
    struct Case {
        const char *what;
        int row, column;
        bool opens;
    };
    const Case cases[] = {
        {"heading row", 0, 2, false},
        {"row titles", 1, 0, false},
        {"a device cell", 1, 2, true},
    };
    for (const Case &c : cases) {
        // Hidden again before each case, so that a list left open by an earlier click cannot pass
        // for one opened by this click.
        f.CmbFGridT->hide();
        f.FGridT_Click(c.row, c.column);
        EXPECT_EQ(!f.CmbFGridT->isHidden(), c.opens) << c.what;
    }

    // Opening StageB's X keeps StageB's X, though StageA's axis has the same name.
    f.FGridT_Click(1, 3);
    // Index 3 and not 1 shows that the entry is found by the column's stored device and axis. A
    // search by the text "X" would stop at StageA's.
    EXPECT_EQ(f.CmbFGridT->currentIndex(), 3);
    EXPECT_TRUE((model::Plan().Axis[2] == PlanColumn{kStageB, 2, 1}));
    // Choosing None clears the column; choosing Shutter assigns it.
    f.CmbFGridT_Click(0);
    EXPECT_TRUE(f.CmbFGridT->isHidden());
    EXPECT_TRUE((model::Plan().Axis[2] == PlanColumn{}));
    EXPECT_EQ(f.FGridT->item(1, 3)->text(), "None");
    f.FGridT_Click(1, 1);
    // The list now reads None, X, Y, X, Y, Shutter, because StageB's Y is in use here, which puts
    // the shutter at index 5.
    f.CmbFGridT_Click(5);
    EXPECT_TRUE((model::Plan().Axis[0] == PlanColumn{kShutter, 1, -1}));
    EXPECT_EQ(f.FGridT->item(1, 1)->text(), "Shutter");
    // Clearing one column and reassigning another changes their contents and not the number of
    // columns.
    EXPECT_EQ(model::Plan().AxesCount, 3);

    // The list goes away when the focus leaves it.
    f.activateWindow();
    // Focus changes reach widgets in an active window, so the focus checks below would be
    // meaningless without this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.FGridT_Click(1, 2);
    // Focus arrives through the event loop, so each step waits for it before moving the focus
    // away. Otherwise the list might not yet have had any focus to lose.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.CmbFGridT->hasFocus(); }));
    f.TxtComment->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.CmbFGridT->isHidden(); }));
    // The mark device frame belongs to step mode, so the run type is changed before its list is
    // opened.
    f.CmbMeasType->setCurrentIndex(1);
    f.CmbMeasType_Click();
    f.LblMarkDev_Click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.CmbMarkDev->hasFocus(); }));
    f.TxtComment->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.CmbMarkDev->isHidden(); }));

    // A device that left the candidates: opening its cell clears the column.
    model::DeviceList().setDev_State(kShutter, 0);
    // The rebuild drops the shutter from the candidates. The column that still names it is cleared
    // when its cell is opened, because the stored device no longer matches any entry.
    enterTab();
    f.FGridT_Click(1, 1);
    EXPECT_EQ(f.FGridT->item(1, 1)->text(), "None");
    EXPECT_TRUE((model::Plan().Axis[0] == PlanColumn{}));
}

// Starts from a good workbook, so that each refused or cancelled choice can be checked against a
// plan that has something to lose.
TEST_F(ExcelTabTest, InstructionFileDialogOffersReadableFormsAndRefusesBinaryBooks) {
    MainForm &f = startOnBench();
    enterTab();
    const QString first = chooseBook(QStringLiteral("AX,Meas;1,"));
    const std::vector<platform::ShownDialog> shown = bench_->responder.shown();
    // Guards the calls to front() below, which need at least one entry.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().kind, platform::DialogKind::OpenFile);
    EXPECT_EQ(shown.front().title, model::TextTable(1057));
    EXPECT_EQ(shown.front().text, "Excel instruction file (*.xlsx *.xlsm *.xls);;All files (*)");

    struct Case {
        const char *what;
        QString answer;
        QStringList messages;
    };
    // The capital extension checks that the refusal does not depend on letter case. The file is
    // not created, so the refusal here comes from the name.
    const QString binary = dir_.filePath(QStringLiteral("book.XLSB"));
    const Case cases[] = {
        {"cancelled", QString(), {}},
        {"binary workbook",
         binary,
         {binary + "\r\nA binary workbook (.xlsb) cannot be read.\r\nSave it as .xlsx and "
                   "choose that file."}},
    };
    for (const Case &c : cases) {
        // Forgets the messages of the previous case, so each comparison covers one click.
        bench_->responder.clear();
        // An empty name stands for a dialog that the user cancelled.
        bench_->responder.queueFile(c.answer);
        f.CmdInstFileRef->click();
        EXPECT_EQ(bench_->responder.messageTexts(), c.messages) << c.what;
        EXPECT_EQ(model::Plan().InstructionFileName, first) << c.what;
        EXPECT_EQ(f.TxtInstFile->text(), first) << c.what;
        EXPECT_EQ(model::Plan().AxesCount, 1) << c.what;
    }
    // Looks at what the last case, the binary workbook, left behind, so it has to come before the
    // next clear.
    ASSERT_EQ(bench_->responder.messages().size(), 1u);
    EXPECT_EQ(bench_->responder.messages()[0].icon, MsgIcon::Critical);

    // A workbook without an instruction sheet: the reader's message, an empty grid.
    const QString plain = dir_.filePath(QStringLiteral("plain.xlsx"));
    makeFileOnce(QStringLiteral("import sys, openpyxl\nwb = openpyxl.Workbook()\n"
                                "wb.active.title = 'Data'\nwb.save(sys.argv[1])\n"),
                 plain);
    bench_->responder.clear();
    bench_->responder.queueFile(plain);
    f.CmdInstFileRef->click();
    EXPECT_EQ(bench_->responder.messageTexts(),
              QStringList{"The [Instruction] sheet is not in \r\n" + plain + "."});
    // A workbook that cannot be used leaves no columns at all, unlike the two-column grid shown
    // when no workbook is chosen.
    EXPECT_EQ(f.FGridT->columnCount(), 0);
}

// Follows one list through add all, delete, picker and delete again. At each step the list's
// texts, the plan's entries and the selected row must agree.
TEST_F(ExcelTabTest, InstrumentListAddsDeletesAndRenumbers) {
    MainForm &f = startOnBench();
    enterTab();
    EXPECT_FALSE(f.CmdDelete->isEnabled());
    // The second press has to give the same three rows, which shows that the button replaces the
    // list and does not append to it.
    for (int press = 0; press < 2; ++press) {
        f.CmdDefault->click();
        EXPECT_EQ(items(f.ListMeasDev),
                  (QStringList{"DMM - COM3 #1", "Meter - GPIB@5 #2", "Probe - USB@1 #3"}))
            << "press " << press;
    }
    EXPECT_EQ(f.ListMeasDev->currentRow(), 0);
    EXPECT_TRUE(f.CmdDelete->isEnabled());
    EXPECT_EQ(model::Plan().MTsCount, 3);
    EXPECT_EQ(model::Plan().MT[2].DevIx, kUsbProbe);
    // The environment index comes along with the slot, here 6 - 3 = 3 for the Probe.
    EXPECT_EQ(model::Plan().MT[2].EnvIx, 3);

    f.ListMeasDev->setCurrentRow(1);
    f.CmdDelete->click();
    // The number after # is the position in the list, so the Probe moves from #3 to #2 when the
    // row before it goes.
    EXPECT_EQ(items(f.ListMeasDev), (QStringList{"DMM - COM3 #1", "Probe - USB@1 #2"}));
    // The selection stays at the same position, which now holds the row that followed the deleted
    // one.
    EXPECT_EQ(f.ListMeasDev->currentRow(), 1);
    EXPECT_EQ(model::Plan().MTsCount, 2);
    EXPECT_EQ(model::Plan().MT[1].DevIx, kUsbProbe);
    // Entry 1 is the Meter, in the order DMM, Meter, Probe. Deleting its row frees it, and that is
    // what lets the picker offer it next.
    EXPECT_FALSE(f.ExcelTab.MeasDev_Tbl[1].Used);

    // The picker offers only the deleted Meter; adding it appends and selects it.
    ASSERT_TRUE(onModal<FrmMeasList>(f.CmdAdd, [](FrmMeasList *picker) {
        // The picker's text has no # number, since an instrument gets its position when it is
        // added.
        EXPECT_EQ(items(picker->ListName), QStringList{"Meter - GPIB@5"});
        picker->ListName->setCurrentRow(0);
        picker->CmdAdd->click();
    }));
    EXPECT_EQ(items(f.ListMeasDev),
              (QStringList{"DMM - COM3 #1", "Probe - USB@1 #2", "Meter - GPIB@5 #3"}));
    EXPECT_EQ(f.ListMeasDev->currentRow(), 2);
    EXPECT_EQ(model::Plan().MT[2].DevIx, kGpibMeter);

    // Cancelling the picker changes nothing but the selection, which goes to the last row.
    f.ListMeasDev->setCurrentRow(0);
    // The action presses Cancel and adds nothing, so the same three rows must remain afterwards.
    ASSERT_TRUE(
        onModal<FrmMeasList>(f.CmdAdd, [](FrmMeasList *picker) { picker->CmdCancel->click(); }));
    EXPECT_EQ(f.ListMeasDev->count(), 3);
    EXPECT_EQ(f.ListMeasDev->currentRow(), 2);

    // Deleting the last row selects the new last; deleting everything disables Delete.
    f.CmdDelete->click();
    // Row 2 was selected and is gone, so the selection falls back to row 1. Two more clicks then
    // empty the list.
    EXPECT_EQ(f.ListMeasDev->currentRow(), 1);
    f.CmdDelete->click();
    f.CmdDelete->click();
    EXPECT_EQ(f.ListMeasDev->count(), 0);
    EXPECT_FALSE(f.CmdDelete->isEnabled());
    EXPECT_EQ(model::Plan().MTsCount, 0);
}

// Fills the plan to its capacity with one repeated instrument. The others are still unused, so the
// picker has something to offer and the refusal can only come from the full list.
TEST_F(ExcelTabTest, AFullListRefusesThePickersInstrument) {
    MainForm &f = startOnBench();
    model::PlanRecord &plan = model::Plan();
    plan.MTsCount = model::PlanRecord::kTools;
    for (auto &tool : plan.MT)
        tool = {kDmm, 1};
    enterTab();
    ASSERT_EQ(f.ListMeasDev->count(), 32);
    ASSERT_TRUE(onModal<FrmMeasList>(f.CmdAdd, [](FrmMeasList *picker) {
        // The DMM fills the list and counts as used, so it is left out here. The tab accepts
        // repeated entries from a plan, while the picker offers unused instruments.
        EXPECT_EQ(items(picker->ListName), (QStringList{"Meter - GPIB@5", "Probe - USB@1"}));
        picker->ListName->setCurrentRow(0);
        picker->CmdAdd->click();
        // Pressed after the refused Add so that the dialog closes in any case. onModal would
        // otherwise not return.
        picker->CmdCancel->click();
    }));
    EXPECT_EQ(bench_->responder.messageTexts(),
              QStringList{"No more measuring instruments can be added."});
    EXPECT_EQ(f.ListMeasDev->count(), 32);
    EXPECT_EQ(plan.MTsCount, 32);
    EXPECT_EQ(f.ListMeasDev->item(31)->text(), "DMM - COM3 #32");
    // Add all replaces the list by the connected instruments.
    f.CmdDefault->click();
    // Going from 32 entries down to 3 confirms again that the old list is discarded first.
    EXPECT_EQ(plan.MTsCount, 3);
}

TEST_F(ExcelTabTest, DeviceSettingsOpenTheChosenDevicesDialog) {
    MainForm &f = startOnBench();
    enterTab();
    // Rows follow the connected devices in slot order: StageA, StageB, DMM. The dialog type given
    // to onModal then proves that the instrument's dialog opened and not a stage's.
    f.CmbDevList->setCurrentIndex(2); // DMM
    ASSERT_TRUE(onModal<setup::DiveceKeisokuDialog>(
        f.CmdDevSet, [](setup::DiveceKeisokuDialog *d) { d->CancelButton->click(); }));

    // No connected device: nothing to open.
    for (int n = 1; n <= 6; ++n)
        model::DeviceList().setDev_State(n, 0);
    // The states were changed behind the form's back, so the list and the button follow at the
    // next rebuild.
    enterTab();
    EXPECT_EQ(f.CmbDevList->count(), 0);
    EXPECT_FALSE(f.CmdDevSet->isEnabled());
}

TEST_F(ExcelTabTest, TheNewBookWordShowsInTheWindowsLanguage) {
    // A settings file saved in either language names a new workbook by its own word: the box
    // shows the window's word, and the plan keeps the file's.
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        MainForm &f = startOnBench(japanese);
        // Both stored words are tried in each window language, four combinations in all, so the
        // word also has to be recognised when it is foreign to the window.
        for (const QString stored : {QStringLiteral("New book"), QStringLiteral("新規ﾌﾞｯｸ")}) {
            model::Plan().ExcelFileName = stored;
            // The text file name is emptied so that the workbook name alone decides which output
            // button is checked.
            model::Plan().CsvFileName.clear();
            enterTab();
            EXPECT_TRUE(f.OptSave[2]->isChecked());
            EXPECT_EQ(f.TxtSaveFile->text(),
                      japanese ? QStringLiteral("新規ﾌﾞｯｸ") : QStringLiteral("New book"));
            EXPECT_EQ(model::Plan().ExcelFileName, stored);
        }
    }
}

// Walks through the three output buttons, the browse button and the run type in each language. The
// two file names in the plan exclude each other: choosing one kind of output empties the other's
// name.
TEST_F(ExcelTabTest, OutputChoicesAndTheRunType) {
    for (const bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "Japanese" : "English");
        MainForm &f = startOnBench(japanese);
        enterTab();
        const QString textFile =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("WZdata.txt"));
        const QString newBook = japanese ? QStringLiteral("新規ﾌﾞｯｸ") : QStringLiteral("New book");
        // A reference to the live plan, so every check below reads the state after the latest
        // click.
        const model::PlanRecord &plan = model::Plan();

        EXPECT_EQ(f.CmbFGridT->itemText(0), japanese ? QStringLiteral("なし") : "None");
        EXPECT_EQ(f.LblMarkDev->text(), f.CmbFGridT->itemText(0));
        f.OptSave[1]->click();
        EXPECT_EQ(plan.CsvFileName, textFile);
        EXPECT_EQ(f.TxtSaveFile->text(), textFile);
        EXPECT_TRUE(plan.ExcelFileName.isEmpty());
        f.OptSave[2]->click();
        EXPECT_EQ(plan.ExcelFileName, newBook);
        EXPECT_EQ(f.TxtSaveFile->text(), newBook);
        EXPECT_TRUE(plan.CsvFileName.isEmpty());

        // Browsing: a chosen text file; a workbook; a name holding the new-book word.
        const QString chosenText = dir_.filePath(QStringLiteral("out.txt"));
        const QString chosenBook = dir_.filePath(QStringLiteral("results.xlsx"));
        // Any file name holding the word stands for a new workbook. "New book1.xlsx" in a
        // directory is therefore stored as plain "New book", without path or number.
        const QString newBookFile = dir_.filePath(newBook + QStringLiteral("1.xlsx"));
        f.OptSave[1]->click();
        bench_->responder.queueFile(chosenText);
        f.CmdSaveFileRef->click();
        EXPECT_EQ(plan.CsvFileName, chosenText);
        // Takes the latest dialog, because earlier ones are still in the record.
        EXPECT_EQ(bench_->responder.shown().back().title,
                  japanese ? QStringLiteral("ﾃｷｽﾄﾌｧｲﾙの選択") : model::TextTable(1055));
        f.OptSave[2]->click();
        bench_->responder.queueFile(chosenBook);
        f.CmdSaveFileRef->click();
        EXPECT_EQ(plan.ExcelFileName, chosenBook);
        bench_->responder.queueFile(newBookFile);
        f.CmdSaveFileRef->click();
        EXPECT_EQ(plan.ExcelFileName, newBook);
        // A cancelled dialog keeps the name that was there before.
        bench_->responder.queueFile(QString());
        f.CmdSaveFileRef->click();
        EXPECT_EQ(plan.ExcelFileName, newBook);

        // Step mode: no text output, its own frame, the sheet options hidden.
        f.show();
        // Text output is chosen first so that the switch to step mode has something to take away.
        f.OptSave[1]->click();
        f.CmbMeasType->setCurrentIndex(1);
        f.CmbMeasType_Click();
        EXPECT_EQ(plan.Type, 2);
        // Text output is not available in step mode, so the choice falls back to no output and the
        // stored name goes with it.
        EXPECT_TRUE(f.OptSave[0]->isChecked());
        EXPECT_FALSE(f.OptSave[1]->isEnabled());
        EXPECT_TRUE(plan.CsvFileName.isEmpty() && plan.ExcelFileName.isEmpty());
        EXPECT_FALSE(f.FrameMarkDev->isHidden());
        for (QWidget *w : std::initializer_list<QWidget *>{
                 f.ChkMultiSheet, f.ChkReturnStartPos, f.ChkDispErrMsg, f.ChkInstStartMsg,
                 f.LblClearStartPos, f.OptClearStartPos[0], f.OptClearStartPos[1]})
            EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
        f.CmbMeasType->setCurrentIndex(0);
        f.CmbMeasType_Click();
        EXPECT_EQ(plan.Type, 1);
        EXPECT_TRUE(f.OptSave[1]->isEnabled());
        // Returning to continuous mode makes the button usable again but does not bring back the
        // earlier choice.
        EXPECT_FALSE(f.OptSave[1]->isChecked());
        EXPECT_TRUE(f.FrameMarkDev->isHidden());
        EXPECT_FALSE(f.ChkMultiSheet->isHidden());

        // Each language gets a fresh form and bench. The closing SetUp leaves the fixture in the
        // state that the framework's own TearDown expects after the test.
        TearDown();
        SetUp();
    }
}

// Changes each control once and checks the plan straight away, then rebuilds the tab to show that
// the plan fills the controls again without altering itself.
TEST_F(ExcelTabTest, OptionsTextsAndMarkDeviceGoIntoThePlan) {
    MainForm &f = startOnBench();
    enterTab();
    f.show();
    const model::PlanRecord &plan = model::Plan();
    f.ChkMultiSheet->click();
    EXPECT_TRUE(plan.MultiSheet);
    f.ChkDispErrMsg->click();
    // This option starts checked, so a single click turns the flag off. The same goes for the
    // return to the start position below.
    EXPECT_FALSE(model::PlanDispErrFlg());
    f.ChkInstStartMsg->click();
    EXPECT_TRUE(model::PlanInstStartMsgFlg());
    f.OptClearStartPos[0]->click();
    EXPECT_TRUE(plan.ClearStartPosFlg);
    f.ChkReturnStartPos->click();
    EXPECT_FALSE(plan.ReturnToStartPosition);
    // Clearing the start position matters when the run returns to it, so these controls are
    // disabled along with that option. The choice itself is kept, as the check after the rebuild
    // shows.
    EXPECT_FALSE(f.OptClearStartPos[0]->isEnabled());
    EXPECT_FALSE(f.LblClearStartPos->isEnabled());

    f.TxtComment->setPlainText(QStringLiteral("line one\nline two"));
    // The text box separates lines with a line feed while the plan stores carriage return and line
    // feed, so the text is converted on the way in.
    EXPECT_EQ(plan.Comment, "line one\r\nline two");
    f.TxtMark->setText(QStringLiteral("MARK"));
    f.TxtNoMark->setText(QStringLiteral("skip"));
    EXPECT_EQ(plan.MarkString, "MARK");
    EXPECT_EQ(plan.NoMarkString, "skip");

    f.CmbMeasType->setCurrentIndex(1);
    f.CmbMeasType_Click();
    f.LblMarkDev_Click();
    EXPECT_FALSE(f.CmbMarkDev->isHidden());
    // No device takes the mark yet, so the list opens on None. Index 1 is the shutter.
    EXPECT_EQ(f.CmbMarkDev->currentIndex(), 0);
    f.CmbMarkDev_Click(1);
    EXPECT_EQ(plan.MarkDevice, kShutter);
    EXPECT_EQ(f.LblMarkDev->text(), "Shutter");
    EXPECT_TRUE(f.CmbMarkDev->isHidden());

    // The rebuild shows it all again as it is.
    enterTab();
    EXPECT_EQ(f.TxtComment->toPlainText(), "line one\nline two");
    // Filling the box during the rebuild must not convert the text again and lengthen its line
    // ends.
    EXPECT_EQ(plan.Comment, "line one\r\nline two");
    EXPECT_TRUE(f.ChkMultiSheet->isChecked());
    EXPECT_FALSE(f.ChkReturnStartPos->isChecked());
    EXPECT_FALSE(f.OptClearStartPos[1]->isEnabled());
    EXPECT_TRUE(f.OptClearStartPos[0]->isChecked());
    EXPECT_EQ(f.CmbMeasType->currentIndex(), 1);
    EXPECT_EQ(f.LblMarkDev->text(), "Shutter");
    EXPECT_EQ(f.TxtMark->text(), "MARK");
}

// Gives the plan columns, instruments and an output first. Cancel must leave them alone and OK
// must reset both the plan and what the tab shows.
TEST_F(ExcelTabTest, ClearAsksAndResetsThePlanAndTheTab) {
    MainForm &f = startOnBench();
    enterTab();
    chooseBook(QStringLiteral("AX,AY,Meas;1,2,"));
    f.CmdDefault->click();
    f.OptSave[2]->click();

    bench_->responder.clear();
    bench_->responder.queueAnswer(MsgResult::Cancel);
    f.CmdExcelClear->click();
    ASSERT_EQ(bench_->responder.messages().size(), 1u);
    const platform::ShownDialog asked = bench_->responder.messages()[0];
    EXPECT_EQ(asked.text, model::TextTable(1002));
    EXPECT_EQ(asked.icon, MsgIcon::Exclamation);
    EXPECT_EQ(asked.buttons, MsgButtons::OKCancel);
    // Both device columns of the chosen workbook are still there after Cancel.
    EXPECT_EQ(model::Plan().AxesCount, 2);

    bench_->responder.queueAnswer(MsgResult::OK);
    f.CmdExcelClear->click();
    EXPECT_EQ(model::Plan().AxesCount, 0);
    EXPECT_EQ(model::Plan().MTsCount, 0);
    EXPECT_TRUE(model::Plan().InstructionFileName.isEmpty());
    EXPECT_TRUE(f.TxtInstFile->text().isEmpty());
    EXPECT_EQ(f.ListMeasDev->count(), 0);
    // Back to the grid of a tab without a workbook: the title column and one empty column.
    EXPECT_EQ(f.FGridT->columnCount(), 2);
    EXPECT_TRUE(f.OptSave[0]->isChecked());
}

// The question depends on two things, a plan that names a disconnected device and a flag that is
// set after loading. The test sets the flag itself instead of loading a file.
TEST_F(ExcelTabTest, EnteringAfterALoadAsksOnceAboutDisconnectedDevices) {
    struct Case {
        const char *what;
        MsgResult answer;
        short toolsAfter;
    };
    const Case cases[] = {{"Yes clears", MsgResult::Yes, 0}, {"No keeps", MsgResult::No, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MainForm &f = startOnBench();
        model::Plan().MTsCount = 1;
        model::Plan().MT[0] = {kDmm, 1};
        model::DeviceList().setDev_State(kDmm, 0);
        // Requests the check for the next entry to the tab. The entry uses the request up,
        // whichever answer is given.
        f.ExcelConnectCheck = true;
        bench_->responder.queueAnswer(c.answer);
        enterTab();
        ASSERT_EQ(bench_->responder.messages().size(), 1u);
        const platform::ShownDialog asked = bench_->responder.messages()[0];
        EXPECT_EQ(asked.text, model::TextTable(1045) + "\r\n" + model::TextTable(1048));
        EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
        EXPECT_EQ(model::Plan().MTsCount, c.toolsAfter);
        EXPECT_EQ(f.ListMeasDev->count(), c.toolsAfter) << "the tab is rebuilt either way";
        enterTab();
        // After No the plan still names the disconnected DMM, so a second question is held back by
        // the used flag and not by a repaired plan.
        EXPECT_EQ(bench_->responder.messages().size(), 1u) << "asked once";
        TearDown();
        SetUp();
    }
}

// Makes the rebuild fail halfway. The report must be in the window's language, with the routine
// name, error number and error text behind it.
TEST_F(ExcelTabTest, ARebuildErrorIsReportedWithTheRoutineName) {
    struct Case {
        bool japanese;
        QString text;
        QString none;
    };
    const Case cases[] = {
        {false, model::TextTable(1062), QStringLiteral("None")},
        {true, QStringLiteral("Excel指示計測タブの表示でエラーが発生しました。"),
         QStringLiteral("なし")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.japanese ? "Japanese" : "English");
        MainForm &f = startOnBench(c.japanese);
        // Device number 40 lies outside the device list, so looking it up raises error 9, the
        // subscript error expected below.
        model::Plan().MarkDevice = 40; // a damaged settings file
        model::Plan().MTsCount = 1;
        model::Plan().MT[0] = {kDmm, 1};
        enterTab();
        ASSERT_EQ(bench_->responder.messages().size(), 1u);
        const platform::ShownDialog shown = bench_->responder.messages()[0];
        EXPECT_EQ(shown.text, c.text + "\r\n\r\n(ReadyExcelMeasTab 9 Subscript out of range)");
        EXPECT_EQ(shown.icon, MsgIcon::Critical);
        // The steps before the error stay done, and the pointer is back.
        EXPECT_EQ(items(f.CmbMarkDev), (QStringList{c.none, "Shutter"}));
        // A null override cursor means that the wait pointer was taken back on the error path too.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        TearDown();
        SetUp();
    }
}

// Sets values that differ from the defaults, saves, clears and loads. Both the plan and the tab
// are then compared, so a value lost in either direction shows up.
TEST_F(ExcelTabTest, ThePlanSurvivesSavingAndLoadingTheSettingsFile) {
    MainForm &f = startOnBench();
    enterTab();
    const QString book = chooseBook(QStringLiteral("AX,AY,BX,Meas;1,2,3,"));
    // Grid column 2 is the plan's Axis[1]. List index 5 is the shutter, so the saved columns are
    // StageA's X, the shutter and StageB's X.
    f.FGridT_Click(1, 2);
    f.CmbFGridT_Click(5); // column 2 drives the shutter
    f.CmdDefault->click();
    f.OptSave[2]->click();
    f.TxtComment->setPlainText(QStringLiteral("two\nlines"));
    // Switched on before step mode is chosen, because that mode hides the box.
    f.ChkMultiSheet->click();
    f.CmbMeasType->setCurrentIndex(1);
    f.CmbMeasType_Click();
    f.LblMarkDev_Click();
    f.CmbMarkDev_Click(1);
    f.TxtMark->setText(QStringLiteral("M1"));
    // A copy and not a reference, since the live plan is cleared before the comparison.
    const model::PlanRecord saved = model::Plan();

    const QString file = dir_.filePath(QStringLiteral("plan.wzs"));
    bench_->responder.queueFile(file);
    f.Mnu_File_Save->trigger();
    ASSERT_TRUE(QFileInfo::exists(file));

    // Empties the plan so that values left from before cannot pass for loaded ones. The two-column
    // grid confirms it.
    view::ClearPlan();
    enterTab();
    EXPECT_EQ(f.FGridT->columnCount(), 2);
    ASSERT_TRUE(files::ReadSetFile(file));
    enterTab();

    const model::PlanRecord &plan = model::Plan();
    EXPECT_EQ(plan.InstructionFileName, book);
    EXPECT_EQ(plan.Type, 2);
    EXPECT_EQ(plan.AxesCount, 3);
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE((plan.Axis[size_t(c)] == saved.Axis[size_t(c)])) << c;
    EXPECT_EQ(plan.MTsCount, 3);
    EXPECT_EQ(plan.Comment, "two\r\nlines");
    // Step mode drops text output but keeps a workbook name, so this survives although the run
    // type was changed after it was set.
    EXPECT_EQ(plan.ExcelFileName, "New book");
    EXPECT_EQ(plan.MarkDevice, kShutter);
    EXPECT_EQ(plan.MarkString, "M1");
    EXPECT_TRUE(plan.MultiSheet) << "hidden in step mode, but kept";
    // The tab shows the loaded plan, the grid read from the named workbook.
    EXPECT_EQ(gridRow(f.FGridT, 1), (QStringList{"Correspondence devices", "X", "Shutter", "X"}));
    EXPECT_EQ(f.TxtInstFile->text(), book);
    EXPECT_EQ(f.ListMeasDev->count(), 3);
    EXPECT_EQ(f.CmbMeasType->currentIndex(), 1);
    EXPECT_EQ(f.LblMarkDev->text(), "Shutter");
    EXPECT_EQ(f.TxtSaveFile->text(), "New book");
    EXPECT_EQ(f.TxtComment->toPlainText(), "two\nlines");
}

// --- Runs from START ------------------------------------------------------------------------

class ExcelRunFromStartTest : public ExcelTabTest {
protected:
    // A plan of three columns made on the tab: X of StageA, Y of StageB and the shutter, the
    // DMM read at each row, results into a workbook on disk that the run saves on closing.
    MainForm &planOnTab(const QString &rows) {
        // Leaves out the two extra instruments, so that the DMM is the one instrument added below
        // and each result row has a single data column.
        MainForm &f = startOnBench(false, false);
        model::EnvSeigyo().setRed_Str(1, QString());
        model::RunSettings &set = model::RunSet();
        // The run closes its workbook without asking, so the file on disk is complete when the
        // click on START returns.
        set.Excel_Close = true;
        set.Excel_CloseMsg = false;
        enterTab();
        chooseBook(QStringLiteral("X,Y,Shutter,Measure;") + rows);
        // By default the three columns get StageA's X, StageA's Y and StageB's X. The second and
        // third are changed here, because the runs need both stages and the shutter.
        f.FGridT_Click(1, 2);
        f.CmbFGridT_Click(4); // StageB's Y
        f.FGridT_Click(1, 3);
        f.CmbFGridT_Click(5); // the shutter
        f.CmdDefault->click();
        result_ = dir_.filePath(QStringLiteral("result.xlsx"));
        makeFileOnce(
            QStringLiteral("import sys, openpyxl\nopenpyxl.Workbook().save(sys.argv[1])\n"),
            result_);
        f.OptSave[2]->click();
        // Queued after the output button was clicked, so that the browse button is the one to
        // receive it.
        bench_->responder.queueFile(result_);
        f.CmdSaveFileRef->click();
        EXPECT_EQ(model::Plan().ExcelFileName, result_);
        // Drops the dialogs of the setup. Messages seen later come from the run alone.
        bench_->responder.clear();
        return f;
    }
    // The result rows of the workbook's first result sheet: "cell value" lines of rows from
    // the first with the column titles on, as openpyxl reads them.
    QStringList resultCells() const {
        // Each line looks like "Result!A2 100", sheets first in workbook order and cells row by
        // row. Empty cells are left out, and tests pick a sheet by its prefix.
        return runPython(QStringLiteral(R"PY(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                print("%s!%s %s" % (ws.title, c.coordinate, c.value))
)PY"),
                         {result_})
            .split(u'\n', Qt::SkipEmptyParts);
    }

    QString result_;
};

// Runs three rows in which some targets repeat, and compares the commands the devices received
// with the values written to the workbook.
TEST_F(ExcelRunFromStartTest, ContinuousRunFollowsThePlanMadeOnTheTab) {
    MainForm &f = planOnTab(QStringLiteral("100,20,OPEN,;200,20,OPEN,;200,30,CLOSE,"));
    f.TxtComment->setPlainText(QStringLiteral("bench check"));
    f.StartMes->click();

    EXPECT_EQ(bench_->responder.messageTexts(), QStringList{});
    // Moves are relative to the last position: 0 to 100 and 100 to 200 are both +100. The third
    // row repeats 200 and sends nothing, and the final -200 returns the stage to its start.
    EXPECT_EQ(bench_->moves(kStageA),
              QStringList({"M:1+P100", "G:", "M:1+P100", "G:", "M:1-P200", "G:"}));
    // The second row repeats 20, so there is no command for it. The third goes from 20 to 30 as
    // +10, and the return is -30.
    EXPECT_EQ(bench_->moves(kStageB),
              QStringList({"M:2+P20", "G", "M:2+P10", "G", "M:2-P30", "G"}));
    EXPECT_TRUE(bench_->shutter().waitForLines(2));
    // Two lines for three rows: the second OPEN equals the state already set and is not sent
    // again.
    EXPECT_EQ(bench_->shutter().lines(), QList<QByteArray>({"OPEN", "CLOSE"}));

    const QStringList cells = resultCells();
    // Targets are written for every row, including those where a device had nothing to do, so the
    // sheet is complete even though commands were skipped.
    EXPECT_EQ(cells.filter(QRegularExpression(QStringLiteral("^Result!"))),
              (QStringList{"Result!A1 X", "Result!B1 Y", "Result!C1 Shutter", "Result!D1 Data1",
                           "Result!A2 100", "Result!B2 20", "Result!C2 OPEN", "Result!D2 12.5",
                           "Result!A3 200", "Result!B3 20", "Result!C3 OPEN", "Result!D3 12.5",
                           "Result!A4 200", "Result!B4 30", "Result!C4 CLOSE", "Result!D4 12.5"}));
    EXPECT_TRUE(cells.contains("Title!B3 bench check"));
    EXPECT_TRUE(cells.contains("Title!B5 " + model::Plan().InstructionFileName));
    EXPECT_FALSE(f.isHidden()) << "the run shows the main window again";
    EXPECT_TRUE(f.StartMes->isEnabled());
}

TEST_F(ExcelRunFromStartTest, TheMainWindowComesBackWhereItWas) {
    MainForm &f = planOnTab(QStringLiteral("100,20,OPEN,;200,30,CLOSE,"));
    // Uses a place and size that differ from the form's own, so that a window shown again with
    // default geometry would be noticed.
    f.setGeometry(QRect(QPoint(41, 57), f.size() + QSize(23, 11)));
    const QRect before = f.geometry();
    bool hidden = false;
    QTimer probe;
    // Remembers a single hidden moment, because the window is visible again by the time the click
    // returns. The timer fires in the event loop that runs during the measurement.
    QObject::connect(&probe, &QTimer::timeout, [&] { hidden = hidden || f.isHidden(); });
    probe.start(0);

    f.StartMes->click();

    EXPECT_TRUE(hidden) << "the run hides the main window";
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.geometry(), before);
}

TEST_F(ExcelRunFromStartTest, AWorkbookThatLostItsSheetsEmptiesTheGrid) {
    MainForm &f = planOnTab(QStringLiteral("100,20,OPEN,"));
    // The title column and three device columns, so the empty grid at the end is a real change.
    ASSERT_EQ(f.FGridT->columnCount(), 4);
    // The operator has renamed the sheet since choosing the workbook.
    const QString book = model::Plan().InstructionFileName;
    // Changes the file and not the tab. The message can therefore appear only if START reads the
    // workbook again.
    runPython(QStringLiteral("import sys, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1])\n"
                             "wb.active.title = 'Data'\nwb.save(sys.argv[1])\n"),
              {book});
    f.StartMes->click();
    EXPECT_EQ(bench_->responder.messageTexts(),
              QStringList{"The [Instruction] sheet is not in \r\n" + book + "."});
    EXPECT_EQ(f.FGridT->columnCount(), 0);
    // The run stopped before the stage was commanded at all.
    EXPECT_TRUE(bench_->moves(kStageA).isEmpty());
}

// Walks a step run from the step window: presses the named buttons in turn as each becomes
// usable, then Exit. Checks `during` while the window waits for the operator.
class StepOperator {
public:
    // Polling begins at construction, so the object has to exist before START is clicked. That
    // click does not return until the run is over.
    StepOperator(QStringList buttons, std::function<void()> during)
        : buttons_(std::move(buttons)), during_(std::move(during)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start(5);
    }
    QStringList pressed() const { return pressed_; }

private:
    // One poll. It presses at most one button, and returns without effect until the step window is
    // visible and the wanted button is enabled.
    void look() {
        // A click can run an event loop of its own in which this timer fires again. The busy flag
        // stops a nested press, and the done flag ends the polling after Exit.
        if (busy_ || done_)
            return;
        run::FrmMeasuringStep *w = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *s = qobject_cast<run::FrmMeasuringStep *>(top); s && s->isVisible())
                w = s;
        // The Exit button is used as the sign that the window is waiting for the operator and not
        // in the middle of a step.
        if (!w || !w->CmdExit->isEnabled())
            return;
        // Past the end of the list, value() gives the default, so the run is always closed with
        // Exit and the caller does not list it.
        const QString next = buttons_.value(int(pressed_.size()), QStringLiteral("CmdExit"));
        auto *button = w->findChild<QPushButton *>(next);
        if (!button || !button->isEnabled())
            return;
        busy_ = true;
        // Called before the press, while the run is still in progress, so the callback sees the
        // plan as the run uses it.
        during_();
        // Recorded before the click, since the click on Exit may end the run before control comes
        // back here.
        pressed_ << next;
        done_ = next == QStringLiteral("CmdExit");
        button->click();
        busy_ = false;
    }

    QStringList buttons_;
    std::function<void()> during_;
    QTimer timer_;
    QStringList pressed_;
    bool busy_ = false;
    bool done_ = false;
};

// The first Next carries out row 1, Mark marks it, the second Next carries out row 2, and Exit
// leaves the third row undone. The expected moves and cells follow from that order.
TEST_F(ExcelRunFromStartTest, StepRunWalksTheRowsMarksOneAndKeepsTheSheetOption) {
    MainForm &f = planOnTab(QStringLiteral("100,20,OPEN,;200,20,OPEN,;200,30,CLOSE,"));
    f.ChkMultiSheet->click();
    ASSERT_TRUE(model::Plan().MultiSheet);
    f.CmbMeasType->setCurrentIndex(1);
    f.CmbMeasType_Click();
    ASSERT_EQ(model::Plan().Type, 2);
    ASSERT_EQ(model::Plan().ExcelFileName, result_) << "the workbook output stays";
    f.LblMarkDev_Click();
    f.CmbMarkDev_Click(1); // the shutter takes the mark
    f.TxtMark->setText(QStringLiteral("MARK"));

    // Starts as true, so the check below fails if the callback did not run during the step run.
    bool multiSheetDuringRun = true;
    StepOperator op({"CmdNext", "CmdMark", "CmdNext"},
                    [&] { multiSheetDuringRun = model::Plan().MultiSheet; });
    f.StartMes->click();

    EXPECT_EQ(op.pressed(), (QStringList{"CmdNext", "CmdMark", "CmdNext", "CmdExit"}));
    EXPECT_FALSE(multiSheetDuringRun) << "a step run processes one sheet";
    EXPECT_TRUE(model::Plan().MultiSheet) << "and the option is back afterwards";
    EXPECT_EQ(bench_->responder.messageTexts(), QStringList{});
    // Two rows, and no return to the start coordinates in step mode.
    EXPECT_EQ(bench_->moves(kStageA), QStringList({"M:1+P100", "G:", "M:1+P100", "G:"}));
    EXPECT_EQ(bench_->moves(kStageB), QStringList({"M:2+P20", "G"}));
    EXPECT_TRUE(bench_->shutter().waitForLines(2));
    // The mark goes to the shutter as a text of its own. Row 2 asks for OPEN again, which is not
    // sent a second time, and the CLOSE of row 3 is not reached.
    EXPECT_EQ(bench_->shutter().lines(), QList<QByteArray>({"OPEN", "MARK"}));
    const QStringList cells = resultCells().filter(QRegularExpression(QStringLiteral("^Result!")));
    // The Mark column follows the data column. Row 1 of the plan is sheet row 2 and holds the mark
    // text, while the unmarked row below has no cell there.
    EXPECT_EQ(cells,
              (QStringList{"Result!A1 X", "Result!B1 Y", "Result!C1 Shutter", "Result!D1 Data1",
                           "Result!E1 Mark", "Result!A2 100", "Result!B2 20", "Result!C2 OPEN",
                           "Result!D2 12.5", "Result!E2 MARK", "Result!A3 200", "Result!B3 20",
                           "Result!C3 OPEN", "Result!D3 12.5"}));
    EXPECT_FALSE(f.isHidden());
    EXPECT_EQ(f.TxtMark->text(), "MARK");
}

} // namespace
} // namespace quenlo::ui::testing
