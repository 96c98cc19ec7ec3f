// Printing labels from tables: each label shows an article's name and a Code 128 of its
// code from a table of 10,000 articles, and its customer's name, looked up in a table of
// 500 customers by the article's customer number (a filtered lookup). The articles and
// customers are a CSV folder of the data source server, a SQLite file, or tables of a
// PostgreSQL server; the reference run prints the same label fed by counters.
//
// Each run prints to a PDF file and reports labels per second and the peak memory of the
// process during the run.
//
//   database_print_bench [--benchmark_filter=...]
// PostgreSQL runs need a server made by scripts/pg-test-server: set PG_TEST_SERVER_DIR
// to its folder (its data sources fetch 500 rows at a time, so that a walk holds no whole
// result). Without it those runs are skipped.
#include "services/TDeskTop.h"
#include "checkdigit/TAlgo.h"
#include "database/driver_list.h"
#include "database/bv_catalogue.h"
#include "printing/TBSModule.h"
#include "printing/printer_table.h"
#include "label/TBarcode.h"
#include "label/TLabel.h"
#include "label/TText.h"
#include "label/label_modes.h"
#include "platform/automation.h"
#include "platform/paths.h"
#include "variables/TFormat.h"
#include "variables/TPromptVar.h"
#include "variables/TSeekOperator.h"

#include "bench/support/bench_support.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int kArticles = 10000;
constexpr int kCustomers = 500;
constexpr int kCode128 = 11;

enum Source { Counters = 0, Csv = 1, Sqlite = 2, Postgres = 3 };

const QTemporaryDir* gFolder = nullptr;
bool gPostgres = false;

std::string Code(int i) { return "ART" + std::to_string(100000 + i); }
std::string Article(int i) { return "Article " + std::to_string(i); }
// Runs of customers, so that neighbouring labels often ask for the same one.
int CustomerOf(int i) { return (i / 7) % kCustomers + 1; }

bool RunSql(const QString& driver, const QString& name) {
    bool done = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, "bench-maker");
        db.setDatabaseName(name);
        if (!db.open()) return false;
        QSqlQuery query(db);
        done = query.exec("DROP TABLE IF EXISTS articles") && query.exec("DROP TABLE IF EXISTS customers") &&
               query.exec("CREATE TABLE articles (code VARCHAR(12), name VARCHAR(20), cust INTEGER)") &&
               query.exec("CREATE TABLE customers (id INTEGER, name VARCHAR(20))");
        db.transaction();
        for (int i = 1; done && i <= kArticles; ++i) {
            query.prepare("INSERT INTO articles VALUES (?, ?, ?)");
            query.addBindValue(QString::fromStdString(Code(i)));
            query.addBindValue(QString::fromStdString(Article(i)));
            query.addBindValue(CustomerOf(i));
            done = query.exec();
        }
        for (int i = 1; done && i <= kCustomers; ++i) {
            query.prepare("INSERT INTO customers VALUES (?, ?)");
            query.addBindValue(i);
            query.addBindValue(QString("Customer %1").arg(i));
            done = query.exec();
        }
        done = done && db.commit();
    }
    QSqlDatabase::removeDatabase("bench-maker");
    return done;
}

bool WriteCsv(const QString& folder) {
    std::ofstream articles(QDir(folder).filePath("articles.csv").toStdString(), std::ios::binary);
    for (int i = 1; i <= kArticles; ++i) articles << Code(i) << ',' << Article(i) << ',' << CustomerOf(i) << "\r\n";
    std::ofstream customers(QDir(folder).filePath("customers.csv").toStdString(), std::ios::binary);
    for (int i = 1; i <= kCustomers; ++i) customers << i << ",Customer " << i << "\r\n";
    return bool(articles) && bool(customers);
}

void Show(TLabel& label, TVar* var, int y) {
    auto* text = new TText(&label, label.IncLastObjectId(), 254, y);
    text->Var = var;
    text->VarID = var->ID;
    ++var->UseCount;
    text->Contents = "x";
    text->UpdateForPrinter();
    label.AddObject(text, false);
}

TBarcode* ShowBarcode(TLabel& label, TVar* var, int y) {
    // Its quiet zone within the label.
    auto* barcode = new TBarcode(&label, label.IncLastObjectId(), 600, y);
    barcode->BarcodeData.FreeSymbologyBlock();
    barcode->BarcodeData.BarID = kCode128;
    barcode->Var = var;
    barcode->VarID = var->ID;
    ++var->UseCount;
    barcode->Contents = "ART100001";
    barcode->UpdateForPrinter();
    label.AddObject(barcode, false);
    return barcode;
}

TVar* Output(TLabel& label, TOperator& function, const char* name, int length) {
    auto* var = new TVar(&label, NextFreeVarId(label.GetVariables(), 1));
    var->InputType = TVar::DatabaseField;
    var->Name = name;
    var->Length = length;
    var->SetFormat(label.FindFormat(TFormat::FallbackId));
    label.GetVariables().Add(var);
    function.Outputs.push_back(var);
    return var;
}

TSeekOperator* Lookup(TLabel& label, int id, Source source, const char* table) {
    auto* seek = new TSeekOperator(&label, id);
    TVordDatabase& database = seek->GetDatabase();
    switch (source) {
    case Csv:
        database.DriverType = "TEXT";
        database.Alias = gFolder->path().toStdString();
        database.Delimited = true;
        break;
    case Sqlite:
        database.DriverType = "SQLITE";
        database.Alias = gFolder->filePath("shop.db").toStdString();
        break;
    default:
        database.DriverType = "PostgreSQL Unicode";
        database.Alias = "vord_trust";
        database.IsAlias = true;
        break;
    }
    seek->Name = table;
    seek->TableName = table;
    label.GetFunctions().Add(seek);
    return seek;
}

void Field(TSeekOperator& seek, const char* column, TVar* var) {
    seek.Fields.emplace_back(int(seek.Fields.size()) + 1, column, 20, -1, var != nullptr, var, var ? var->ID : -1, 1);
}

TPromptVar* Counter(TLabel& label, const char* name, const char* prefix) {
    auto* counter = new TPromptVar(&label, NextFreeVarId(label.GetVariables(), 1));
    counter->InputType = TVar::Prompted;
    counter->Name = name;
    counter->SetFormat(label.FindFormat(TFormat::DigitsId));
    counter->DefaultType = TPromptVar::FixedDefault;
    counter->DefaultValue = "100001";
    counter->Prefix = prefix;
    counter->IncrementType = 1;
    counter->Length = 6;
    counter->FixedLength = true;
    label.GetVariables().Add(counter);
    return counter;
}

// One label a sheet of 100 × 50 mm: the article's name, its code as a Code 128 and its
// customer's name.
std::unique_ptr<TLabel> MakeLabel(Source source) {
    auto label = std::make_unique<TLabel>(false);
    label->ApplyPrinter(false, false);
    TLabelSettings& s = label->Settings;
    s.WEBX = 1;
    s.WEBY = 1;
    s.LabelSizeX = 10000;
    s.LabelSizeY = 5000;
    bench_support::AddFormats(*label);

    TVar *name = nullptr, *code = nullptr, *customer = nullptr;
    if (source == Counters) {
        name = Counter(*label, "Name", "Article ");
        code = Counter(*label, "Code", "ART");
        customer = Counter(*label, "Customer", "Customer ");
    } else {
        // The fields in the tables' column order, which names a CSV table's columns.
        TSeekOperator* articles = Lookup(*label, 1, source, "articles");
        code = Output(*label, *articles, "Code", 12);
        name = Output(*label, *articles, "Name", 20);
        TVar* cust = Output(*label, *articles, "Cust", 6);
        Field(*articles, "code", code);
        Field(*articles, "name", name);
        Field(*articles, "cust", cust);
        ++cust->UseCount;

        TSeekOperator* customers = Lookup(*label, 2, source, "customers");
        customers->Inputs = {cust};
        cust->GetFunctions().Add(customers);
        customers->bUseFilter = true;
        customers->SQL = "SELECT * FROM customers WHERE id = :Cust";
        customer = Output(*label, *customers, "Customer", 20);
        Field(*customers, "id", nullptr);
        Field(*customers, "name", customer);
        auto param = std::make_unique<TSeekParam>(label.get());
        param->ParamField = "id";
        param->Var = cust;
        customers->Params.push_back(std::move(param));
    }
    Show(*label, name, 200);
    // The customer's name below the bars, as a user places it: it meets nothing.
    const TBarcode* bars = ShowBarcode(*label, code, 900);
    Show(*label, customer, bars->Rect.bottom + 300);
    return label;
}

void Print(benchmark::State& state) {
    const auto source = Source(state.range(0));
    const int labels = int(state.range(1));
    if (source == Postgres && !gPostgres) {
        state.SkipWithError("PG_TEST_SERVER_DIR names no running test server");
        return;
    }
    auto label = MakeLabel(source);
    const std::string file = gFolder->filePath(QString("print-%1-%2.pdf").arg(source).arg(labels)).toStdString();
    bench_support::ResetPeak();
    for (auto _ : state)
        if (!bench_support::PrintToPdf(*label, file, labels)) state.SkipWithError("the print failed");
    state.counters["labels/s"] = benchmark::Counter(double(labels), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = bench_support::PeakMegabytes();
}

BENCHMARK(Print)
    ->ArgNames({"source", "labels"})
    ->ArgsProduct({{Counters, Csv, Sqlite, Postgres}, {1000, 10000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The test server's ODBC files, as its env file names them; before the first ODBC call.
bool UsePostgres() {
    const char* folder = std::getenv("PG_TEST_SERVER_DIR");
    if (!folder) return false;
    std::ifstream env(std::string(folder) + "/env");
    std::map<std::string, std::string> values;
    for (std::string line; std::getline(env, line);)
        if (const size_t equals = line.find('='); equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    if (values["ODBCINI"].empty()) return false;
    setenv("ODBCSYSINI", values["ODBCSYSINI"].c_str(), 1);
    setenv("ODBCINI", values["ODBCINI"].c_str(), 1);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bench_support::Program program(argc, argv);
    gFolder = &program.Folder();
    gPostgres = UsePostgres();
    InitPrinterTable();
    std::optional<bench_support::EngineStart> engine(std::in_place);
    std::string error;
    int result = platform::RegisterServer(BVDS_MODULE, error) == S_OK ? 0 : 1;
    if (result) std::fprintf(stderr, "The data source server cannot be registered: %s\n", error.c_str());
    if (!result && (!WriteCsv(gFolder->path()) || !RunSql("QSQLITE", gFolder->filePath("shop.db")))) result = 1;
    if (!result && gPostgres && !RunSql("QODBC", "vord_trust")) gPostgres = false;
    if (!result) {
        BuildDriverList();
        result = program.Run();
        CloseDatabaseEngine();
        FreeDriverList();
        ReleaseBvCatalogue();
    }
    engine.reset();
    ExitPrinterTable();
    return result;
}
