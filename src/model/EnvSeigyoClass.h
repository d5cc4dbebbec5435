// The control-device environment table: command, expected reply, wait and the connection
// test of up to 32 control devices.
#pragma once

#include <QString>
#include <array>

namespace quenlo::model {

class EnvSeigyoClass {
public:
    static constexpr int kCount = 32;

    EnvSeigyoClass();

    // Frees all 32 entries with their defaults.
    void Class_Initialize();

    // Getters raise the subscript error for Num outside 1-32; setters ignore such a Num.
    bool Enable(int Num) const;
    void setEnable(int Num, bool value);
    QString Wrt_Str(int Num) const;
    void setWrt_Str(int Num, const QString &value);
    QString Red_Str(int Num) const;
    void setRed_Str(int Num, const QString &value);
    short Wait_Time(int Num) const;
    void setWait_Time(int Num, short value);
    QString Test_Str(int Num) const;
    void setTest_Str(int Num, const QString &value);
    short Check_Mode(int Num) const;
    void setCheck_Mode(int Num, short value);
    QString Check_Str(int Num) const;
    void setCheck_Str(int Num, const QString &value);

    // Takes the first free entry (Enable True) and returns its number, or 0 when none is free.
    int Get_Num();
    // Resets entry Num to the defaults and frees it; raises for Num outside 1-32.
    void Set_Data(int Num);
    // The number of free entries.
    int Get_Count() const;

private:
    struct Record {
        bool Enable = false;
        QString Wrt_Str;
        QString Red_Str;
        short Wait_Time = 0;
        QString Test_Str;
        short Check_Mode = 0;
        QString Check_Str;
    };
    std::array<Record, kCount> records_;
};

// The single control-device table, created on first use.
EnvSeigyoClass &EnvSeigyo();

} // namespace quenlo::model
