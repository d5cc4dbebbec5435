// The graphic screen's position memory against a simulated controller on a pseudo-terminal:
// storing, editing and moving to slots, and position files saved and loaded through the
// file dialogs.
#include "StageScreenBench.h"

#include "model/ExeProc.h"
#include "model/GraphicAxisCtlClass.h"
#include "support/When.h"
#include "ui/stage_screens/GraphicAxisCtlForm.h"
#include "ui/stage_screens/PlanePicture.h"

#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quenlo::ui::testing {

namespace {

class MemoryBench : public GraphicBench {
public:
    explicit MemoryBench(std::array<short, 3> axes, int type = 6) : GraphicBench(type, axes) {
        // The pause after a position-file dialog only keeps a double click off the pictures;
        // these tests click nothing there.
        GraphicAxisCtlForm::setPictAreaPauseMs(0);
        bench.instant();
    }
    QString cell(int row, int column) const {
        const QTableWidgetItem *item = form->FGrid1->item(row, column);
        return item ? item->text() : QString();
    }
    // Brings slot c to the grid's left edge.
    void showSlot(int c) {
        form->FGrid1->horizontalScrollBar()->setValue(c - 1);
        ASSERT_EQ(form->SlotInView(), c);
    }
    void type(int row, int column, const QString &text) {
        form->FGrid1->setCurrentCell(row, column);
        QTest::keyClicks(form->FGrid1, text.left(1));
        ASSERT_TRUE(form->TxtInput->isVisible());
        QTest::keyClicks(form->TxtInput, text.mid(1));
        QTest::keyClick(form->TxtInput, Qt::Key_Return);
    }
};

QByteArray readBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(GraphicMemory, StoreEditAndMoveToSlots) {
    MemoryBench m({1, 2, 0});
    m.bench.sim().setPosition(1, 1250);
    m.bench.sim().setPosition(2, -300);
    m.form = GraphicAxisCtlForm::Open(1);
    ASSERT_TRUE(m.form);
    EXPECT_EQ(m.cell(0, 1), QStringLiteral("1/10"));

    m.showSlot(1);
    m.form->CmdMem->click();
    EXPECT_EQ(m.cell(1, 1), QStringLiteral("1250"));
    EXPECT_EQ(m.cell(2, 1), QStringLiteral("-300"));
    EXPECT_EQ(m.cell(3, 1), QStringLiteral("0"));

    // A typed comma is refused, so the cell keeps a single field of the position file.
    m.type(1, 2, QStringLiteral("1,00abc"));
    EXPECT_EQ(m.cell(1, 2), QStringLiteral("100abc"));
    EXPECT_FALSE(m.form->TxtInput->isVisible());
    m.form->FGrid1->setCurrentCell(2, 2);
    QTest::keyClick(m.form->FGrid1, Qt::Key_Comma);
    EXPECT_FALSE(m.form->TxtInput->isVisible());
    // Enter opens the editor on the cell's own text.
    m.form->FGrid1->setCurrentCell(1, 2);
    QTest::keyClick(m.form->FGrid1, Qt::Key_Return);
    ASSERT_TRUE(m.form->TxtInput->isVisible());
    EXPECT_EQ(m.form->TxtInput->selectedText(), QStringLiteral("100abc"));
    QTest::keyClick(m.form->TxtInput, Qt::Key_Return);

    // "100abc" counts as 100; the empty Y cell as 0.
    m.showSlot(2);
    m.form->CmdMove->click();
    EXPECT_TRUE(waitUntil([&] { return !m.form->BusyFlag(); }));
    EXPECT_EQ(m.bench.sim().position(1), 100);
    EXPECT_EQ(m.bench.sim().position(2), 0);
    EXPECT_EQ(m.form->CurPos(0), 100);

    m.showSlot(1);
    m.form->CmdMove->click();
    EXPECT_TRUE(waitUntil([&] { return !m.form->BusyFlag(); }));
    EXPECT_EQ(m.bench.sim().position(1), 1250);
    EXPECT_EQ(m.bench.sim().position(2), -300);

    // An empty slot moves nothing and takes no guard.
    m.bench.clearLog();
    m.showSlot(3);
    m.form->CmdMove_Click();
    EXPECT_FALSE(m.form->BusyFlag());
    EXPECT_TRUE(m.bench.commands().isEmpty()) << m.bench.commands().join(u'|').toStdString();
    EXPECT_TRUE(m.bench.messages().isEmpty()) << m.bench.messages().join(u'|').toStdString();
}

// Scrolled to the end, the grid still shows its labels and the last slot beside them: that slot
// is the one Mem stores into and Move moves to.
TEST(GraphicMemory, TheLastSlotIsReachedBesideTheFixedLabels) {
    for (const short slotCount : {short(10), short(12)}) {
        SCOPED_TRACE(slotCount);
        MemoryBench m({1, 2, 0});
        model::GraphicAxisCtl().setMemoryNum(1, slotCount);
        m.bench.sim().setPosition(1, 700);
        m.bench.sim().setPosition(2, -40);
        m.form = GraphicAxisCtlForm::Open(1);
        ASSERT_TRUE(m.form);
        QTableWidget *grid = m.form->FGrid1;
        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());

        const QHeaderView *labels = grid->verticalHeader();
        EXPECT_TRUE(labels->isVisible());
        EXPECT_GT(labels->width(), 0);
        EXPECT_EQ(labels->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("No."));
        EXPECT_EQ(labels->model()->headerData(3, Qt::Vertical).toString(), QStringLiteral("Z"));
        const int left = grid->columnAt(0);
        EXPECT_EQ(left, slotCount);
        EXPECT_EQ(m.form->SlotInView(), slotCount);
        EXPECT_EQ(m.cell(0, left), QStringLiteral("%1/%1").arg(slotCount));
        EXPECT_LE(grid->columnViewportPosition(left) + grid->columnWidth(left),
                  grid->viewport()->width())
            << "the slot beside the labels is shown whole";

        m.form->CmdMem->click();
        EXPECT_EQ(m.cell(1, slotCount), QStringLiteral("700"));
        EXPECT_EQ(m.cell(2, slotCount), QStringLiteral("-40"));
        EXPECT_EQ(m.cell(1, slotCount - 1), QString());

        m.type(1, slotCount, QStringLiteral("900"));
        m.form->CmdMove->click();
        EXPECT_TRUE(waitUntil([&] { return !m.form->BusyFlag(); }));
        EXPECT_EQ(m.bench.sim().position(1), 900);
        EXPECT_EQ(m.bench.sim().position(2), -40);
    }
}

// X and Y in two groups of a grouped controller move one after the other; a stop during X's
// move, or the close box, ends the move to the slot: Y does not start. The screen shows where
// the stage is.
TEST(GraphicMemory, AStopEndsTheMoveToASlot) {
    struct Case {
        const char *what;
        bool close;
    };
    const Case cases[] = {{"STOP", false}, {"close box", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MemoryBench m({1, 3, 0}, 52);
        m.form = GraphicAxisCtlForm::Open(1);
        ASSERT_TRUE(m.form);
        m.type(1, 1, QStringLiteral("3000"));
        m.type(2, 1, QStringLiteral("3000"));
        m.showSlot(1);
        simbench::SimController &sim = m.bench.sim();
        sim.setSpeed(1, 2000);
        sim.setSpeed(3, 2000);
        ::quenlo::testing::When stop([&] { return sim.position(1) > 300; },
                                     [&] {
                                         if (c.close)
                                             m.form->close();
                                         else
                                             QTest::mouseClick(m.form->CmdStop[0], Qt::LeftButton);
                                     });
        m.form->CmdMove_Click();
        ASSERT_TRUE(stop.done());
        EXPECT_TRUE(waitUntil([&] { return !sim.anyMoving(); }));
        EXPECT_LT(sim.position(1), 2000);
        EXPECT_EQ(sim.position(3), 0) << "Y's move started after the stop";
        EXPECT_TRUE(m.bench.messages().isEmpty()) << m.bench.messages().join(u'|').toStdString();
        if (c.close)
            continue;
        EXPECT_FALSE(m.form->BusyFlag());
        EXPECT_EQ(m.form->CurPos(0), std::round(sim.position(1)));
        EXPECT_EQ(m.form->CurPos(1), 0);
    }
}

TEST(GraphicMemory, PositionFilesSaveLoadAndAFailedLoadChangesNothing) {
    QTemporaryDir dir;
    MemoryBench m({1, 2, 0});
    m.form = GraphicAxisCtlForm::Open(1);
    ASSERT_TRUE(m.form);
    m.type(1, 2, QStringLiteral("1"));
    m.type(2, 2, QStringLiteral("2"));
    m.type(3, 2, QStringLiteral("3"));

    const QString saved = dir.filePath(QStringLiteral("saved.wzp"));
    m.bench.responder().queueFile(saved);
    m.form->mnuFileSave_Click();
    QByteArray expected = "[MemoryNum]10\r\n1,,,\r\n2,1,2,3\r\n";
    for (int i = 3; i <= 10; ++i)
        expected += QByteArray::number(i) + ",,,\r\n";
    EXPECT_EQ(readBytes(saved), expected);
    EXPECT_TRUE(m.form->PctArea->isEnabled());
    EXPECT_FALSE(m.form->PctAreaZ->isEnabled());

    // A bad line after good ones: nothing of the file is kept.
    const QString bad = dir.filePath(QStringLiteral("bad.wzp"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[MemoryNum]20\r\n1,a,b,c\r\n25,1,2,3\r\n");
    }
    m.bench.responder().queueFile(bad);
    m.form->mnuFileLoad_Click();
    ASSERT_EQ(m.bench.messages().size(), 1);
    EXPECT_EQ(m.bench.messages().first(),
              QStringLiteral("Position File Read Error\r\n\r\n(9 Subscript out of range)"));
    EXPECT_EQ(model::GraphicAxisCtl().MemoryNum(1), 10);
    EXPECT_EQ(m.form->FGrid1->columnCount(), 11);
    EXPECT_EQ(m.cell(1, 2), QStringLiteral("1"));
    EXPECT_EQ(m.cell(1, 1), QString());

    const QString good = dir.filePath(QStringLiteral("good.wzp"));
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[MemoryNum]20\r\n20,x,y,z\r\n\r\n");
    }
    m.bench.responder().queueFile(good);
    m.form->mnuFileLoad_Click();
    EXPECT_EQ(m.bench.messages().size(), 1);
    EXPECT_EQ(model::GraphicAxisCtl().MemoryNum(1), 20);
    EXPECT_EQ(m.cell(0, 1), QStringLiteral("1/20"));
    EXPECT_EQ(m.cell(1, 2), QString());
    EXPECT_EQ(m.cell(3, 20), QStringLiteral("z"));

    // A cancelled dialog reads nothing.
    m.bench.responder().queueFile(QString());
    m.form->mnuFileLoad_Click();
    EXPECT_EQ(model::GraphicAxisCtl().MemoryNum(1), 20);
}

// Closing the screen in the pause after a position-file dialog, while the menu's handler
// still runs: the window disappears at once and is destroyed only after the handler has
// returned, its file written or read all the same.
TEST(GraphicMemory, ClosedDuringAFileDialogsPauseOutlivesItsHandler) {
    struct Case {
        const char *what;
        bool save;
    };
    const Case cases[] = {{"save", true}, {"load", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("slots.wzp"));
        if (!c.save) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[MemoryNum]12\r\n12,4,5,6\r\n");
        }
        MemoryBench m({1, 2, 0});
        // Long enough for the close to come inside the pause.
        GraphicAxisCtlForm::setPictAreaPauseMs(300);
        m.form = GraphicAxisCtlForm::Open(1);
        ASSERT_TRUE(m.form);
        const QPointer<GraphicAxisCtlForm> form = m.form;
        m.bench.responder().queueFile(path);
        bool inHandler = true;
        bool destroyedInHandler = false;
        QObject::connect(form, &QObject::destroyed, [&] { destroyedInHandler = inHandler; });
        ::quenlo::testing::When close([&] { return !m.bench.responder().shown().empty(); },
                                      [&] { form->close(); });
        if (c.save)
            form->mnuFileSave_Click();
        else
            form->mnuFileLoad_Click();
        inHandler = false;

        ASSERT_TRUE(close.done()) << "the close came after the handler";
        EXPECT_FALSE(destroyedInHandler);
        ASSERT_FALSE(form.isNull());
        EXPECT_FALSE(form->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull());
        EXPECT_FALSE(model::StageFormOpen(1));
        if (c.save)
            EXPECT_TRUE(readBytes(path).startsWith("[MemoryNum]10\r\n"));
        else
            EXPECT_EQ(model::GraphicAxisCtl().MemoryNum(1), 12);
    }
}

} // namespace quenlo::ui::testing
