// The measuring-instrument environment table: command, reply editing, retries and the
// connection test of up to 32 instruments.
#pragma once

#include <QString>
#include <array>

namespace quenlo::model {

class EnvKeisokuClass {
public:
    static constexpr int kCount = 32;

    EnvKeisokuClass();

    // Frees all 32 entries with their defaults.
    void Class_Initialize();

    // Getters raise the subscript error for Num outside 1-32; setters ignore such a Num.
    bool Enable(int Num) const;
    void setEnable(int Num, bool value);
    QString Wrt_Str(int Num) const;
    void setWrt_Str(int Num, const QString &value);
    QString Red_Str(int Num) const;
    void setRed_Str(int Num, const QString &value);
    short Data_Div(int Num) const;
    void setData_Div(int Num, short value);
    bool Edit_Enable(int Num) const;
    void setEdit_Enable(int Num, bool value);
    short Edit_Start(int Num) const;
    void setEdit_Start(int Num, short value);
    short Edit_Length(int Num) const;
    void setEdit_Length(int Num, short value);
    short Retry_Num(int Num) const;
    void setRetry_Num(int Num, short value);
    short Retry_Interval(int Num) const;
    void setRetry_Interval(int Num, short value);
    short Dummy_Num(int Num) const;
    void setDummy_Num(int Num, short value);
    QString Test_Str(int Num) const;
    void setTest_Str(int Num, const QString &value);
    short Check_Mode(int Num) const;
    void setCheck_Mode(int Num, short value);
    QString Check_Str(int Num) const;
    void setCheck_Str(int Num, const QString &value);
    QString Sep_Str(int Num) const;
    void setSep_Str(int Num, const QString &value);
    short Read_Wait(int Num) const;
    void setRead_Wait(int Num, short value);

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
        short Data_Div = 0;
        bool Edit_Enable = false;
        short Edit_Start = 1;
        short Edit_Length = 1;
        short Retry_Num = 0;
        short Retry_Interval = 10;
        short Dummy_Num = 0;
        QString Test_Str;
        short Check_Mode = 0;
        QString Check_Str;
        QString Sep_Str = QStringLiteral(",");
        short Read_Wait = 0;
    };
    std::array<Record, kCount> records_;
};

// The single instrument table, created on first use.
EnvKeisokuClass &EnvKeisoku();

} // namespace quenlo::model
