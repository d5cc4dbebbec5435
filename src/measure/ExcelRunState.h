// The values a spreadsheet-instructed run shares between its routines, kept in one record
// that lives from one run to the next, and the grammar of the measuring column.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace quenlo::comm {
class CommObject;
}

namespace quenlo::measure {

struct ExcelRunState {
    // Instruction workbook and sheets.
    QString InstBookName;
    bool InstBookOpen = false;
    bool ResultBookReady = false;
    std::vector<int> InstSheetIndex; // worksheet index (from 1) of each instruction sheet
    int CurInstSheet = 0;
    int CurResultSheet = 0;
    short RunSheetCount = 0;
    long InstRowTotal = 0;
    long InstRowCount = 0;

    // Row texts; the entry after the last instruction column is the measuring column.
    QStringList AxisValues;
    QStringList PrevAxisValues;
    QStringList OutAxisValues;
    QStringList DataValues;
    QStringList StartPosValues;

    bool RowMeasured = false;
    bool ExcelMeasAbort = false;

    // Borrowed interface objects: one per instruction column, one per measuring tool.
    std::vector<std::shared_ptr<comm::CommObject>> ColumnIOobj;
    std::array<std::shared_ptr<comm::CommObject>, 32> ToolIOobj{};

    short TextFileNo = 0;
    bool TextFileOpen = false;
};

// The one run state of the program.
ExcelRunState &RunState();

// The 65 tokens of a measuring column; entry 0 holds the first token.
inline constexpr int kMeasTokens = 65;
using MeasTokens = std::array<QString, kMeasTokens>;

// Upper-cases Text in place and cuts it into wait ("W" and seconds) and tool ("#" and number)
// tokens. Without a tool token every tool of the plan is read after the given tokens. False
// when the text breaks the grammar; the tokens read so far stay in Tokens.
bool CheckMeasStr(QString &Text, MeasTokens &Tokens);

} // namespace quenlo::measure
