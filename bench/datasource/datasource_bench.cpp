// How long a table takes to open and to walk record by record, reading every field,
// and how much memory an open table holds beside its file's size.
#include "datasource/TBvDatabase.h"
#include "datasource/TTextDataSet.h"
#include "datasource/calc_records.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kLines = 10000;

// The heap the process holds, in bytes.
long heapBytes() { return static_cast<long>(mallinfo2().uordblks); }

class Folder {
public:
    Folder() {
        std::ofstream out(file("orders.csv"), std::ios::binary);
        for (int i = 1; i <= kLines; ++i)
            out << i << ",\"Article " << i << ", blue\"," << (i * 37) % 1000 << ".50,2001-03-07\r\n";
        out.close();
        size_ = static_cast<long>(QFileInfo(QString::fromStdString(file("orders.csv"))).size());
    }
    std::string path() const { return dir_.path().toStdString(); }
    std::string file(const char* name) const { return path() + "/" + name; }
    long size() const { return size_; }

private:
    QTemporaryDir dir_;
    long size_ = 0;
};

const Folder& folder() {
    static Folder instance;
    return instance;
}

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
        const long before = heapBytes();
        TTextDataSet table("BenchTable");
        table.SetDatabaseName("BenchDatabase");
        table.SetTableName("orders");
        table.Open();
        ratio = static_cast<double>(heapBytes() - before) / static_cast<double>(folder().size());
    }
    state.counters["memory_per_file_byte"] = ratio;
}
BENCHMARK(BM_TextTableMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
