// The graphic-screen settings table.
#include "model/GraphicAxisCtlClass.h"

#include "model/EntryTable.h"

namespace quenlo::model {

// Entries already hold their defaults from the member initialisers; this pass goes through the
// same reset that later callers use.
GraphicAxisCtlClass::GraphicAxisCtlClass() {
    Class_Initialize();
}

void GraphicAxisCtlClass::Class_Initialize() {
    // Entry numbers are 1-based, so the loop includes kCount itself; 0 would raise the subscript
    // error.
    for (int i = 1; i <= kCount; ++i)
        Set_Data(i);
}

// Assigning a fresh Record restores every member initialiser of the header at once, for example
// 10000 for each of the three areas. A field added to Record is therefore reset without a change
// here.
void GraphicAxisCtlClass::Set_Data(int Num) {
    entryAt(records_, Num) = Record();
}

void GraphicAxisCtlClass::checkScreenAxis(int ScreenAxis) {
    CheckSubscript(ScreenAxis, 0, 2);
}

// Generates the getter and setter of one Record member, so Name must match both that member and
// the declarations in the header. The setter writes only through a non-null pointer, which is how
// a number outside 1-32 leaves the table unchanged.
#define QUENLO_FIELD(Type, Name)                                                                   \
    Type GraphicAxisCtlClass::Name(int Num) const {                                                \
        return entryAt(records_, Num).Name;                                                        \
    }                                                                                              \
    void GraphicAxisCtlClass::set##Name(int Num, Type value) {                                     \
        if (Record *r = findEntry(records_, Num))                                                  \
            r->Name = value;                                                                       \
    }

// The getter looks up the entry before it checks the axis, and the check must precede the indexing
// because std::array's [] does no range check. The setter needs both a found entry and an axis of
// 0-2; axis 3, for instance, writes nothing.
#define QUENLO_SCREEN_AXIS_FIELD(Type, Name)                                                       \
    Type GraphicAxisCtlClass::Name(int Num, int ScreenAxis) const {                                \
        const Record &r = entryAt(records_, Num);                                                  \
        checkScreenAxis(ScreenAxis);                                                               \
        return r.Name[ScreenAxis];                                                                 \
    }                                                                                              \
    void GraphicAxisCtlClass::set##Name(int Num, int ScreenAxis, Type value) {                     \
        Record *r = findEntry(records_, Num);                                                      \
        if (r && validScreenAxis(ScreenAxis))                                                      \
            r->Name[ScreenAxis] = value;                                                           \
    }

QUENLO_FIELD(bool, Enable)
QUENLO_FIELD(bool, AxisCtlType)
QUENLO_SCREEN_AXIS_FIELD(short, Axis)
QUENLO_SCREEN_AXIS_FIELD(double, Area)
QUENLO_SCREEN_AXIS_FIELD(bool, Dir)
QUENLO_FIELD(bool, Grid)
QUENLO_FIELD(double, GridInterval)
QUENLO_FIELD(int, GridColor)
QUENLO_FIELD(int, GridJikuColor)
QUENLO_FIELD(int, AreaBackColor)
QUENLO_FIELD(bool, Snap)
QUENLO_FIELD(short, MemoryNum)

#undef QUENLO_FIELD
#undef QUENLO_SCREEN_AXIS_FIELD

GraphicAxisCtlClass &GraphicAxisCtl() {
    static GraphicAxisCtlClass table;
    return table;
}

} // namespace quenlo::model
