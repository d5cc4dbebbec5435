// Each family's row table against its page as the dialog loads it from a controller
// environment: the grid has the table's rows, each row's label names its setting and each
// axis cell shows that setting of the entry.
#include "ControllerDialogFixture.h"

#include "model/ControllerTypes.h"
#include "model/NumberText.h"
#include "ui/controller_settings/GridRows.h"
#include "ui/controller_settings/PageLayout.h"

namespace quenlo::ui::ctl::testing {
namespace {

// The English label a setting's row starts with.
QString labelOf(Key key) {
    // The test compares these as prefixes, because a label may go on with more text, such as a
    // unit. A new Key needs its own case: the empty text returned after the switch is a prefix of
    // any label and would match every row.
    switch (key) {
    case Key::Connect:
        return "Connect stage";
    case Key::AxisName:
        return "Axis name";
    case Key::Loop:
        return "Open/Close";
    case Key::PulseRate:
        return "Travel per pulse";
    case Key::Unit:
        return "Unit";
    case Key::RevOrigin:
        return "Origin select";
    case Key::Speed1:
        return "Speed1";
    case Key::Speed2:
        return "Speed2";
    case Key::Speed3:
        return "Speed3";
    case Key::Speed4:
        return "Speed4";
    case Key::MinSpeed:
        return "Min speed";
    case Key::MaxSpeed:
        return "Max speed";
    case Key::RateSpeed:
        return "Acceleration time";
    case Key::MoveSpeed:
        return "Speed";
    case Key::Range:
        return "Range";
    case Key::Pitch:
        return "Move pitch";
    case Key::Dist:
        return "Move distance";
    case Key::Turn:
        return "Turn";
    case Key::SetPos:
        return "Return after movement";
    }
    return {};
}

// A setting of axis `a` of the entry, as a cell shows it.
QString entryText(Key key, int env, int a) {
    // The expected text comes straight from the stored entry, not from the dialog, so it is
    // independent of how the page was loaded. "Open" and "Close" are fixed English words, so the
    // page must be opened in English.
    const model::EnvControllerClass &e = model::EnvController();
    switch (key) {
    case Key::Connect:
        return e.Connect(env, a) ? UseText() : NotUseText();
    case Key::AxisName:
        return e.AxisName(env, a);
    case Key::Loop:
        return e.LsLev(env, a) ? "Open" : "Close";
    case Key::PulseRate:
        return model::NumberToText(e.PulseRate(env, a));
    case Key::Unit:
        return e.unit(env, a);
    case Key::RevOrigin:
        return e.RevOrigin(env, a) ? ForwardText() : ReverseText();
    case Key::Speed1:
        return e.Speed1(env, a);
    case Key::Speed2:
        return e.Speed2(env, a);
    case Key::Speed3:
        return e.Speed3(env, a);
    case Key::Speed4:
        return e.Speed4(env, a);
    // The entry keeps one value for both keys: a row labelled "Speed" shows the same number as a
    // "Min speed" row.
    case Key::MinSpeed:
    case Key::MoveSpeed:
        return QString::number(e.MinSpeed(env, a));
    case Key::MaxSpeed:
        return QString::number(e.MaxSpeed(env, a));
    case Key::RateSpeed:
        return QString::number(e.RateSpeed(env, a));
    case Key::Range:
        return QString::number(e.Range(env, a));
    case Key::Pitch:
        return model::NumberToText(e.Pitch(env, a));
    case Key::Dist:
        return model::NumberToText(e.Dist(env, a));
    case Key::Turn:
        return QString::number(e.Turn(env, a));
    case Key::SetPos:
        return e.SetPos(env, a) ? ReturnText() : NotReturnText();
    }
    return {};
}

// Every setting a different value on every axis, except the speed strings and range, which
// the shared rows show once for the controller.
void distinctEntry(model::EnvControllerClass &e, int env) {
    e.setAnsMode(env, true);
    // The numbers of an axis carry its index, so a cell filled from the wrong axis shows up. Axis
    // 3, for example, gets minimum speed 103, maximum speed 2003, acceleration time 33, pitch 4.5
    // and distance 23. The flags differ between axes 1 and 2, so even a two-axis page shows both
    // texts of a flag.
    for (int a = 1; a <= 4; ++a) {
        e.setConnect(env, a, a != 2);
        e.setAxisName(env, a, QStringLiteral("AX%1").arg(a));
        e.setLsLev(env, a, a == 1);
        e.setPulseRate(env, a, 0.5);
        e.setRevOrigin(env, a, a == 1);
        e.setSpeed1(env, a, "S10F100R1");
        e.setSpeed2(env, a, "S20F200R2");
        e.setSpeed3(env, a, "S30F300R3");
        e.setSpeed4(env, a, "S40F400R4");
        e.setMinSpeed(env, a, 100 + a);
        e.setMaxSpeed(env, a, 2000 + a);
        e.setRateSpeed(env, a, 30 + a);
        e.setRange(env, a, 2);
        e.setPitch(env, a, 1.5 + a);
        e.setDist(env, a, 20 + a);
        e.setTurn(env, a, short(a));
        e.setSetPos(env, a, a == 1);
    }
}

TEST_F(ControllerDialogTest, EachFamilysRowTableIsItsLoadedGrid) {
    struct Case {
        const char *family;
        short type;
        // The type alone does not decide the page: type 5 opens the C1 grid when this is true and
        // the Rilo grid when it is false.
        bool ansMode;
        const char *grid;
        RowTable rows;
        int axes;
    } const cases[] = {
        {"Dwel", 4, true, "FGridDwel", kDwelRows, 2},
        {"Rilo", 1, true, "FGridRilo", kRiloRows, 2},
        {"C1 in the DWEL-J5 protocol", 5, false, "FGridRilo", kRiloRows, 2},
        {"C1", 5, true, "FGridC1", kC1Rows, 2},
        {"DX, four axes", 24, true, "FGridDX", kDxRows, 4},
        {"DX, KESH-K1", 15, true, "FGridDX", kDxRows, 1},
        {"DX, TARN-B", 65, true, "FGridDX", kDxRows, 4},
        {"MS, magnescale", 61, true, "FGridMS", kMsRows, 4},
        {"MS, QUOR", 33, true, "FGridMS", kMsRows, 3},
        {"Ubex, two groups", 52, true, "FGridUbex", kUbexRows, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.family);
        gridName_ = QString::fromLatin1(c.grid);
        open(c.type, false, [&c](model::EnvControllerClass &e) {
            // This sets the mode to true, so the mode of the case has to be written after it.
            distinctEntry(e, kEnv);
            e.setAnsMode(kEnv, c.ansMode);
        });
        // The reads below need the grid. A failure here ends the whole test, so the families after
        // it are not tried.
        ASSERT_TRUE(grid() && grid()->isVisible());
        // Row 0 is the heading and is not in the table, so 15 table rows make a grid of 16. Two
        // columns stand before the axes, the group name and the label, so four axes make six
        // columns.
        EXPECT_EQ(grid()->rowCount(), int(c.rows.size()) + 1);
        EXPECT_EQ(grid()->columnCount(), c.axes + 2);
        for (const GridRow &r : c.rows) {
            SCOPED_TRACE(r.row);
            // TARN-B types show the same stored pulse rate under another label, so only the
            // expected label changes here and the value check below stays the same.
            const bool resolution = model::IsTarnBType(c.type) && r.key == Key::PulseRate;
            EXPECT_TRUE(cell(r.row, 1).startsWith(resolution ? "Min resolution" : labelOf(r.key)))
                << cell(r.row, 1).toStdString();
            // Axis 1 sits in column 2, hence col - 1. A row shared by the whole controller passes
            // in each column too, because its setting was given the same value on all four axes.
            for (int col = 2; col < grid()->columnCount(); ++col)
                EXPECT_EQ(cell(r.row, col), entryText(r.key, kEnv, col - 1)) << col;
        }
    }
}

} // namespace
} // namespace quenlo::ui::ctl::testing
