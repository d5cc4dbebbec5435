// The graphic-screen settings dialog.
#include "ui/controller_settings/GraphicAxisCtlSettingsForm.h"

#include "model/RuntimeError.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/FieldValidation.h"
#include "platform/forms/VbColor.h"
#include "ui/controller_settings/NumberRules.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quenlo::ui::ctl {

namespace {
// Edits the settings of a graphic axis-control screen: axis, range and direction for X, Y and Z,
// the grid, the colours and the number of recorded positions. The caller sets the properties
// before the first show, when Form_Load copies them into the controls made by build(). Clicks keep
// dependent controls in step, validators check single fields, and CmdOK_Click has Check_Input
// compare fields with each other before it copies the controls back. Colours take a shorter way:
// chooseColour writes the property as soon as one is picked. AxisNoTbl links positions in the axis
// lists to axis numbers.
QString tr2(const char *japanese, const QString &english) {
    return model::JapaneseMode() ? QString::fromUtf8(japanese) : english;
}
QString text(int id) {
    return model::TextTableAt(id);
}
void showError(const QString &message) {
    platform::Dialogs::MsgBox(message, platform::MsgIcon::Critical);
}
// The order matters: Form_Load and CmdOK_Click work with the index, where 0 is plus and 1 is
// minus.
QComboBox *signList(QWidget *parent) {
    auto *list = new QComboBox(parent);
    list->addItems({QStringLiteral("+"), QStringLiteral("-")});
    return list;
}
} // namespace

GraphicAxisCtlSettingsForm::GraphicAxisCtlSettingsForm(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Graphic Axis Control Settings"));
    build();
}

// Runs once from the constructor, so the captions keep the language that was active then. The
// controls stay empty until Form_Load.
void GraphicAxisCtlSettingsForm::build() {
    auto *top = new QVBoxLayout(this);
    auto *frame1 = new QGroupBox(tr2("操作軸", text(200)), this);
    auto *row1 = new QHBoxLayout(frame1);
    auto *frame2 = new QGroupBox(tr2("表示範囲", text(601)), this);
    auto *row2 = new QHBoxLayout(frame2);
    static const char *const names[] = {"X :", "Y : ", "Z : "};
    // Index 0, 1 and 2 stand for X, Y and Z in the lists, ranges and unit labels alike, and in
    // axis_, area_ and dir_ as well.
    for (int i = 0; i < 3; ++i) {
        row1->addWidget(new QLabel(QLatin1String(names[i]), frame1));
        CmbAxis[i] = new QComboBox(frame1);
        row1->addWidget(CmbAxis[i]);
        row2->addWidget(new QLabel(QLatin1String(names[i]).trimmed(), frame2));
        TxtArea[i] = new QLineEdit(frame2);
        LblUnit[i] = new QLabel(frame2);
        row2->addWidget(TxtArea[i]);
        row2->addWidget(LblUnit[i]);
    }
    top->addWidget(frame1);
    top->addWidget(frame2);

    auto *middle = new QHBoxLayout;
    auto *frame3 = new QGroupBox(tr2("座標軸の方向", text(602)), this);
    auto *dirs = new QGridLayout(frame3);
    for (int k = 0; k < 2; ++k) {
        CmbDirX[k] = signList(frame3);
        CmbDirY[k] = signList(frame3);
        CmbDirZ[k] = signList(frame3);
    }
    // X: index 1 at the left end, 0 at the right; Y and Z: index 0 at the top, 1 below.
    dirs->addWidget(new QLabel(QStringLiteral("X"), frame3), 0, 0);
    dirs->addWidget(CmbDirX[1], 0, 1);
    dirs->addWidget(CmbDirX[0], 0, 2);
    dirs->addWidget(new QLabel(QStringLiteral("Y"), frame3), 1, 0);
    dirs->addWidget(CmbDirY[0], 1, 1);
    dirs->addWidget(CmbDirY[1], 1, 2);
    dirs->addWidget(new QLabel(QStringLiteral("Z"), frame3), 2, 0);
    dirs->addWidget(CmbDirZ[0], 2, 1);
    dirs->addWidget(CmbDirZ[1], 2, 2);
    auto *frame7 = new QGroupBox(tr2("操作エリア", text(611)), this);
    auto *colours = new QVBoxLayout(frame7);
    CmdAreaBackColor = new QPushButton(frame7);
    CmdGridJikuColor = new QPushButton(frame7);
    colours->addWidget(new QLabel(tr2("背景の色", text(612)), frame7));
    colours->addWidget(CmdAreaBackColor);
    colours->addWidget(new QLabel(tr2("座標軸の色", text(613)), frame7));
    colours->addWidget(CmdGridJikuColor);
    middle->addWidget(frame3);
    middle->addWidget(frame7);
    top->addLayout(middle);

    auto *frame4 = new QGroupBox(tr2("グリッド線", text(603)), this);
    auto *grid = new QGridLayout(frame4);
    OptGrid[0] = new QRadioButton(tr2("表示しない", text(604)), frame4);
    OptGrid[1] = new QRadioButton(tr2("表示する", text(605)), frame4);
    TxtGrid = new QLineEdit(frame4);
    CmdGridColor = new QPushButton(frame4);
    // Radio buttons with the same parent exclude each other. The separate box keeps the snap pair
    // independent of the grid pair in frame4.
    Frame5 = new QGroupBox(tr2("グリッドにスナップ", text(606)), frame4);
    auto *snap = new QVBoxLayout(Frame5);
    OptSnap[0] = new QRadioButton(tr2("スナップしない", text(607)), Frame5);
    OptSnap[1] = new QRadioButton(tr2("スナップする", text(608)), Frame5);
    snap->addWidget(OptSnap[0]);
    snap->addWidget(OptSnap[1]);
    grid->addWidget(OptGrid[0], 0, 0);
    grid->addWidget(OptGrid[1], 1, 0);
    grid->addWidget(new QLabel(tr2("間隔 :", text(271) + u':'), frame4), 2, 0);
    grid->addWidget(TxtGrid, 2, 1);
    grid->addWidget(new QLabel(tr2("グリッド線の色", text(614)), frame4), 0, 1);
    grid->addWidget(CmdGridColor, 1, 1);
    grid->addWidget(Frame5, 0, 2, 3, 1);
    top->addWidget(frame4);

    auto *frame6 = new QGroupBox(tr2("位置記録", text(609)), this);
    auto *row6 = new QHBoxLayout(frame6);
    TxtMemoryNum = new QLineEdit(frame6);
    row6->addWidget(new QLabel(tr2("記録最大数 :", text(610)), frame6));
    row6->addWidget(TxtMemoryNum);
    top->addWidget(frame6);

    auto *buttons = new QHBoxLayout;
    CmdOK = new QPushButton(tr2("設定", text(142)), this);
    CmdCancel = new QPushButton(tr2("キャンセル", text(144)), this);
    buttons->addStretch();
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCancel);
    top->addLayout(buttons);

    for (int i = 0; i < 3; ++i) {
        connect(CmbAxis[i], &QComboBox::currentIndexChanged, this, [this, i] { CmbAxis_Click(i); });
        // Both limits are exclusive: 0 and 100000000 are refused. The lambda takes i by value
        // because it runs long after the loop has ended.
        platform::FieldValidation::setValidate(TxtArea[i], [this, i] {
            const double v = ValueOfText(TxtArea[i]->text());
            return fieldCheck(
                TxtArea[i], v > 0 && v < 100000000, "表示範囲:0より大きく100000000より小さい値",
                text(601) + QStringLiteral(" : Larger than 0 and smaller than 100000000"));
        });
    }
    // Zero passes here, but with positive ranges Check_Input later asks for at least a tenth of
    // the smallest one.
    platform::FieldValidation::setValidate(TxtGrid, [this] {
        return fieldCheck(TxtGrid, ValueOfText(TxtGrid->text()) >= 0, "グリッド間隔:0以上",
                          text(271) + QStringLiteral(" : 0 or more"));
    });
    // Both limits are allowed. CmdOK_Click does not repeat this test; the upper one also keeps the
    // number well inside the 16 bits it is rounded to.
    platform::FieldValidation::setValidate(TxtMemoryNum, [this] {
        const double v = ValueOfText(TxtMemoryNum->text());
        return fieldCheck(TxtMemoryNum, v >= 10 && v <= 1000, "位置記録最大数:10～1000",
                          text(610) + QStringLiteral(" 10->1000"));
    });
    for (int n = 0; n < 2; ++n)
        connect(OptGrid[n], &QRadioButton::toggled, this, [this, n](bool on) {
            // A change of choice toggles two buttons, one off and one on. Reacting only to the one
            // switched on runs OptGrid_Click once, with the new choice.
            if (on)
                OptGrid_Click(n);
        });
    connect(CmdGridColor, &QPushButton::clicked, this,
            [this] { chooseColour(CmdGridColor, GridColor); });
    connect(CmdGridJikuColor, &QPushButton::clicked, this,
            [this] { chooseColour(CmdGridJikuColor, GridJikuColor); });
    connect(CmdAreaBackColor, &QPushButton::clicked, this,
            [this] { chooseColour(CmdAreaBackColor, AreaBackColor); });
    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
}

// The caller works out the range test beforehand and passes it as ok. The text must also be
// numeric, so a value that merely converts into the range is not enough. On refusal the message is
// shown here, and the caller only passes on the false.
bool GraphicAxisCtlSettingsForm::fieldCheck(QLineEdit *box, bool ok, const QString &japanese,
                                            const QString &english) {
    if (IsNumericText(box->text()) && ok)
        return true;
    showError(model::JapaneseMode() ? japanese : english);
    return false;
}

// The number of the controller axis, 1 to 4, that is assigned to X, Y or Z; 0 stands for none.
short GraphicAxisCtlSettingsForm::Axis(int i) const {
    model::CheckSubscript(i, 0, 2);
    return axis_[i];
}
void GraphicAxisCtlSettingsForm::setAxis(int i, short value) {
    model::CheckSubscript(i, 0, 2);
    axis_[i] = value;
}
double GraphicAxisCtlSettingsForm::Area(int i) const {
    model::CheckSubscript(i, 0, 2);
    return area_[i];
}
void GraphicAxisCtlSettingsForm::setArea(int i, double value) {
    model::CheckSubscript(i, 0, 2);
    area_[i] = value;
}
bool GraphicAxisCtlSettingsForm::Dir(int i) const {
    model::CheckSubscript(i, 0, 2);
    return dir_[i];
}
void GraphicAxisCtlSettingsForm::setDir(int i, bool value) {
    model::CheckSubscript(i, 0, 2);
    dir_[i] = value;
}
// The per-axis properties count from 1 like the controller's axes, so slot 0 of these arrays is
// out of reach for the caller.
bool GraphicAxisCtlSettingsForm::Connect(int j) const {
    model::CheckSubscript(j, 1, 4);
    return connect_[j];
}
void GraphicAxisCtlSettingsForm::setConnect(int j, bool value) {
    model::CheckSubscript(j, 1, 4);
    connect_[j] = value;
}
QString GraphicAxisCtlSettingsForm::AxisName(int j) const {
    model::CheckSubscript(j, 1, 4);
    return axisName_[j];
}
void GraphicAxisCtlSettingsForm::setAxisName(int j, const QString &value) {
    model::CheckSubscript(j, 1, 4);
    axisName_[j] = value;
}
QString GraphicAxisCtlSettingsForm::unit(int j) const {
    model::CheckSubscript(j, 1, 4);
    return unit_[j];
}
void GraphicAxisCtlSettingsForm::setUnit(int j, const QString &value) {
    model::CheckSubscript(j, 1, 4);
    unit_[j] = value;
}

// Loads on the first show only. A later show keeps what the controls hold, and properties set in
// between do not reach them.
void GraphicAxisCtlSettingsForm::showEvent(QShowEvent *event) {
    if (!loaded_)
        Form_Load();
    QDialog::showEvent(event);
}

void GraphicAxisCtlSettingsForm::Form_Load() {
    loaded_ = true;
    // Entries past the last connected axis must read 0, the number for none.
    AxisNoTbl.fill(0);
    for (int i = 0; i < 3; ++i) {
        // Clearing and filling the list changes its current index, which would call CmbAxis_Click
        // while the table is still being built.
        QSignalBlocker block(CmbAxis[i]);
        CmbAxis[i]->clear();
        CmbAxis[i]->addItem(QStringLiteral("None"));
        int k = 1;
        // Only connected axes are listed, so list position and axis number drift apart. With axes
        // 1 and 3 connected the table becomes 0, 1, 3, 0, 0, and position 2 means axis 3. The
        // three lists get the same entries and can share one table.
        for (int j = 1; j <= 4; ++j)
            if (connect_[j]) {
                CmbAxis[i]->addItem(axisName_[j]);
                AxisNoTbl[k++] = static_cast<short>(j);
            }
    }
    for (int i = 0; i < 3; ++i) {
        // An axis that is no longer connected is not in the table and falls back to position 0,
        // "None". In the example above, a stored axis 2 would do so, while a stored axis 3 is
        // found at position 2.
        int found = 0;
        for (int k = 0; k <= 4; ++k)
            if (AxisNoTbl[k] == axis_[i] && k < CmbAxis[i]->count()) {
                found = k;
                break;
            }
        CmbAxis[i]->setCurrentIndex(found);
        // Called directly because setCurrentIndex sends no signal when the index stays the same,
        // and the unit label would then not be set.
        CmbAxis_Click(i);
        TxtArea[i]->setText(MessageNumber(area_[i]));
    }
    const std::array<std::array<QComboBox *, 2>, 3> dirLists{CmbDirX, CmbDirY, CmbDirZ};
    for (int i = 0; i < 3; ++i) {
        // The two ends of an axis get opposite signs: true puts plus in list 0 and minus in list
        // 1, false the reverse.
        dirLists[i][0]->setCurrentIndex(dir_[i] ? 0 : 1);
        dirLists[i][1]->setCurrentIndex(dir_[i] ? 1 : 0);
    }
    OptGrid[Grid ? 1 : 0]->setChecked(true);
    OptGrid_Click(Grid ? 1 : 0);
    TxtGrid->setText(MessageNumber(GridInterval));
    OptSnap[Snap ? 1 : 0]->setChecked(true);
    TxtMemoryNum->setText(QString::number(MemoryNum));
    const auto paint = [](QPushButton *b, uint32_t c) {
        b->setStyleSheet(QStringLiteral("background-color: %1").arg(platform::fromBgr(c).name()));
    };
    paint(CmdGridColor, GridColor);
    paint(CmdAreaBackColor, AreaBackColor);
    paint(CmdGridJikuColor, GridJikuColor);
}

// Position 0 is "None" and -1 an empty list; both clear the label. Other positions go through
// AxisNoTbl to the axis whose unit is shown.
void GraphicAxisCtlSettingsForm::CmbAxis_Click(int i) {
    const int k = CmbAxis[i]->currentIndex();
    LblUnit[i]->setText(k <= 0 || k > 4 ? QString() : unit_[AxisNoTbl[k]]);
}

// Snapping needs a grid, so switching the grid off also selects "no snap" before the controls are
// disabled. Switching it on leaves the snap choice as it is.
void GraphicAxisCtlSettingsForm::OptGrid_Click(int n) {
    const bool on = n == 1;
    if (!on)
        OptSnap[0]->setChecked(true);
    TxtGrid->setEnabled(on);
    Frame5->setEnabled(on);
    OptSnap[0]->setEnabled(on);
    OptSnap[1]->setEnabled(on);
}

// The property comes in by reference and takes the new colour at once, without waiting for OK.
// When the colour dialog returns nothing, property and button stay unchanged.
void GraphicAxisCtlSettingsForm::chooseColour(QPushButton *button, uint32_t &property) {
    const std::optional<QColor> colour =
        platform::Dialogs::GetColor(platform::fromBgr(property), this);
    if (!colour)
        return;
    property = platform::toBgr(*colour);
    button->setStyleSheet(QStringLiteral("background-color: %1").arg(colour->name()));
}

bool GraphicAxisCtlSettingsForm::Check_Input() {
    const int x = CmbAxis[0]->currentIndex(), y = CmbAxis[1]->currentIndex(),
              z = CmbAxis[2]->currentIndex();
    // The lists have the same entries, so equal positions mean the same axis. "None" may appear
    // more than once, hence the tests for 0.
    if ((x != 0 && (x == y || x == z)) || (y != 0 && y == z)) {
        showError(tr2("操作軸指定エラー", QStringLiteral("Axis error.")));
        return false;
    }
    const std::array<std::array<QComboBox *, 2>, 3> dirLists{CmbDirX, CmbDirY, CmbDirZ};
    static const char *const dirJapanese[] = {"X軸方向指定エラー", "Y軸方向指定エラー",
                                              "Z軸方向指定エラー"};
    static const char *const dirEnglish[] = {"X-Axis direction error.", "Y-Axis direction error.",
                                             "Z-Axis direction error."};
    for (int i = 0; i < 3; ++i)
        if (dirLists[i][0]->currentIndex() == dirLists[i][1]->currentIndex()) {
            showError(tr2(dirJapanese[i], QLatin1String(dirEnglish[i])));
            return false;
        }
    // The smallest of the three ranges sets the limits, whichever axes are chosen. Ranges of 100,
    // 50 and 200 give 50, so the interval may run from 5 to 50, both included.
    double m = ValueOfText(TxtArea[0]->text());
    for (int i = 1; i < 3; ++i)
        m = std::min(m, ValueOfText(TxtArea[i]->text()));
    const double g = ValueOfText(TxtGrid->text());
    if (!(m / 10 <= g && g <= m)) {
        showError(model::JapaneseMode() ? QStringLiteral("グリッド間隔エラー (%1～%2)")
                                              .arg(MessageNumber(m / 10), MessageNumber(m))
                                        : QStringLiteral("Grid Interval error. (%1->%2)")
                                              .arg(MessageNumber(m / 10), MessageNumber(m)));
        return false;
    }
    return true;
}

void GraphicAxisCtlSettingsForm::CmdOK_Click() {
    if (!Check_Input())
        return;
    for (int i = 0; i < 3; ++i) {
        // The clamp turns an index of -1, no selection, into 0 and so into no axis, and keeps the
        // index inside the table.
        axis_[i] = AxisNoTbl[std::clamp(CmbAxis[i]->currentIndex(), 0, 4)];
        area_[i] = ValueOfText(TxtArea[i]->text());
    }
    dir_[0] = CmbDirX[0]->currentIndex() == 0;
    dir_[1] = CmbDirY[0]->currentIndex() == 0;
    dir_[2] = CmbDirZ[0]->currentIndex() == 0;
    Grid = !OptGrid[0]->isChecked();
    GridInterval = ValueOfText(TxtGrid->text());
    Snap = !OptSnap[0]->isChecked();
    MemoryNum = RoundToInt16(ValueOfText(TxtMemoryNum->text()));
    // Set before accept(), which closes the dialog and sends its signals, so that whoever reacts
    // to them already finds the answer.
    answer_ = true;
    accept();
}

void GraphicAxisCtlSettingsForm::CmdCancel_Click() {
    answer_ = false;
    reject();
}

} // namespace quenlo::ui::ctl
