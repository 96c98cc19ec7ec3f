#pragma once
// Shared set-up of the function tests: a label with variables that hold values, and
// the stream targets a label file and the clipboard give the function records.
#include "StoredBlock.h"
#include "VarsTestSupport.h"
#include "services/TLanguageModule.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "controls/TIO.h"
#include "database/driver_list.h"
#include "platform/TOutwardText.h"
#include "platform/codepage.h"
#include "platform/global_memory.h"

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class TVordDatabase;

using testing_support::ReadBlock;
using testing_support::WriteBlock;

// The driver list a lookup sees: records of these type names, or none.
inline void SetDriverTypes(std::initializer_list<const char*> types) {
    DriverList().clear();
    for (const char* type : types) DriverList().push_back(MakeDriverRecord(type, type, "STANDARD"));
}

// One byte string per sub-stream, as a compound label file keeps them.
struct SubStreams {
    std::array<std::stringstream, TIO::MaxStreams> streams;

    void AttachForWriting(TIO& io) {
        for (int i = 0; i < TIO::MaxStreams; ++i) io.SetStreams(static_cast<std::ostream*>(&streams[size_t(i)]), i);
    }
    void AttachForReading(TIO& io) {
        for (int i = 0; i < TIO::MaxStreams; ++i) {
            streams[size_t(i)].seekg(0);
            io.SetStreams(static_cast<std::istream*>(&streams[size_t(i)]), i);
        }
    }
    std::string Bytes(int i) const { return streams[size_t(i)].str(); }
    void SetBytes(int i, const std::string& bytes) { streams[size_t(i)].str(bytes); }
};


// The label as the function tests need it: it records which objects were told a new
// designer text, and it may keep a database list as labels before version 25 do.
class FunctionLabel : public FakeLabel {
public:
    void ShowVarInObjects(const TVar& var, const std::string& text) override {
        refreshed.emplace_back(var.Name, text);
    }
    std::vector<TVordDatabase*>* GetDatabases() override { return databases.empty() ? nullptr : &databases; }

    std::vector<std::pair<std::string, std::string>> refreshed;
    std::vector<TVordDatabase*> databases;
};

class FunctionTest : public VarsTest {
protected:
    // The English texts, so that error texts can be read; an empty error stack.
    void SetUp() override {
        VarsTest::SetUp();
        module_ = TLanguageModule::Load(TLanguageModule::EnglishModule);
        SetLanguageModule(module_.get());
        ErrorStack().Clear();
    }
    void TearDown() override {
        ErrorStack().Clear();
        SetLanguageModule(nullptr);
        VarsTest::TearDown();
    }
    // The error stack's main text and entries, one a line; the stack is emptied.
    static std::string ErrorText() {
        platform::TOutwardText all;
        ErrorStack().GetText(all);
        for (int i = 0; i < ErrorStack().GetCount(); ++i) {
            platform::TOutwardText entry;
            ErrorStack().GetEntryText(entry, i);
            all += "\n" + entry;
        }
        ErrorStack().Clear();
        return platform::Utf8ToAnsi(all.Text());
    }

    // A variable of the label holding `value`.
    TVar* Var(int id, const char* name, const std::string& value = {}, int length = 10, int formatId = 0) {
        TVar* var = label_.NewVar(id, name, formatId);
        var->Length = length;
        var->Value = value;
        return var;
    }
    // Wires a function to its variables and puts it in the label's list.
    template <typename F>
    F* Add(F* function, std::vector<TVar*> inputs, std::vector<TVar*> outputs) {
        function->Inputs = std::move(inputs);
        function->Outputs = std::move(outputs);
        for (TVar* input : function->Inputs) input->GetFunctions().Add(function);
        label_.functions.Add(function);
        return function;
    }
    // The printed text of a variable.
    static std::string Printed(TVar* var) {
        std::string text;
        var->GetPrintText(text);
        return text;
    }

    FunctionLabel label_;

private:
    std::unique_ptr<TLanguageModule> module_;
};
