// The device list and its packing on deletion.
#include "model/DevListClass.h"

#include "model/EntryTable.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"

namespace quenlo::model {

namespace {
// A deleted controller's environment goes back to the defaults every free entry holds.
constexpr short kFreeControllerType = 24;
} // namespace

// The member initialisers already leave each record free, so construction changes nothing by this
// call; the work sits in Class_Initialize so that a list in use can be emptied the same way.
DevListClass::DevListClass() {
    Class_Initialize();
}

void DevListClass::Class_Initialize() {
    for (int i = 1; i <= kCount; ++i)
        Init_Data(i);
}

// Enable alone decides whether firstFreeEntry sees an entry as taken; clearing it through
// setEnable leaves the other fields as they were and closes no gap.
bool DevListClass::Enable(int Num) const {
    return entryAt(records_, Num).Enable;
}
void DevListClass::setEnable(int Num, bool value) {
    entryAt(records_, Num).Enable = value;
}
short DevListClass::Dev_kind(int Num) const {
    return entryAt(records_, Num).Dev_kind;
}
void DevListClass::setDev_kind(int Num, short value) {
    entryAt(records_, Num).Dev_kind = value;
}
short DevListClass::Dev_Vell(int Num) const {
    return entryAt(records_, Num).Dev_Vell;
}
void DevListClass::setDev_Vell(int Num, short value) {
    entryAt(records_, Num).Dev_Vell = value;
}
QString DevListClass::Dev_Name(int Num) const {
    return entryAt(records_, Num).Dev_Name;
}
void DevListClass::setDev_Name(int Num, const QString &value) {
    entryAt(records_, Num).Dev_Name = value;
}
short DevListClass::Dev_IF(int Num) const {
    return entryAt(records_, Num).Dev_IF;
}
void DevListClass::setDev_IF(int Num, short value) {
    entryAt(records_, Num).Dev_IF = value;
}
short DevListClass::Dev_No(int Num) const {
    return entryAt(records_, Num).Dev_No;
}
void DevListClass::setDev_No(int Num, short value) {
    entryAt(records_, Num).Dev_No = value;
}
short DevListClass::Dev_State(int Num) const {
    return entryAt(records_, Num).Dev_State;
}
void DevListClass::setDev_State(int Num, short value) {
    entryAt(records_, Num).Dev_State = value;
}
short DevListClass::Dev_Env(int Num) const {
    return entryAt(records_, Num).Dev_Env;
}
void DevListClass::setDev_Env(int Num, short value) {
    entryAt(records_, Num).Dev_Env = value;
}

// The number is only looked up, so a second call before setEnable(Num, true) returns the same
// entry again.
int DevListClass::Get_DevList() const {
    return firstFreeEntry(records_);
}

void DevListClass::Del_DevList(int DelNum, int ListCnt) {
    const Record &deleted = entryAt(records_, DelNum);
    // A list longer than the table cannot be packed: refuse before anything changes.
    if (DelNum < ListCnt)
        CheckSubscript(ListCnt, 1, kCount);

    // This must run before the list is packed: deleted refers to a slot of records_, which the
    // shift below overwrites with the next device. For kind 1, a Dev_Env outside the environment
    // table raises here, while the list is still unchanged.
    switch (deleted.Dev_kind) {
    case 1:
        EnvController().Set_Data(deleted.Dev_Env, kFreeControllerType);
        break;
    case 2:
        EnvKeisoku().Set_Data(deleted.Dev_Env);
        break;
    case 3:
        EnvSeigyo().Set_Data(deleted.Dev_Env);
        break;
    default:
        break;
    }

    if (DelNum == ListCnt) {
        Init_Data(DelNum);
    } else if (DelNum < ListCnt) {
        // Entry i sits at index i - 1, so each step copies entry i + 1 down onto entry i. With
        // DelNum 2 and ListCnt 4, entries 3 and 4 become 2 and 3. Dev_Env travels with its record,
        // so the environment tables need no shifting.
        for (int i = DelNum; i < ListCnt; ++i)
            records_[i - 1] = records_[i];
        // The last device now stands in two entries; freeing the old one keeps both from naming
        // the same environment.
        Init_Data(ListCnt);
    }
}

void DevListClass::Init_Data(int Num) {
    if (Record *r = findEntry(records_, Num))
        *r = Record();
}

DevListClass &DeviceList() {
    static DevListClass list;
    return list;
}

// Enable is not consulted. A free entry holds interface 0 and port -1, so a call for a real port
// number passes it by.
void Set_DevStateByPort(short IF, short No, short State) {
    DevListClass &list = DeviceList();
    for (int i = 1; i <= DevListClass::kCount; ++i)
        if (list.Dev_IF(i) == IF && list.Dev_No(i) == No)
            list.setDev_State(i, State);
}

} // namespace quenlo::model
