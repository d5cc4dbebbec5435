// The controller settings dialog on a range-speed page (Dwel, Rilo, C1): the fixture of the
// other pages with the grid and editors of whichever page is on show.
#pragma once

#include "ControllerDialogFixture.h"

#include "platform/forms/VbColor.h"

namespace quenlo::ui::ctl::testing {

class RangePageTest : public ControllerDialogTest {
public:
    // The controller environment entry the dialog edits, for the entry-filling helpers.
    static constexpr int kEntry = kEnv;

protected:
    // The grid on show, and the editors that belong to it.
    QTableWidget *shownGrid() const {
        for (QTableWidget *t : dialog_->findChildren<QTableWidget *>())
            if (t->isVisible())
                return t;
        return nullptr;
    }
    QString suffix() const { return shownGrid()->objectName().mid(5); } // "FGrid" + name
    QComboBox *combo() const { return dialog_->findChild<QComboBox *>("CmbInput" + suffix()); }
    QLineEdit *box() const { return dialog_->findChild<QLineEdit *>("TxtInput" + suffix()); }
    QString at(int row, int col) const { return shownGrid()->item(row, col)->text(); }
    QColor fore(int row, int col) const {
        return shownGrid()->item(row, col)->foreground().color();
    }
    QColor back(int row, int col) const {
        return shownGrid()->item(row, col)->background().color();
    }

    void key(int row, int col, char k) {
        shownGrid()->setCurrentCell(row, col);
        QTest::keyClick(shownGrid(), k);
    }
    void enter(int row, int col) {
        shownGrid()->setCurrentCell(row, col);
        QTest::keyClick(shownGrid(), Qt::Key_Return);
    }
    // Replaces a cell's text through its editor, as the operator does.
    void type(int row, int col, const QString &text) {
        enter(row, col);
        box()->selectAll();
        QTest::keyClick(box(), Qt::Key_Delete);
        QTest::keyClicks(box(), text);
        QTest::keyClick(box(), Qt::Key_Return);
    }
    // Opens the cell's combo and chooses the item.
    void choose(int row, int col, int item) {
        enter(row, col);
        combo()->setCurrentIndex(item);
        emit combo()->activated(item);
    }

    static QColor inactive() { return platform::fromBgr(0x80000003); }
    static QColor active() { return platform::fromBgr(0x80000009); }
    static QColor red() { return QColor(255, 0, 0); }
};

} // namespace quenlo::ui::ctl::testing
