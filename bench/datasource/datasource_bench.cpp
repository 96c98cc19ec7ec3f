// How long a table takes to open and to walk record by record, reading every field,
// and how much memory an open table holds beside its file's size: a text table and a
// worksheet of 10,000 records, and a query over the text table (copied once per open).
#include "datasource/TBvDatabase.h"
#include "datasource/TExcelDataSet.h"
#include "datasource/TSqlQuery.h"
#include "datasource/TTextDataSet.h"
#include "datasource/calc_records.h"

#include "bench/support/run_benchmarks.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <zip.h>

#include <malloc.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// Folder writes the same 10,000 orders once as a text table and once as a one-sheet workbook, and
// folder() shares that one temporary folder among the benchmarks. Each benchmark sets up a
// TBvDatabase under a name, connects it, and then opens a data set that finds the connection by
// that same name, so the names must match and the connection must come first. The timed runs pass
// the open table to walk(), which reads the visible fields of each record; the memory run compares
// the heap before and after opening instead.
constexpr int kLines = 10000;

// The heap the process holds, in bytes.
long heapBytes() { return static_cast<long>(mallinfo2().uordblks); }

class Folder {
public:
    Folder() {
        std::ofstream out(file("orders.csv"), std::ios::binary);
        // Record 1 is 1,"Article 1, blue",37.50,2001-03-07 and record 28 has the price 36.50,
        // since 28 * 37 = 1036 wraps at 1000. The comma inside the quoted name means a reader has
        // to honour the quotes to split the line into four fields.
        for (int i = 1; i <= kLines; ++i)
            out << i << ",\"Article " << i << ", blue\"," << (i * 37) % 1000 << ".50,2001-03-07\r\n";
        // The stream has to be flushed before the size is read, or the last buffered records would
        // be left out of it.
        out.close();
        size_ = static_cast<long>(QFileInfo(QString::fromStdString(file("orders.csv"))).size());
        writeWorkbook(file("orders.xlsx"));
    }
    std::string path() const { return dir_.path().toStdString(); }
    std::string file(const char* name) const { return path() + "/" + name; }
    long size() const { return size_; }

private:
    // A workbook of one sheet with the same records, under a header row.
    static void writeWorkbook(const std::string& path) {
        // The texts are inline strings, so the workbook needs no shared string part. The cells
        // carry no reference of their own and take their columns from their order in the row.
        std::string sheet =
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
            "<row r=\"1\"><c t=\"inlineStr\"><is><t>CODE</t></is></c><c t=\"inlineStr\"><is><t>NAME</t></is></c>"
            "<c t=\"inlineStr\"><is><t>PRICE</t></is></c></row>";
        // The header occupies row 1, so record i goes to row i + 1: the first record is row 2 and
        // the last is row 10001.
        for (int i = 1; i <= kLines; ++i)
            sheet += "<row r=\"" + std::to_string(i + 1) + "\"><c><v>" + std::to_string(i) +
                     "</v></c><c t=\"inlineStr\"><is><t>Article " + std::to_string(i) + ", blue</t></is></c><c><v>" +
                     std::to_string((i * 37) % 1000) + ".5</v></c></row>";
        sheet += "</sheetData></worksheet>";
        // A reader follows these parts in a chain: the package relationships lead to the workbook,
        // whose sheet "Orders" names the relationship s1, which leads to sheet.xml. A changed id
        // or target has to be changed at both ends.
        const std::string parts[][2] = {
            {"_rels/.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
             "Id=\"r1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
             "Target=\"xl/workbook.xml\"/></Relationships>"},
            {"xl/_rels/workbook.xml.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
             "Id=\"s1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
             "Target=\"sheet.xml\"/></Relationships>"},
            {"xl/workbook.xml",
             "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet "
             "name=\"Orders\" sheetId=\"1\" r:id=\"s1\"/></sheets></workbook>"},
            {"xl/sheet.xml", sheet},
        };
        int error = 0;
        zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (const auto& [name, text] : parts) {
            // The last argument, 0, leaves the buffer with the caller. libzip keeps only the
            // pointer and reads the text in zip_close, so the parts array must live until then.
            zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
            zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
        }
        zip_close(archive);
    }

    // Deletes the folder with both files when the static Folder is destroyed at exit. It is a
    // member, so it exists before the constructor body asks for paths in it.
    QTemporaryDir dir_;
    long size_ = 0;
};

// The files are written on the first call. The benchmarks make that call while setting up, except
// the worksheet one, which first calls it inside its timed loop.
const Folder& folder() {
    static Folder instance;
    return instance;
}

// Adds up the text lengths of the visible fields and hands the sum to DoNotOptimize, so the
// compiler cannot drop the reads. The record counter is overwritten at each call and shows the
// last table walked.
void walk(TDataSet& table, benchmark::State& state) {
    size_t bytes = 0;
    for (table.First(); !table.Eof(); table.Next())
        for (const TField* field : table.Fields())
            if (field->Visible()) bytes += field->AsString().size();
    benchmark::DoNotOptimize(bytes);
    state.counters["records"] = static_cast<double>(table.RecordCount());
}

void BM_TextTableOpenAndWalk(benchmark::State& state) {
    const bool split = state.range(0) != 0;
    TBvDatabase connection("BenchDatabase");
    connection.SetFileName(folder().path());
    connection.SetConnected(true);
    for (auto _ : state) {
        TTextDataSet table("BenchTable");
        table.SetDatabaseName("BenchDatabase");
        table.SetTableName("orders.csv");
        // The splitter for comma-separated, quoted text has to be registered before Open. Argument
        // 0 skips it, so the two runs show what splitting adds.
        if (split) RegisterCalcDataSet(table, std::make_unique<TBvCalcDataSet>(true, ',', '"'));
        table.Open();
        walk(table, state);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_TextTableOpenAndWalk)->Arg(0)->Arg(1)->ArgNames({"split"})->Unit(benchmark::kMillisecond);

void BM_TextTableMemory(benchmark::State& state) {
    TBvDatabase connection("BenchDatabase");
    connection.SetFileName(folder().path());
    connection.SetConnected(true);
    double ratio = 0;
    for (auto _ : state) {
        // Taken after the connection is up and before the table exists, so the difference holds
        // only what the table allocates. The file has been written by then too, since folder() was
        // called for the path.
        const long before = heapBytes();
        TTextDataSet table("BenchTable");
        table.SetDatabaseName("BenchDatabase");
        table.SetTableName("orders");
        table.Open();
        // Read while the table is still open. A ratio of 2 means the table holds twice the size of
        // the text file.
        ratio = static_cast<double>(heapBytes() - before) / static_cast<double>(folder().size());
    }
    state.counters["memory_per_file_byte"] = ratio;
}
// One round is enough: each round would overwrite the ratio, not average it.
BENCHMARK(BM_TextTableMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// With `parse` set each round takes a new connection, so the sheet is parsed again.
void BM_WorksheetOpenAndWalk(benchmark::State& state) {
    const bool parse = state.range(0) != 0;
    auto connection = std::make_unique<TBvDatabase>("BenchWorkbook");
    for (auto _ : state) {
        // The connection starts out unconnected, so the first round connects even when parse is 0;
        // later rounds then reuse it. The table below is local to the round and is gone before the
        // next round replaces the connection.
        if (parse || !connection->Connected()) {
            connection = std::make_unique<TBvDatabase>("BenchWorkbook");
            connection->SetDriver(TBvDbDriver::bdkExcel);
            connection->SetFileName(folder().file("orders.xlsx"));
            connection->SetConnected(true);
        }
        TExcelDataSet table("BenchSheet");
        table.SetDatabaseName("BenchWorkbook");
        table.SetTableName("Orders$");
        table.Open();
        walk(table, state);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_WorksheetOpenAndWalk)->Arg(1)->Arg(0)->ArgNames({"parse"})->Unit(benchmark::kMillisecond);

// The table is opened once outside the loop, so a round covers making the query, running it and
// walking its result.
void BM_QueryOverATextTable(benchmark::State& state) {
    TBvDatabase connection("BenchDatabase");
    connection.SetFileName(folder().path());
    connection.SetConnected(true);
    TTextDataSet table("BenchTable");
    table.SetDatabaseName("BenchDatabase");
    table.SetTableName("orders.csv");
    RegisterCalcDataSet(table, std::make_unique<TBvCalcDataSet>(true, ',', '"'));
    table.Open();
    for (auto _ : state) {
        TSqlQuery query("BenchQuery");
        query.SetDataSet(&table);
        query.SetAlias("orders.csv");
        // The prices are a remainder from 0 to 999 plus a half, and 37 shares no factor with 1000,
        // so each remainder occurs ten times in 10,000 records. The remainders 0 to 99 pass the
        // limit of 100, which makes 1,000 matching records.
        query.SetSQL("SELECT FIELD2, FIELD3 FROM \"orders.csv\" WHERE CAST(FIELD3 AS REAL) < ?");
        query.SetParams({int64_t{100}});
        query.Open();
        walk(query, state);
    }
    // Counts the records of the source table, not the matches, so the rate compares with that of
    // the other benchmarks.
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_QueryOverATextTable)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_support::RunBenchmarks(argc, argv); }
