// A controller settings dialog opened the way the device settings open it: filled from a
// controller environment entry with its type's defaults, shown offscreen, message boxes
// answered by script.
#pragma once

#include "model/EnvControllerClass.h"
#include "model/GraphicAxisCtlClass.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "ui/controller_settings/ControllerEnvDialog.h"
#include "ui/controller_settings/DeviceControllerDialog.h"
#include "ui/controller_settings/ParamGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quenlo::ui::ctl::testing {

class ControllerDialogTest : public ::testing::Test {
protected:
    static constexpr int kEnv = 3;

    void SetUp() override { model::GraphicAxisCtl().Set_Data(kEnv); }
    void TearDown() override {
        dialog_.reset();
        model::setJapaneseMode(false);
    }

    // The entry gets the type's defaults in the given language, then `prepare` may change it.
    DeviceControllerDialog &
    open(short type, bool japanese,
         const std::function<void(model::EnvControllerClass &)> &prepare = {},
         bool withInterval = false, short interval = 0) {
        model::setJapaneseMode(japanese);
        model::EnvController().Set_Data(kEnv, type);
        if (prepare)
            prepare(model::EnvController());
        dialog_ = std::make_unique<DeviceControllerDialog>();
        FillControllerDialog(*dialog_, kEnv, withInterval, interval);
        if (beforeShow_)
            beforeShow_(*dialog_);
        dialog_->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
        return *dialog_;
    }

    QTableWidget *grid() const { return dialog_->findChild<QTableWidget *>("FGridDX"); }
    QComboBox *cellCombo() const { return dialog_->findChild<QComboBox *>("CmbInputDX"); }
    QLineEdit *cellText() const { return dialog_->findChild<QLineEdit *>("TxtInputDX"); }
    QString cell(int row, int col) const { return grid()->item(row, col)->text(); }

    void clickCell(int row, int col) {
        const QRect r = grid()->visualItemRect(grid()->item(row, col));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Makes the cell current and types one key on the grid.
    void keyOnCell(int row, int col, char key) {
        grid()->setCurrentCell(row, col);
        QTest::keyClick(grid(), key);
    }
    void enterOnCell(int row, int col) {
        grid()->setCurrentCell(row, col);
        QTest::keyClick(grid(), Qt::Key_Return);
    }
    // Types `text` into the open text box and leaves it with Enter.
    void typeAndEnter(const QString &text) {
        QTest::keyClicks(cellText(), text);
        QTest::keyClick(cellText(), Qt::Key_Return);
    }
    // Replaces a cell's text through its editor, as the operator does.
    void editCell(int row, int col, const QString &text) {
        enterOnCell(row, col);
        cellText()->selectAll();
        QTest::keyClick(cellText(), Qt::Key_Delete);
        typeAndEnter(text);
    }
    void pressOK() { QTest::mouseClick(dialog_->OKButton, Qt::LeftButton); }

    platform::ScriptedResponder responder_;
    // Changes the filled dialog's values the way no environment entry can.
    std::function<void(DeviceControllerDialog &)> beforeShow_;
    std::unique_ptr<DeviceControllerDialog> dialog_;
};

} // namespace quenlo::ui::ctl::testing
