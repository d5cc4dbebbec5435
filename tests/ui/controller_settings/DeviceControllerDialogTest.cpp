// The dialog's shell: page and caption by type, the controller-wide controls, the key
// filters, the interval check, and OK with its order of checks, its refusals and what a
// refused OK leaves untouched.
#include "ControllerDialogFixture.h"

#include <QGroupBox>
#include <QRadioButton>

namespace quenlo::ui::ctl::testing {
namespace {

using platform::MsgIcon;

// Type 5 appears twice because its page also depends on AnsMode: kTrue gives page 3 and kFalse
// gives page 6, under the same caption. Type 8 has no page of its own and gives 0.
TEST_F(ControllerDialogTest, PageAndCaptionFollowTheType) {
    struct Case {
        short type;
        short ansMode;
        bool japanese;
        int page;
        const char *caption;
    } const cases[] = {
        {1, 0, true, 2, "RILO-G52の動作設定"},
        {4, 0, false, 1, "DWEL-H5 Settings"},
        {5, kTrue, false, 3, "TARN/VELL-C1 Settings"},
        {5, kFalse, false, 6, "TARN/VELL-C1 Settings"},
        {24, kTrue, true, 4, "VELL-D4の動作設定"},
        {66, 0, false, 4, "TARN-B4(0.05) Settings"},
        {10, kTrue, false, 5, "TARN/VELL-D4MS Settings"},
        {15, kTrue, false, 7, "KESH-K1 Settings"},
        {52, 0, true, 8, "UBEX-M4Pの動作設定"},
        {8, 0, true, 0, "ステージコントローラの動作設定の動作設定"},
    };
    for (const Case &c : cases) {
        // The hook runs after the dialog is filled from the entry and before it is shown, so this
        // AnsMode replaces the entry's value in time for the page to be chosen. It refers to the
        // loop's case, which is sound because open() calls it within the same pass.
        beforeShow_ = [&c](DeviceControllerDialog &d) { d.AnsMode = c.ansMode; };
        open(c.type, c.japanese);
        EXPECT_EQ(dialog_->CurrentPage(), c.page) << c.type;
        EXPECT_EQ(dialog_->windowTitle(), QString::fromUtf8(c.caption)) << c.type;
        EXPECT_FALSE(dialog_->Answer());
    }
}

TEST_F(ControllerDialogTest, ControllerWideControlsByType) {
    struct Case {
        short type;
        const char *protocols; // items joined by "|"
        bool protocolEnabled;
        // -1 is Qt's index for a combo box with nothing selected, which is what an empty protocol
        // list has.
        int protocolIndex;
        bool trigger;
        bool io;
        bool magnescale;
        bool hokan;
    } const cases[] = {
        {6, "MAIN|SUB", true, 0, true, true, false, true},
        {62, "", false, -1, false, true, false, true},
        {15, "", false, -1, false, true, false, false},
        {10, "MAIN|SUB", true, 0, true, true, true, true},
        {5, "Vell-C1|DWEL-J5", true, 0, false, false, false, true},
        {1, "", false, -1, false, false, false, true},
        {13, "MAIN|SUB", true, 0, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // The same three values are set for every type, so a control that comes up blank is blank
        // because of the type and not because its value was missing.
        beforeShow_ = [](DeviceControllerDialog &d) {
            d.IOsign = 5;
            d.Trigger = kTrue;
            d.Hokan = kTrue;
        };
        open(c.type, false);
        DeviceControllerDialog &d = *dialog_;
        QStringList items;
        for (int i = 0; i < d.CmbAnsMode->count(); ++i)
            items << d.CmbAnsMode->itemText(i);
        EXPECT_EQ(items.join('|'), c.protocols);
        EXPECT_EQ(d.FrameAnsMode->isEnabled(), c.protocolEnabled);
        EXPECT_EQ(d.CmbAnsMode->currentIndex(), c.protocolIndex);
        EXPECT_EQ(d.CmbTrigger->isEnabled(), c.trigger);
        // A control the type does not offer is disabled and also left without a selection. That
        // matters on OK, where an unselected combo box does not count as its first item: a
        // simultaneous-move value of kTrue comes back as kFalse.
        EXPECT_EQ(d.CmbTrigger->currentIndex(), c.trigger ? 0 : -1);
        EXPECT_EQ(d.CmbIOSign->isEnabled(), c.io);
        // The IO output index is the value itself, so 5 shows as "5". Types without the control
        // show no text although IOsign is 5 for them too.
        EXPECT_EQ(d.CmbIOSign->currentText(), c.io ? "5" : "");
        EXPECT_EQ(d.CmbIOSign->itemText(0), "0 (None)");
        // isVisible() is true only once the dialog itself is on screen, so this check relies on
        // open() having shown it.
        EXPECT_EQ(d.FrameMSHosei->isVisible(), c.magnescale);
        EXPECT_EQ(d.CmbHokan->isEnabled(), c.hokan);
        EXPECT_EQ(d.CmbHokan->currentIndex(), c.hokan ? 0 : -1);
        EXPECT_EQ(d.CmbHokan->itemText(0), "Enable");
        EXPECT_EQ(d.TxtMSHosei->text(), "100"); // a whole correction shows no point
        EXPECT_EQ(d.TextStopTimeOut->text(), "30");
        EXPECT_EQ(d.TextCmdTimeOut->text(), "20");
        EXPECT_FALSE(d.FrameInterval->isVisible());
    }
}

TEST_F(ControllerDialogTest, CaptionsInBothLanguages) {
    struct Case {
        const char *object;
        const char *japanese;
        const char *english;
    } const cases[] = {
        {"FrameAnsMode", "通信ﾌﾟﾛﾄｺﾙ", "Protocol"},
        {"FrameTrigger", "ﾄﾘｶﾞ出力", "Trigger output"},
        {"FrameIOSign", "IO出力", "IO output"},
        {"FrameIOMode", "IO出力値", "IO output value"},
        {"Frame1", "停止確認ﾀｲﾑｱｳﾄ", "Stop timeout"},
        {"Frame2", "ｺﾏﾝﾄﾞ確認ﾀｲﾑｱｳﾄ", "Command timeout"},
        {"FrameMSHosei", "ﾏｸﾞﾈｽｹｰﾙ補正値", "Magnescale value"},
        {"FrameInterval", "ｲﾝﾀｰﾊﾞﾙ", "Interval"},
        {"FrameHokan", "複数軸同時移動", "Move simultaneously"},
        {"FrameGraphic", "操作画面タイプ", "Axis control type"},
        {"OptAxisCtlType0", "通常", "Usual"},
        {"OptAxisCtlType1", "グラフィック", "Graphic"},
        {"CmdGraphicSet", "グラフィック設定", "Graphic settings"},
        {"OKButton", "設定", "OK"},
        {"CancelButton", "ｷｬﾝｾﾙ", "Cancel"},
    };
    for (bool japanese : {true, false}) {
        // open() sets the language before it builds a new dialog, so each pass reads the captions
        // of a freshly built one. Switching the language under an open dialog is not covered here.
        open(6, japanese);
        for (const Case &c : cases) {
            // The controls are found by object name, so renaming an object in the dialog breaks
            // this test even when its caption is right.
            const QObject *o = dialog_->findChild<QObject *>(c.object);
            ASSERT_TRUE(o) << c.object;
            QString caption;
            // Group boxes carry their caption as a title and buttons as text. An object of another
            // kind leaves the caption empty, and the comparison below then fails.
            if (auto *g = qobject_cast<const QGroupBox *>(o))
                caption = g->title();
            else if (auto *b = qobject_cast<const QAbstractButton *>(o))
                caption = b->text();
            EXPECT_EQ(caption, QString::fromUtf8(japanese ? c.japanese : c.english)) << c.object;
        }
        EXPECT_EQ(dialog_->CmbTrigger->itemText(1), japanese ? "出力しない" : "Not output");
        EXPECT_EQ(dialog_->CmbIOMode->itemText(0), japanese ? "固定" : "Fixed");
        EXPECT_EQ(dialog_->CmbIOSign->itemText(0), japanese ? "0(しない)" : "0 (None)");
        EXPECT_EQ(dialog_->CmbHokan->itemText(1), japanese ? "しない" : "Disable");
    }
}

TEST_F(ControllerDialogTest, BoxesTakeOnlyTheirKeys) {
    open(10, false);
    DeviceControllerDialog &d = *dialog_;
    d.TextStopTimeOut->clear();
    // Real key events are needed here, because setText() bypasses the key filter. Of the six keys
    // only the digits arrive, so "1a2.3-" becomes "123".
    QTest::keyClicks(d.TextStopTimeOut, "1a2.3-");
    EXPECT_EQ(d.TextStopTimeOut->text(), "123");
    d.TxtMSHosei->clear();
    // The correction box also takes the decimal point: "1a.5e" loses its two letters and leaves
    // "1.5".
    QTest::keyClicks(d.TxtMSHosei, "1a.5e");
    EXPECT_EQ(d.TxtMSHosei->text(), "1.5");
    // Backspace must get through the filter as well, or the operator could not correct an entry.
    QTest::keyClick(d.TxtMSHosei, Qt::Key_Backspace);
    EXPECT_EQ(d.TxtMSHosei->text(), "1.");
    // The length limits fit the longest values in range: 32767 needs five characters, 0.0001 needs
    // six and 9999 needs four.
    EXPECT_EQ(d.TextCmdTimeOut->maxLength(), 5);
    EXPECT_EQ(d.TxtMSHosei->maxLength(), 6);
    EXPECT_EQ(d.TextInterval->maxLength(), 4);
}

TEST_F(ControllerDialogTest, OkStoresTheGridAndTheControllerWideChoices) {
    open(6, false, {}, true, 15);
    DeviceControllerDialog &d = *dialog_;
    EXPECT_TRUE(d.FrameInterval->isVisible());
    EXPECT_EQ(d.TextInterval->text(), "15");
    // Column 2 belongs to axis 1 and column 3 to axis 2, so this edit comes back as MaxSpeed(2)
    // and the next one as AxisName(1).
    editCell(10, 3, "12000");
    editCell(2, 2, "Stage X");
    d.TextInterval->setText("1.5");
    // For the two-way choices the first item means yes, so index 0 is stored as kTrue. For the IO
    // output the index is stored as the number.
    d.CmbHokan->setCurrentIndex(0);
    d.CmbTrigger->setCurrentIndex(0);
    d.CmbIOSign->setCurrentIndex(9);
    pressOK();
    EXPECT_TRUE(responder_.messages().empty());
    EXPECT_TRUE(d.Answer());
    // OK only hides the dialog. The fixture still owns it, so the stored values can be read
    // afterwards.
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.MaxSpeed(2), 12000);
    EXPECT_EQ(d.AxisName(1), "Stage X");
    EXPECT_EQ(d.Interval, 2); // 1.5 to the even 2
    EXPECT_EQ(d.Hokan, kTrue);
    EXPECT_EQ(d.Trigger, kTrue);
    EXPECT_EQ(d.IOsign, 9);
    EXPECT_EQ(d.AnsMode, kTrue);
}

TEST_F(ControllerDialogTest, KeshOkLeavesTriggerAndProtocolAndMovesNothingTogether) {
    // The three values are chosen so that a wrong store would show. Trigger and AnsMode have to
    // survive OK unchanged, while Hokan has to turn from kTrue to kFalse.
    beforeShow_ = [](DeviceControllerDialog &d) {
        d.Trigger = kTrue;
        d.AnsMode = kFalse;
        d.Hokan = kTrue;
    };
    open(15, false);
    pressOK();
    EXPECT_TRUE(responder_.messages().empty());
    ASSERT_TRUE(dialog_->Answer());
    EXPECT_EQ(dialog_->Trigger, kTrue);
    EXPECT_EQ(dialog_->AnsMode, kFalse);
    EXPECT_EQ(dialog_->Hokan, kFalse); // its simultaneous-move choice is disabled, unselected
}

TEST_F(ControllerDialogTest, ARefusedCellIsReopenedAndNothingIsStored) {
    struct Case {
        short type;
        int row;
        int col;
        const char *text;
        const char *message;
        // Being put on the refused cell and having its editor opened are separate results: the
        // third case moves to the cell but leaves the editor closed.
        bool editorOpens;
    } const cases[] = {
        {6, 10, 3, "0", "Max speed : 1 -> 500000", true},
        {63, 12, 2, "0.5", "Move pitch : -999.99999 -> 999.99999 (Integer)", true},
        {15, 9, 2, "50", "Min speed : 100 -> 30000", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        open(c.type, false);
        // The responder outlives each dialog, so its record is emptied before every case to keep
        // the count of one message exact.
        responder_.clear();
        // The third case edits row 9, the lowest speed, so there this value shows that the refused
        // 50 was not stored. The other two edit different rows and leave it alone in any case.
        const int before = dialog_->MinSpeed(1);
        editCell(c.row, c.col, c.text);
        pressOK();
        ASSERT_EQ(responder_.messages().size(), 1u);
        const platform::ShownDialog shown = responder_.messages().front();
        EXPECT_EQ(shown.text, c.message);
        EXPECT_EQ(shown.icon, MsgIcon::Exclamation);
        EXPECT_EQ(shown.title, platform::Dialogs::appTitle());
        EXPECT_TRUE(dialog_->isVisible());
        EXPECT_FALSE(dialog_->Answer());
        EXPECT_EQ(grid()->currentRow(), c.row);
        EXPECT_EQ(grid()->currentColumn(), c.col);
        EXPECT_EQ(cellText()->isVisible(), c.editorOpens);
        // The whole refused text is selected, so the next key typed replaces it.
        if (c.editorOpens)
            EXPECT_EQ(cellText()->selectedText(), c.text);
        EXPECT_EQ(dialog_->MinSpeed(1), before);
    }
}

TEST_F(ControllerDialogTest, TheGridIsJudgedBeforeTheTimeOuts) {
    open(6, true);
    DeviceControllerDialog &d = *dialog_;
    // Three faults are planted at once: order 3 with two axes, and 0 in both time-out boxes. Each
    // OK reports a single fault, so the messages reveal the order of the checks.
    editCell(14, 2, "3");
    d.TextStopTimeOut->setText("0");
    d.TextCmdTimeOut->setText("0");
    pressOK();
    ASSERT_EQ(responder_.messages().size(), 1u);
    EXPECT_EQ(responder_.messages()[0].text, "順番：1～2");
    // The refusal left the cell's editor open. Enter closes it first, so that editCell() starts
    // from the grid as it expects.
    QTest::keyClick(cellText(), Qt::Key_Return);
    editCell(14, 2, "1");
    responder_.clear();
    // With the order mended, OK gets past the grid and stops at the stop time-out. The command
    // time-out is still 0 but is not mentioned.
    pressOK();
    ASSERT_EQ(responder_.messages().size(), 1u);
    EXPECT_EQ(responder_.messages()[0].text, "停止確認ﾀｲﾑｱｳﾄ：1～32767");
    EXPECT_EQ(responder_.messages()[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(QApplication::focusWidget(), d.TextStopTimeOut);
    EXPECT_EQ(d.TextStopTimeOut->selectedText(), "0");
    EXPECT_FALSE(d.Answer());
    // The box now shows 0 while the dialog's value keeps the 30 it was opened with, because
    // nothing is stored until every check has passed.
    EXPECT_EQ(d.StopTimeOut, 30);
}

TEST_F(ControllerDialogTest, AnAxisOfTheGraphicScreenMustStayInUse) {
    // Axis 2 is given to the graphic screen of this entry first, so that taking it out of use in
    // the grid causes a conflict.
    model::GraphicAxisCtl().setAxis(kEnv, 0, 2);
    open(6, false);
    DeviceControllerDialog &d = *dialog_;
    clickCell(1, 3);
    QTest::keyClick(cellCombo(), Qt::Key_Down); // axis 2: not used
    // Button 1 is the graphic choice. It is set so that an OK which wrote the screen type before
    // refusing would be caught below.
    d.OptAxisCtlType[1]->setChecked(true);
    // The 7 is a marker: Interval has to be still 0 after the refusal, which shows that the
    // controller-wide values were not stored either.
    d.TextInterval->setText("7");
    pressOK();
    ASSERT_EQ(responder_.messages().size(), 1u);
    EXPECT_EQ(responder_.messages()[0].text,
              "The axis specified 'not use' is specified as the operation axis by graphic axis "
              "control settings. Please check.");
    EXPECT_EQ(responder_.messages()[0].icon, MsgIcon::Critical);
    // The refused OK changed nothing: not the screen type, not the dialog's values.
    EXPECT_FALSE(model::GraphicAxisCtl().AxisCtlType(kEnv));
    EXPECT_FALSE(model::GraphicAxisCtl().Enable(kEnv));
    EXPECT_EQ(d.Connect(2), kTrue);
    EXPECT_EQ(d.Interval, 0);
    EXPECT_TRUE(d.isVisible());

    // Back in use, the same OK goes through and writes the screen type.
    clickCell(1, 3);
    // The combo box moves back one item, from not used to used. Nothing else is touched, so the
    // conflict alone was what held OK back.
    QTest::keyClick(cellCombo(), Qt::Key_Up);
    responder_.clear();
    pressOK();
    EXPECT_TRUE(responder_.messages().empty());
    EXPECT_TRUE(d.Answer());
    EXPECT_TRUE(model::GraphicAxisCtl().AxisCtlType(kEnv));
    EXPECT_TRUE(model::GraphicAxisCtl().Enable(kEnv));
}

TEST_F(ControllerDialogTest, TheIntervalIsCheckedWhenItIsLeft) {
    open(6, true, {}, true, 3);
    DeviceControllerDialog &d = *dialog_;
    // The values stand for text that is no number, an empty box, a number below 0, and "1e9",
    // which is short enough for the box but still refused.
    for (const char *refused : {"ab", "", "-1", "1e9"}) {
        responder_.clear();
        // The check runs when the box loses focus, so it needs the focus before OK is clicked. The
        // click then takes the focus away and sets the check off.
        d.TextInterval->setFocus();
        d.TextInterval->setText(refused);
        pressOK();
        // Exactly one message shows that leaving the box and pressing OK do not both report the
        // same fault. The dialog has to stay open with the focus back in the box.
        ASSERT_EQ(responder_.messages().size(), 1u) << refused;
        EXPECT_EQ(responder_.messages()[0].text, "ｲﾝﾀｰﾊﾞﾙ = 0 - 9999");
        EXPECT_EQ(responder_.messages()[0].icon, MsgIcon::Critical);
        EXPECT_EQ(QApplication::focusWidget(), d.TextInterval);
        EXPECT_TRUE(d.isVisible());
    }
    responder_.clear();
    // 9999 is the upper end of the range and is accepted. The focus is still in the box after the
    // last refusal, so it need not be set again.
    d.TextInterval->setText("9999");
    pressOK();
    EXPECT_TRUE(responder_.messages().empty());
    EXPECT_EQ(d.Interval, 9999);
}

TEST_F(ControllerDialogTest, CancelAndTheCloseBoxKeepEverything) {
    open(6, false);
    editCell(2, 2, "Renamed");
    QTest::mouseClick(dialog_->CancelButton, Qt::LeftButton);
    EXPECT_FALSE(dialog_->Answer());
    EXPECT_FALSE(dialog_->isVisible());
    // The edit reached the grid cell but not the dialog's value, since only OK copies one to the
    // other.
    EXPECT_NE(dialog_->AxisName(1), "Renamed");

    // Closing the window has to count as Cancel. A second type is used, so the rule is also tried
    // on a different page.
    open(15, false);
    dialog_->close();
    EXPECT_FALSE(dialog_->Answer());
}

TEST_F(ControllerDialogTest, AStoreThatOverflowsIsReportedAndStoresNothing) {
    open(6, false);
    // The number is far beyond 2147483647, the largest 32-bit int, so it cannot be converted when
    // the grid is stored.
    editCell(10, 3, "99999999999");
    clickCell(1, 3);
    QTest::keyClick(cellCombo(), Qt::Key_Down); // the axis is not checked, only stored
    pressOK();
    ASSERT_EQ(responder_.messages().size(), 1u);
    // The message is built from the caption for the type, the name of the store routine, and the
    // number and text of the runtime error.
    EXPECT_EQ(responder_.messages()[0].text, "[TARN/VELL-D2 Settings SetInputDX]\r\n6 Overflow");
    EXPECT_EQ(responder_.messages()[0].icon, MsgIcon::Critical);
    EXPECT_FALSE(dialog_->Answer());
    // The store takes axis 2 out of use only in the grid's copy of things. SetInputDX alone keeps
    // what it wrote before failing, so the dialog has to shield its own values from a store that
    // breaks off half way.
    EXPECT_EQ(dialog_->Connect(2), kTrue);
}

TEST_F(ControllerDialogTest, ATypeWithoutAPageDoesNothingOnOk) {
    open(8, false);
    pressOK();
    EXPECT_TRUE(responder_.shown().empty());
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_FALSE(dialog_->Answer());
    // The search gives no object name, so it would find any table in the dialog. Finding none
    // confirms that no grid was built, which leaves OK with nothing to check or store.
    EXPECT_EQ(dialog_->findChild<QTableWidget *>(), nullptr);
}

} // namespace
} // namespace quenlo::ui::ctl::testing
