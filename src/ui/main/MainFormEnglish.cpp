// The English captions of the main window: put in while it is built for an English start-up,
// and set once more, in the table's order, when it loads in English mode.
#include "model/TextTable.h"
#include "ui/main/MainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace quenlo::ui {

using model::TextTable;
using model::TextTableAt;

namespace {

// Puts the English texts on the main window, mostly from the numbered text table and in a few
// places from literals. Two entry points share the same three steps: menus and buttons, tab
// captions, then the contents of the pages. SetEnglishCaption also turns through the tabs between
// the last two steps, while putEnglishCaptions leaves the current tab alone. Both can run on the
// same window, so the function lists are emptied before they are filled, and the other widgets
// simply have their texts overwritten.
void setPointSize(QLabel *l, int points) {
    QFont f = l->font();
    f.setPointSize(points);
    l->setFont(f);
}

} // namespace

void MainForm::SetEnglishCaption() {
    setEnglishMenusAndButtons();

    // The tabs take their captions before they turn, so turning never measures the captions
    // the window was built with; the tab handler still runs for tabs 1, 2 and 0 in that order.
    setEnglishTabTexts();
    SSTab1->setCurrentIndex(1);
    SSTab1->setCurrentIndex(2);
    SSTab1->setCurrentIndex(0);

    setEnglishPageCaptions();
}

// Keeps the step order of SetEnglishCaption but never changes the current tab, so no tab handler
// runs from here.
void MainForm::putEnglishCaptions() {
    setEnglishMenusAndButtons();
    setEnglishTabTexts();
    setEnglishPageCaptions();
}

void MainForm::setEnglishTabTexts() {
    SSTab1->setTabText(1, TextTable(121));
    SSTab1->setTabText(2, TextTable(122));
    SSTab1->setTabText(0, TextTable(120));
}

void MainForm::setEnglishMenusAndButtons() {
    Mnu_File->setTitle(TextTable(101));
    Mnu_File_Load->setText(TextTable(103));
    Mnu_File_Save->setText(TextTable(102));
    Mnu_File_End->setText(TextTable(104));
    Mnu_Env->setText(TextTable(105));
    Mnu_Info->setTitle(TextTable(106));
    Mnu_Info_Ver->setText(TextTable(107));
    // These two entries use fixed words, not table texts, so a change to the table does not reach
    // them.
    Mnu_DeviceFile_Save->setText(QStringLiteral("Save Device File As..."));
    Mnu_DeviceFile_Load->setText(QStringLiteral("Load Device File"));
    // The help entry and its neighbour are hidden, not renamed, in the English menu.
    Mnu_Info_Help->setVisible(false);
    Mnu_Info_Tmp1->setVisible(false);

    // Texts 110 to 112 also label the matching buttons on the two other pages; rewording one in
    // the table changes it everywhere it is used.
    CommandAdd->setText(TextTable(110));
    CommandDel->setText(TextTable(111));
    CommandClear->setText(TextTable(112));
    CommandSet->setText(TextTable(113));
    CommandCtl->setText(TextTable(114));
    CommandTerm->setText(TextTable(115));
    StartMes->setText(TextTable(116));
    StopMes->setText(TextTable(117));
    CommandEnd->setText(TextTable(118));
}

void MainForm::setEnglishPageCaptions() {
    {
        // Only the emptying is silent. The blocker ends with this block, so adding the first item
        // below makes it current and signals the change as usual.
        const QSignalBlocker quiet(ComboFuncMain);
        ComboFuncMain->clear();
    }
    // The two entries carry the same texts as tabs 1 and 2.
    ComboFuncMain->addItem(TextTable(121));
    ComboFuncMain->addItem(TextTable(122));

    LabelMesTitle->setText(TextTable(129));
    LabelMsg->setText(TextTable(130));
    Frame13->setTitle(TextTable(123));
    Frame14->setTitle(TextTable(124));
    Frame15->setTitle(TextTable(125));
    // Each of these loops gives one text to three labels, which keeps the three device frames
    // worded alike.
    for (QLabel *l : {Label16, Label17, Label18})
        l->setText(TextTable(126));
    for (QLabel *l : {Label19, Label20, Label22})
        l->setText(TextTable(127));
    for (QLabel *l : {Label21, Label23, Label24})
        l->setText(TextTable(128));

    Frame2->setTitle(TextTable(150));
    OptionForm[0]->setText(TextTable(151));
    Frame4->setTitle(TextTable(152));
    CommandRefFile->setText(TextTable(153));
    ComboFunc->clear();
    // The order added here fixes the item indexes: 277 sits at index 1, between 154 and 155,
    // although its number is out of sequence.
    ComboFunc->addItem(TextTable(154));
    ComboFunc->addItem(TextTable(277));
    ComboFunc->addItem(TextTable(155));
    Label14->setText(TextTable(156));
    FrameInfo[0]->setTitle(TextTable(157));
    for (int i = 0; i < 4; ++i) {
        // The four captions are consecutive table entries, so row i = 2 takes text 160. The other
        // captions in this loop are the same in all four rows.
        LabelCont1[i]->setText(TextTableAt(158 + i));
        LabelSpd[i]->setText(TextTable(162));
        setPointSize(LabelMove[i], 8);
        LabelMove[i]->setText(TextTable(163));
        LabelPitch[i]->setText(TextTable(164));
    }
    Label15->setText(TextTable(165));
    Label2->setText(TextTable(166));
    LabelIO->setText(TextTable(167));
    AddCommand->setText(TextTable(110));
    DelCommand->setText(TextTable(111));
    ClearCommand->setText(TextTable(112));
    CommandEnv->setText(TextTable(113));
    CommandStage->setText(TextTable(114));
    Label8->setText(TextTable(168));
    Label9->setText(TextTable(169));
    Label10->setText(TextTable(170));
    Label4->setText(TextTable(168));
    Label1->setText(TextTable(171));
    Label11->setText(TextTable(172));
    Label12->setText(TextTable(173));
    Label13->setText(TextTable(174));
    // The font is set to 8 points before these three labels get their texts.
    for (QLabel *l : {Label5, Label6, Label7})
        setPointSize(l, 8);
    Label5->setText(TextTable(175));
    Label6->setText(TextTable(176));
    Label7->setText(TextTable(177));
    FrameInfo[3]->setTitle(TextTable(178));
    // The device frame of the program tab has no table text; it gets the English word the
    // operator expects beside "Device Register".
    Frame5->setTitle(QStringLiteral("Devices"));

    Frame22->setTitle(TextTable(501));
    CmdInstFileRef->setText(TextTable(153));
    ChkMultiSheet->setText(TextTable(502));
    ChkReturnStartPos->setText(TextTable(503));
    ChkDispErrMsg->setText(TextTable(504));
    ChkInstStartMsg->setText(TextTable(593));
    Frame23->setTitle(TextTable(505));
    Frame24->setTitle(TextTable(506));
    CmdAdd->setText(TextTable(110));
    CmdDelete->setText(TextTable(111));
    CmdDefault->setText(TextTable(507));
    Frame8->setTitle(TextTable(150));
    Frame19->setTitle(TextTable(152));
    OptSave[0]->setText(TextTable(151));
    CmdSaveFileRef->setText(TextTable(153));
    Label27->setText(TextTable(510));
    Frame20->setTitle(TextTable(511));
    CmdDevSet->setText(TextTable(113));
    FrameMarkDev->setTitle(TextTable(513));
    Label26->setText(TextTable(514));
    Label25->setText(TextTable(515));
    // The items are renamed in place, not cleared and added again, so the current choice survives.
    // Both items must already exist, and their positions matter: index 1 is what CmbMeasType_Click
    // reads as a step run.
    CmbMeasType->setItemText(0, TextTable(512));
    CmbMeasType->setItemText(1, TextTable(513));
    CmdExcelClear->setText(TextTable(112));
    LblClearStartPos->setText(TextTable(595));
    // Option 0 stands for ClearStartPosFlg true and option 1 for false; the texts have to stay in
    // that order.
    OptClearStartPos[0]->setText(TextTable(140));
    OptClearStartPos[1]->setText(TextTable(596));
}

} // namespace quenlo::ui
