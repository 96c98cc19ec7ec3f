#pragma once
// Shared set-up of the variables tests: a private settings folder (an empty WIN.INI
// unless a test writes one) and a fixed clock.
#include "TestSupport.h"
#include "variables/clock.h"

#include <gtest/gtest.h>

#include <QDateTime>

class VarsTest : public ::testing::Test {
protected:
    // Tuesday, 5 March 2030, 14:05:09: a year that no two-digit rule produces by chance.
    static QDateTime FixedNow() { return QDateTime(QDate(2030, 3, 5), QTime(14, 5, 9)); }

    void SetUp() override {
        // FixedNow is static, so the stored function holds no pointer to the fixture, which
        // googletest creates anew for each test.
        SetClock([] { return FixedNow(); });
    }
    // The clock is set outside the fixture, so the fixed time has to be taken out here or it would
    // outlast the test.
    void TearDown() override { SetClock({}); }

    testing_support::ScopedSettingsFolder settings_;
};

#include "variables/TFormat.h"
#include "variables/TLabelContext.h"
#include "variables/TOperator.h"
#include "variables/TProductionInfo.h"
#include "variables/TVar.h"
#include "variables/TVars.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class FakeProduction : public TProductionInfo {
public:
    int labelsPerPage = 4;
    int runMode = 0;
    int quantityMode = 0;
    int copies = 1;
    int GetLabelsPerPage() const override { return labelsPerPage; }
    int GetRunMode() const override { return runMode; }
    int GetQuantityMode() const override { return quantityMode; }
    int GetCopiesFactor() const override { return copies; }
};

// A label as the variables see it, with the formats the tests use: 0 every code
// (counting allowed), 1 digits, 6 date, 7 time, 8 letters that cannot count.
class FakeLabel : public TLabelContext {
public:
    FakeLabel() : vars(this), functions(this) {
        Add(std::make_unique<TFormat>(0, "All"), true);
        auto digits = std::make_unique<TFormat>(1, "Digits");
        // Clears whatever the constructor allowed, so that only codes 48 to 57 ('0' to '9') remain
        // after the loop.
        digits->Codes.fill(0);
        for (char c = '0'; c <= '9'; ++c) digits->SetAllowed(static_cast<unsigned char>(c), true);
        Add(std::move(digits), true);
        Add(std::make_unique<TFormat>(6, "Date"), true);
        Add(std::make_unique<TFormat>(7, "Time"), true);
        Add(std::make_unique<TFormat>(8, "Fixed"), false);
    }
    // The body runs before any member is destroyed, so the formats in owned_ still exist while the
    // functions and variables that may point to them are deleted.
    ~FakeLabel() override {
        for (TOperator* f : functions) delete f;
        for (TVar* v : vars) delete v;
    }

    TFormat* Format(int id) { return FindFormatById(formats, id); }
    // Adds a variable to the label (the label owns it).
    template <typename V = TVar>
    V* NewVar(int id, const char* name, int formatId = 0) {
        // V needs a constructor taking the label and an id. The destructor deletes the variable,
        // so a test must not delete the returned pointer.
        auto* var = new V(this, id);
        var->Name = name;
        var->SetFormat(Format(formatId));
        vars.Add(var);
        return var;
    }

    int GetVersion() const override { return version; }
    void SetVersion(int32_t v) override { version = v; }
    TVars& GetVariables() override { return vars; }
    TOperators& GetFunctions() override { return functions; }
    std::vector<TFormat*>& GetFormats() override { return formats; }
    bool IsEvaluating() const override { return evaluating; }
    void SetEvaluating(bool on) override { evaluating = on; }
    TProductionInfo* GetProduction() const override { return production; }
    bool PrinterHasClock() const override { return printerClock; }
    std::vector<std::string> GetPrinterClockFormats(int type) const override {
        // Type 1 yields the two date patterns; every other value yields the single time pattern.
        return type == 1 ? std::vector<std::string>{"DD.MM.YY", "YYMMDD"} : std::vector<std::string>{"HH:MM"};
    }
    bool IsVarShownByObject(int varId) const override { return shown.count(varId) != 0; }
    // A label without objects.
    void ShowVarInObjects(const TVar&, const std::string&) override {}
    std::optional<std::string> NameOfObjectShowing(int) const override { return std::nullopt; }
    TVar* VarOfObjectNamed(const std::string&) const override { return nullptr; }

    int version = 29;
    bool evaluating = false;
    // Not deleted by the label: the test keeps the object alive for as long as the label may use
    // it.
    TProductionInfo* production = nullptr;
    bool printerClock = false;
    std::set<int> shown;
    TVars vars;
    TOperators functions;

private:
    void Add(std::unique_ptr<TFormat> format, bool canIncrement) {
        format->CanIncrement = canIncrement;
        // The raw pointer is taken before the move, which leaves format null. Both vectors then
        // refer to the same object, but only owned_ frees it.
        formats.push_back(format.get());
        owned_.push_back(std::move(format));
    }
    std::vector<TFormat*> formats;
    std::vector<std::unique_ptr<TFormat>> owned_;
};
