// The spreadsheet-instructed plan: which workbook drives the run, which device each
// instruction column addresses, which instruments the run reads, where results go, and the
// device checks that guard its start.
#pragma once

#include <QString>
#include <array>

namespace quenlo::model {

struct PlanTool {
    short DevIx = -1; // device-list number of a measuring instrument
    short EnvIx = -1; // its entry in the instrument table
};

struct PlanColumn {
    short DevIx = -1;  // device-list number; -1 for a column without a device
    short EnvIx = -1;  // the device's environment entry
    short AxisIx = -1; // controller axis 1-4; -1 for a control device
    bool operator==(const PlanColumn &) const = default;
};

struct PlanRecord {
    static constexpr int kTools = 32;
    static constexpr int kColumns = 257;

    short Type = 1; // 1 continuous run, 2 step mode
    short MTsCount = 0;
    std::array<PlanTool, kTools> MT{};
    short AxesCount = 0;
    std::array<PlanColumn, kColumns> Axis{};
    QString ExcelFileName;
    QString CsvFileName;
    QString Comment; // line breaks are CR LF
    QString InstructionFileName;
    bool MultiSheet = false;
    bool ReturnToStartPosition = true;
    short MarkDevice = -1;
    QString MarkString;
    QString NoMarkString;
    bool MarkRead = false;
    bool ClearStartPosFlg = false;
};

// The two flags stored beside the plan, as at start-up and after a clear.
inline constexpr bool kClearedDispErrFlg = true;
inline constexpr bool kClearedInstStartMsgFlg = false;

// The program's one plan and the two flags stored beside it.
PlanRecord &Plan();
bool &PlanDispErrFlg();
bool &PlanInstStartMsgFlg();

// Back to the defaults, flags included.
void ResetPlan();

// Device n has just left the device list: references above n move down by one and take the
// environment entry of the device now at their number.
void RenumberPlanDevice(short &n);

// True when every device the plan uses is connected. Shows nothing.
bool CheckPlanDevState();

} // namespace quenlo::model
