// The attached main window.
#include "measure/MainView.h"

namespace quenlo::measure {

namespace {
MainView *attached = nullptr;
}

MainView *mainView() { return attached; }
void setMainView(MainView *view) { attached = view; }

} // namespace quenlo::measure
