// Result workbooks at full size: writing 10,000 rows of 10 columns and saving them, and
// loading the saved file back. Each should take well under a second; the resident memory of
// the process with such a workbook open is reported beside them.
#include "OffscreenMain.h"
#include "platform/spreadsheet/SpreadsheetApp.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace quenlo::platform::spreadsheet;

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 10;

double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024 * 1024) : 0;
}

// One result row as a run writes it: positions, readings and a control string.
void writeRows(Worksheet &sheet) {
    for (int row = 2; row <= kRows + 1; ++row) {
        for (int column = 1; column <= kColumns - 1; ++column)
            sheet.Cells(row, column).setValue(QString::number(row * 0.001 + column, 'g', 12));
        sheet.Cells(row, kColumns).setValue(QStringLiteral("OUT%1").arg(row % 7));
    }
}

void BM_WriteAndSave10000Rows(benchmark::State &state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("result.xlsx"));
    auto app = SpreadsheetApp::CreateObject();
    app->setVisible(state.range(0) != 0); // with the viewer watching, or without
    for (auto _ : state) {
        const auto book = app->Workbooks().Add();
        const auto sheet = book->Worksheets().Item(1);
        for (int column = 1; column <= kColumns; ++column) {
            sheet->Cells(1, column).setValue(QStringLiteral("Data%1").arg(column));
            sheet->Cells(1, column).setInteriorColorIndex(40);
            sheet->Cells(1, column).BorderAround(0);
        }
        writeRows(*sheet);
        book->SaveAs(path);
        state.counters["resident_MB"] = residentMegabytes();
        book->Close(false);
    }
    app->setDisplayAlerts(false);
    app->Quit();
}
BENCHMARK(BM_WriteAndSave10000Rows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Load10000Rows(benchmark::State &state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("result.xlsx"));
    auto app = SpreadsheetApp::CreateObject();
    {
        const auto book = app->Workbooks().Add();
        writeRows(*book->Worksheets().Item(1));
        book->SaveAs(path);
        book->Close(false);
    }
    for (auto _ : state) {
        const auto book = app->Workbooks().Open(path);
        benchmark::DoNotOptimize(
            book->Worksheets().Item(1)->Cells(kRows + 1, kColumns).ValueText());
        state.counters["resident_MB"] = residentMegabytes();
        book->Close(false);
    }
    app->setDisplayAlerts(false);
    app->Quit();
}
BENCHMARK(BM_Load10000Rows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return quenlo::bench::runOffscreen(argc, argv);
}
