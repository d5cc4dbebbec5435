// What the runs and the file commands may do to the main window. MainForm implements it;
// headless runs and tests use their own implementation, so nothing below the windows
// depends on a widget.
#pragma once

#include <QString>

#include "comm/StdCommModule.h"

namespace quenlo::view {

class MainView {
public:
    virtual ~MainView() = default;

    // --- Run display ----------------------------------------------------------------
    // Caption of LabelMesCnt: the number of result rows written.
    virtual void setLabelMesCnt(const QString &caption) = 0;
    // The box TextFile that shows the accepted output file.
    virtual void setTextFile(const QString &path) = 0;
    // A run hides the main window and shows it again (brought forward) afterwards.
    virtual void hideMain() = 0;
    virtual void showMain() = 0;
    // The mark string box TxtMark of the spreadsheet-instructed tab, which the step window's
    // close hands its edited mark string back to.
    virtual void setTxtMark(const QString &text) { (void)text; }

    // --- Settings and device files -------------------------------------------------
    // Every hook below has a neutral body so that a headless caller need override only what
    // it shows.

    // Fills ListView1 from the device list and creates each enabled controller's driver and
    // axis objects. The default creates the objects only; an override that fills the list
    // calls it too.
    virtual void DspDevList();
    // Refreshes row n of ListView1 from device n.
    virtual void DspDevListItem(short n) { (void)n; }
    virtual void DspDevCnt() {}
    virtual void DspUseList() {}
    virtual void DspMesCnt() {}
    virtual void HideUseInfo() {}
    virtual void setFrameInfoVisible(int i, bool visible) { (void)i, (void)visible; }
    virtual void ReadyExcelMeasTab() {}
    // Empties the column-to-device grid FGridT (the instruction workbook lost its sheets).
    virtual void clearFGridT() {}
    // The repeat-count box's validation; Cancel True when it refused the count.
    virtual void TextCnt_Validate(bool &Cancel) { Cancel = false; }
    // Setting an index runs the control's own click handler, as choosing it would. The
    // defaults do to the run settings what those handlers do.
    virtual void setComboFuncIndex(int index);
    virtual void setComboFuncMainIndex(int index);
    virtual void setOptionForm(int index);
    virtual void setTxtInstFile(const QString &path) { (void)path; }
    // The tab strip SSTab1 (0 devices, 1 program-instructed, 2 spreadsheet-instructed).
    virtual int SSTab1Tab() const { return 0; }
    virtual void setSSTab1Tab(int tab) { (void)tab; }
    // The hourglass on the window and its tab strip while a load runs.
    virtual void setBusyPointer(bool busy) { (void)busy; }
    virtual void focusCommandEnd() {}
    // The device-list number of the ListView1 row last clicked; 0 for none.
    virtual short SelDevNo() const { return 0; }
    virtual void setSelDevNo(short n) { (void)n; }
    // ListView1 keeps one row per registered device, row n showing device n. The default
    // count is the number of registered devices.
    virtual int ListView1Count() const;
    virtual void clearListView1() {}
    // A new last row with the placeholder text and icon of device kind 1-3.
    virtual void addListView1Row(short kind) { (void)kind; }
    // ListViewUse and its remembered selection.
    virtual void clearListViewUse() {}
    // What the device-use dialog proposes for the next procedure entry.
    virtual void setNextUseDefaults(short position, short wait) { (void)position, (void)wait; }
    // The outcome of the automatic communication test after a load: True when a device
    // failed it, so the next START tests again.
    virtual void setConnectChecks(bool retest) { (void)retest; }
    // The remembered settings-file name and full path (SetFileTitle, SetFilePath); before any
    // load or save "QUENLO.wzs" and that name in the program folder.
    virtual QString SetFileTitle() const;
    virtual QString SetFilePath() const;
    // The eight serial controls MSComm1; the default is the set last bound.
    virtual comm::CommControlArray MSComm1() const;
};

// The main window of this process, or nothing when none is attached (headless).
MainView *mainView();
void setMainView(MainView *view);

} // namespace quenlo::view
