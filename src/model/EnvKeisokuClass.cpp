// The measuring-instrument environment table.
#include "model/EnvKeisokuClass.h"

#include "model/RuntimeError.h"

#include <algorithm>

namespace quenlo::model {

EnvKeisokuClass::EnvKeisokuClass() {
    Class_Initialize();
}

void EnvKeisokuClass::Class_Initialize() {
    for (int i = 1; i <= kCount; ++i)
        Set_Data(i);
}

const EnvKeisokuClass::Record &EnvKeisokuClass::at(int Num) const {
    CheckSubscript(Num, 1, kCount);
    return records_[Num - 1];
}

EnvKeisokuClass::Record *EnvKeisokuClass::find(int Num) {
    return Num >= 1 && Num <= kCount ? &records_[Num - 1] : nullptr;
}

#define QUENLO_FIELD(Type, Name, Param)                                                            \
    Type EnvKeisokuClass::Name(int Num) const {                                                    \
        return at(Num).Name;                                                                       \
    }                                                                                              \
    void EnvKeisokuClass::set##Name(int Num, Param value) {                                        \
        if (Record *r = find(Num))                                                                 \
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
    for (int i = 1; i <= kCount; ++i) {
        if (!records_[i - 1].Enable) {
            records_[i - 1].Enable = true;
            return i;
        }
    }
    return 0;
}

void EnvKeisokuClass::Set_Data(int Num) {
    CheckSubscript(Num, 1, kCount);
    records_[Num - 1] = Record();
}

int EnvKeisokuClass::Get_Count() const {
    return static_cast<int>(
        std::count_if(records_.begin(), records_.end(), [](const Record &r) { return !r.Enable; }));
}

EnvKeisokuClass &EnvKeisoku() {
    static EnvKeisokuClass table;
    return table;
}

} // namespace quenlo::model
