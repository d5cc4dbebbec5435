// The device list: up to 32 registered devices, packed in entries 1 to N in the order of the
// main window's device list view.
#pragma once

#include <QString>
#include <array>

namespace quenlo::model {

class DevListClass {
public:
    static constexpr int kCount = 32;

    DevListClass();

    // Empties the whole list; the clear commands call it to reset the list in place.
    void Class_Initialize();

    // Every accessor raises the subscript error for Num outside 1-32.
    bool Enable(int Num) const;
    void setEnable(int Num, bool value);
    short Dev_kind(int Num) const;
    void setDev_kind(int Num, short value);
    short Dev_Vell(int Num) const;
    void setDev_Vell(int Num, short value);
    QString Dev_Name(int Num) const;
    void setDev_Name(int Num, const QString &value);
    short Dev_IF(int Num) const;
    void setDev_IF(int Num, short value);
    short Dev_No(int Num) const;
    void setDev_No(int Num, short value);
    short Dev_State(int Num) const;
    void setDev_State(int Num, short value);
    short Dev_Env(int Num) const;
    void setDev_Env(int Num, short value);

    // The first free entry, or 0 when all 32 are in use. The entry is not taken.
    int Get_DevList() const;
    // Deletes device DelNum from a list whose devices occupy entries 1 to ListCnt.
    void Del_DevList(int DelNum, int ListCnt);
    // Frees entry Num; a Num outside 1-32 is ignored.
    void Init_Data(int Num);

private:
    struct Record {
        bool Enable = false;
        short Dev_kind = 0;
        short Dev_Vell = 0;
        QString Dev_Name;
        short Dev_IF = 0;
        short Dev_No = -1;
        short Dev_State = 0;
        short Dev_Env = -1;
    };
    std::array<Record, kCount> records_;
};

// The single device list, created on first use.
DevListClass &DeviceList();

// Every entry 1-32 (in use or not) on interface IF, port No takes connection state State,
// so devices sharing a port never disagree about it.
void Set_DevStateByPort(short IF, short No, short State);

} // namespace quenlo::model
