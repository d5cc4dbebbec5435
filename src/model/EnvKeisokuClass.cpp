// The measuring-instrument environment table.
#include "model/EnvKeisokuClass.h"

#include "model/EntryTable.h"

namespace quenlo::model {

// Keeps 32 records addressed from 1, with one macro generating a getter and setter for each field.
// The constructor passes every entry through Set_Data, so the table starts out free and filled
// with the defaults written in Record. Get_Num claims an entry, and Set_Data gives it back through
// the same reset.
EnvKeisokuClass::EnvKeisokuClass() {
    Class_Initialize();
}

void EnvKeisokuClass::Class_Initialize() {
    for (int i = 1; i <= kCount; ++i)
        Set_Data(i);
}

// The getter goes through entryAt, while the setter tests the pointer from findEntry and skips the
// store when it is null.
#define QUENLO_FIELD(Type, Name, Param)                                                            \
    Type EnvKeisokuClass::Name(int Num) const {                                                    \
        return entryAt(records_, Num).Name;                                                        \
    }                                                                                              \
    void EnvKeisokuClass::set##Name(int Num, Param value) {                                        \
        if (Record *r = findEntry(records_, Num))                                                  \
            r->Name = value;                                                                       \
    }

QUENLO_FIELD(bool, Enable, bool)
QUENLO_FIELD(QString, Wrt_Str, const QString &)
QUENLO_FIELD(QString, Red_Str, const QString &)
QUENLO_FIELD(short, Data_Div, short)
QUENLO_FIELD(bool, Edit_Enable, bool)
QUENLO_FIELD(short, Edit_Start, short)
QUENLO_FIELD(short, Edit_Length, short)
QUENLO_FIELD(short, Retry_Num, short)
QUENLO_FIELD(short, Retry_Interval, short)
QUENLO_FIELD(short, Dummy_Num, short)
QUENLO_FIELD(QString, Test_Str, const QString &)
QUENLO_FIELD(short, Check_Mode, short)
QUENLO_FIELD(QString, Check_Str, const QString &)
QUENLO_FIELD(QString, Sep_Str, const QString &)
QUENLO_FIELD(short, Read_Wait, short)

#undef QUENLO_FIELD

int EnvKeisokuClass::Get_Num() {
    return takeFreeEntry(records_);
}

// Assigning a fresh Record resets every field at once, and its Enable of false is what frees the
// entry.
void EnvKeisokuClass::Set_Data(int Num) {
    entryAt(records_, Num) = Record();
}

int EnvKeisokuClass::Get_Count() const {
    return countFreeEntries(records_);
}

EnvKeisokuClass &EnvKeisoku() {
    static EnvKeisokuClass table;
    return table;
}

} // namespace quenlo::model
