// Reads a label's function block from outside bytes, then puts every function read
// through its operations and writes the block again. Input: one byte choosing the
// label's file version and whether it is a stock, then the block. Every failure must
// be the stream's own exception; nothing may read or write past a buffer.
#include "services/TVordError.h"
#include "services/TVordProfile.h"
#include "controls/TIO.h"
#include "platform/TXOwl.h"
#include "platform/global_memory.h"
#include "variables/TAppID.h"
#include "variables/TEuroCurrency.h"
#include "variables/TFormat.h"
#include "variables/TLabelContext.h"
#include "variables/TOperator.h"
#include "variables/TPicture.h"
#include "variables/TVar.h"
#include "variables/TVars.h"
#include "variables/functionlist.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Versions[] = {29, 28, 25, 24, 23, 22, 21, 18, 14, 13};

// A label with variables of the kinds the functions read and fill.
class FuzzLabel : public TLabelContext {
public:
    explicit FuzzLabel(int version) : version_(version), vars_(this), functions_(this) {
        for (int id = 1; id <= 12; ++id) {
            auto* var = new TVar(this, id);
            var->Name = "V" + std::to_string(id);
            var->Value = id % 3 == 0 ? "12.50" : id % 3 == 1 ? "0950110153000" : "AB,\"C\"";
            var->Length = id * 3;
            var->UseCount = id % 2;
            if (id == 6) {
                var->SetFormat(&date_);
                var->SetInputPicture(TPicture::Create(TPicture::Date));
            }
            vars_.Add(var);
        }
        formats_ = {&all_, &date_};
    }
    ~FuzzLabel() override {
        for (TOperator* function : functions_) delete function;
        for (TVar* var : vars_) delete var;
    }
    int GetVersion() const override { return version_; }
    void SetVersion(int32_t version) override { version_ = version; }
    TVars& GetVariables() override { return vars_; }
    TOperators& GetFunctions() override { return functions_; }
    std::vector<TFormat*>& GetFormats() override { return formats_; }
    bool IsEvaluating() const override { return evaluating_; }
    void SetEvaluating(bool on) override { evaluating_ = on; }
    TProductionInfo* GetProduction() const override { return nullptr; }
    bool PrinterHasClock() const override { return false; }
    std::vector<std::string> GetPrinterClockFormats(int) const override { return {}; }
    bool IsVarShownByObject(int varId) const override { return varId % 4 == 0; }
    void ShowVarInObjects(const TVar&, const std::string&) override {}
    std::optional<std::string> NameOfObjectShowing(int) const override { return std::nullopt; }
    TVar* VarOfObjectNamed(const std::string&) const override { return nullptr; }

private:
    int version_;
    bool evaluating_ = false;
    TVars vars_;
    TOperators functions_;
    TFormat all_{0, "All"};
    TFormat date_{TFormat::DateId, "Date"};
    std::vector<TFormat*> formats_;
};

void Exercise(FuzzLabel& label) {
    for (TOperator* function : label.GetFunctions()) {
        ErrorStack().Clear();
        function->Evaluate();
        label.SetEvaluating(true);
        function->BeginRun(1);
        function->Evaluate();
        label.SetEvaluating(false);
        function->UpdateOutputs();
        std::string sample;
        for (const TVar* output : function->Outputs) function->GetOutputSample(output->ID, sample);
        function->SaveVarRefs();
        function->RestoreVarRefs();
    }
    ErrorStack().Clear();
    HGLOBAL block = GlobalAlloc(GHND, 0);
    TIO out;
    out.SetOutputBlock(&block);
    out.Open();
    try {
        WriteFunctionList(out, label.GetFunctions(), false);
    } catch (const TXOwl&) {
        // Values that only a damaged file holds may not fit their stored fields.
    }
    out.Close();
    GlobalFree(block);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static const std::string folder = "/tmp/functions-fuzz-" + std::to_string(::getpid());
    setenv("BRIMVALE_SETTINGS_DIR", folder.c_str(), 1);
    const std::string appi = folder + "-APPI.DEF";
    if (FILE* file = std::fopen(appi.c_str(), "w")) {
        std::fputs("[AI1]\nID=1\nAppID=00\nMaxLen=18\nAttributes=3\nCheckDigit=1\nGroup=S\n"
                   "[AI2]\nID=2\nAppID=10\nMaxLen=20\n[AI3]\nID=3\nAppID=310\nMaxLen=6\nAttributes=3\nUseMultiplier=1\n"
                   "[AI4]\nID=4\nAppID=8003\nMaxLen=30\nAttributes=5\nMinLen=3\nUseLength=1\n"
                   "[S1]\nID=11\nAppID=00\nMaxLen=1\nAttributes=3\n[S2]\nID=12\nAppID=00\nMaxLen=16\n",
                   file);
        std::fclose(file);
    }
    LoadAppIDs(appi);
    ReleaseProfileCache();
    std::remove(appi.c_str());
    TEuroCurrency eur;
    eur.Name = "EUR";
    TEuroCurrency dem;
    dem.Name = "DEM";
    dem.Rate = 1.95583;
    Currencies() = {eur, dem};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int version = Versions[data[0] % std::size(Versions)];
    const bool stock = (data[0] & 0x80) != 0;
    FuzzLabel label(version);
    HGLOBAL block = GlobalAlloc(GHND, size - 1);
    if (size > 1) std::memcpy(GlobalLock(block), data + 1, size - 1);
    GlobalUnlock(block);
    TIO in;
    in.SetInputBlock(&block);
    in.Open();
    try {
        ReadFunctionList(in, &label, label.GetFunctions(), label.GetVariables(), stock);
    } catch (const TXOwl&) {
        // A refused block keeps the functions read before it.
    }
    in.Close();
    GlobalFree(block);
    Exercise(label);
    return 0;
}
