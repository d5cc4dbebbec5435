// The attached main window.
#include "view/MainView.h"

#include "model/DevListClass.h"
#include "model/RunSettings.h"
#include "platform/serial/CommControl.h"
#include "stage/StageObjects.h"

#include <QCoreApplication>

namespace quenlo::view {

namespace {
// Keeps the pointer to the attached main window and gives MainView's hooks their windowless
// behaviour. Those defaults still change the run settings and create controller objects. The
// pointer is not owned: a view must be detached with null before it is destroyed, or mainView()
// would hand out a dangling one.
MainView *attached = nullptr;
}

void MainView::DspDevList() {
    const model::DevListClass &list = model::DeviceList();
    for (int n = 1; n <= model::DevListClass::kCount; ++n) {
        // Disabled devices and those of a kind other than 1 get no controller object.
        if (!list.Enable(n) || list.Dev_kind(n) != 1)
            continue;
        stage::CreateControllerObj(n);
    }
}

QString MainView::SetFileTitle() const {
    return QStringLiteral("QUENLO.wzs");
}

QString MainView::SetFilePath() const {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/QUENLO.wzs");
}

void MainView::setComboFuncIndex(int index) {
    model::RunSettings &rs = model::RunSet();
    // Indexes 0 and 1 both give mode 1 and differ only in the link flag; index 2 gives mode 2
    // without the link.
    rs.Mes_Mode = index == 2 ? 2 : 1;
    rs.Mes_VellLink = index == 1;
    DspMesCnt();
}

void MainView::setComboFuncMainIndex(int index) {
    model::RunSet().KeisokuType = static_cast<short>(index);
}

void MainView::setOptionForm(int index) {
    model::RunSet().OutputFormat = static_cast<short>(index);
    // A file chosen under the previous format is not kept: the setting and the box are emptied
    // together.
    model::RunSet().OutputFile.clear();
    setTextFile(QString());
}

int MainView::ListView1Count() const {
    int rows = 0;
    for (int n = 1; n <= model::DevListClass::kCount; ++n)
        if (model::DeviceList().Enable(n))
            ++rows;
    return rows;
}

comm::CommControlArray MainView::MSComm1() const {
    comm::CommControlArray controls;
    // Ports count from 1 and array slots from 0, so port 8 goes to slot 7.
    for (int i = 1; i <= 8; ++i) {
        controls[i - 1] = comm::CommControlTable(i);
        // Without a window nobody made the controls yet; the ports still need them.
        if (!controls[i - 1])
            controls[i - 1] = std::make_shared<platform::CommControl>();
    }
    return controls;
}

MainView *mainView() {
    return attached;
}
void setMainView(MainView *view) {
    attached = view;
}

} // namespace quenlo::view
