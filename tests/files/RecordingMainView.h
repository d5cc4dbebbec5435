// A main window without widgets for the file commands: every hook records its call, the
// click handlers act on the run settings as the window's do, and the serial controls are real.
#pragma once

#include "platform/serial/CommControl.h"
#include "view/MainView.h"

#include <QStringList>

namespace quenlo::files::test {

// Turns calls on the window's hooks into text entries in one ordered list, so a test can compare
// which calls came, with what arguments and in what order, as plain strings. Tab, row count and
// selected device are also kept as state and handed back by the matching getters, which leave no
// entry. Four overrides add their entry and then pass the call on to the base class, so its own
// handling still takes place. Nothing here empties the list: a test interested in one command has
// to clear it first.
class RecordingMainView : public view::MainView {
public:
    RecordingMainView() {
        // Each slot gets a control of its own; a slot left as a default shared pointer would be
        // null.
        for (auto &c : controls)
            c = std::make_shared<platform::CommControl>();
    }

    QStringList calls;
    comm::CommControlArray controls;
    short selDevNo = 0;
    int tab = 0;
    int rows = 0; // ListView1
    bool validateCancels = false;
    QString textFile;

    void setLabelMesCnt(const QString &caption) override { calls << "LabelMesCnt " + caption; }
    void setTextFile(const QString &path) override {
        textFile = path;
        calls << "TextFile " + path;
    }
    void hideMain() override { calls << "hideMain"; }
    void showMain() override { calls << "showMain"; }

    void DspDevList() override {
        // The entry goes in before the base call, so entries from hooks that the base sets off
        // would follow it.
        calls << "DspDevList";
        MainView::DspDevList();
    }
    void DspDevListItem(short n) override { calls << QStringLiteral("DspDevListItem %1").arg(n); }
    void DspDevCnt() override { calls << "DspDevCnt"; }
    void DspUseList() override { calls << "DspUseList"; }
    void DspMesCnt() override { calls << "DspMesCnt"; }
    void HideUseInfo() override { calls << "HideUseInfo"; }
    void setFrameInfoVisible(int i, bool visible) override {
        // A bool goes through arg() as a number: index 2 shown gives "FrameInfo 2 1", hidden
        // "FrameInfo 2 0".
        calls << QStringLiteral("FrameInfo %1 %2").arg(i).arg(visible);
    }
    void ReadyExcelMeasTab() override { calls << "ReadyExcelMeasTab"; }
    void TextCnt_Validate(bool &Cancel) override {
        calls << "TextCnt_Validate";
        // Overwrites whatever the caller passed in, in both directions.
        Cancel = validateCancels;
    }
    void setComboFuncIndex(int index) override {
        calls << QStringLiteral("ComboFunc %1").arg(index);
        MainView::setComboFuncIndex(index);
    }
    void setComboFuncMainIndex(int index) override {
        calls << QStringLiteral("ComboFuncMain %1").arg(index);
        MainView::setComboFuncMainIndex(index);
    }
    void setOptionForm(int index) override {
        calls << QStringLiteral("OptionForm %1").arg(index);
        MainView::setOptionForm(index);
    }
    void setTxtInstFile(const QString &path) override { calls << "TxtInstFile " + path; }
    int SSTab1Tab() const override { return tab; }
    void setSSTab1Tab(int t) override {
        tab = t;
        calls << QStringLiteral("SSTab1 %1").arg(t);
    }
    void setBusyPointer(bool busy) override { calls << QStringLiteral("BusyPointer %1").arg(busy); }
    void focusCommandEnd() override { calls << "CommandEnd focus"; }
    short SelDevNo() const override { return selDevNo; }
    void setSelDevNo(short n) override { selDevNo = n; }
    int ListView1Count() const override { return rows; }
    void clearListView1() override {
        rows = 0;
        calls << "clearListView1";
    }
    void addListView1Row(short kind) override {
        ++rows;
        calls << QStringLiteral("addListView1Row %1").arg(kind);
    }
    void clearListViewUse() override { calls << "clearListViewUse"; }
    void setNextUseDefaults(short position, short wait) override {
        calls << QStringLiteral("NextUse %1 %2").arg(position).arg(wait);
    }
    void setConnectChecks(bool retest) override {
        calls << QStringLiteral("ConnectChecks %1").arg(retest);
    }
    // The array is returned by value, but its elements are shared pointers, so callers reach the
    // same controls as the test.
    comm::CommControlArray MSComm1() const override { return controls; }
};

} // namespace quenlo::files::test
