// The control-device environment table.
#include "model/EnvSeigyoClass.h"

#include "model/EntryTable.h"

namespace quenlo::model {

// Keeps 32 control-device records addressed from 1, using macro-generated accessors over one
// array. Construction resets each entry through Set_Data, and the same reset later returns an
// entry that Get_Num has claimed. EnvSeigyo hands out one shared table, so a change made through
// it is seen by all its callers.
EnvSeigyoClass::EnvSeigyoClass() {
    Class_Initialize();
}

void EnvSeigyoClass::Class_Initialize() {
    for (int i = 1; i <= kCount; ++i)
        Set_Data(i);
}

#define QUENLO_FIELD(Type, Name, Param)                                                            \
    Type EnvSeigyoClass::Name(int Num) const {                                                     \
        return entryAt(records_, Num).Name;                                                        \
    }                                                                                              \
    void EnvSeigyoClass::set##Name(int Num, Param value) {                                         \
        if (Record *r = findEntry(records_, Num))                                                  \
            r->Name = value;                                                                       \
    }

QUENLO_FIELD(bool, Enable, bool)
QUENLO_FIELD(QString, Wrt_Str, const QString &)
QUENLO_FIELD(QString, Red_Str, const QString &)
QUENLO_FIELD(short, Wait_Time, short)
QUENLO_FIELD(QString, Test_Str, const QString &)
QUENLO_FIELD(short, Check_Mode, short)
QUENLO_FIELD(QString, Check_Str, const QString &)

#undef QUENLO_FIELD

int EnvSeigyoClass::Get_Num() {
    return takeFreeEntry(records_);
}

// The whole record is replaced, so strings set earlier are dropped along with Enable; a caller
// must reset before filling in new values, not after.
void EnvSeigyoClass::Set_Data(int Num) {
    entryAt(records_, Num) = Record();
}

int EnvSeigyoClass::Get_Count() const {
    return countFreeEntries(records_);
}

EnvSeigyoClass &EnvSeigyo() {
    static EnvSeigyoClass table;
    return table;
}

} // namespace quenlo::model
