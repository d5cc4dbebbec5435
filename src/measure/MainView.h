// What the runs and the file commands may do to the main window. MainForm implements it;
// headless runs and tests use their own implementation, so nothing below the windows
// depends on a widget.
#pragma once

#include <QString>

namespace quenlo::measure {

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
};

// The main window of this process, or nothing when none is attached (headless).
MainView *mainView();
void setMainView(MainView *view);

} // namespace quenlo::measure
