// The control-device environment table.
#include "model/EnvSeigyoClass.h"

#include "model/RuntimeError.h"

#include <algorithm>

namespace quenlo::model {

EnvSeigyoClass::EnvSeigyoClass() {
    Class_Initialize();
}

void EnvSeigyoClass::Class_Initialize() {
    for (int i = 1; i <= kCount; ++i)
        Set_Data(i);
}

const EnvSeigyoClass::Record &EnvSeigyoClass::at(int Num) const {
    CheckSubscript(Num, 1, kCount);
    return records_[Num - 1];
}

EnvSeigyoClass::Record *EnvSeigyoClass::find(int Num) {
    return Num >= 1 && Num <= kCount ? &records_[Num - 1] : nullptr;
}

#define QUENLO_FIELD(Type, Name, Param)                                                            \
    Type EnvSeigyoClass::Name(int Num) const {                                                     \
        return at(Num).Name;                                                                       \
    }                                                                                              \
    void EnvSeigyoClass::set##Name(int Num, Param value) {                                         \
        if (Record *r = find(Num))                                                                 \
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
    for (int i = 1; i <= kCount; ++i) {
        if (!records_[i - 1].Enable) {
            records_[i - 1].Enable = true;
            return i;
        }
    }
    return 0;
}

void EnvSeigyoClass::Set_Data(int Num) {
    CheckSubscript(Num, 1, kCount);
    records_[Num - 1] = Record();
}

int EnvSeigyoClass::Get_Count() const {
    return static_cast<int>(
        std::count_if(records_.begin(), records_.end(), [](const Record &r) { return !r.Enable; }));
}

EnvSeigyoClass &EnvSeigyo() {
    static EnvSeigyoClass table;
    return table;
}

} // namespace quenlo::model
