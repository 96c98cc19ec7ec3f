#include "variables/functionlist.h"

#include "controls/TIO.h"
#include "controls/TProfileIO.h"
#include "platform/TXOwl.h"
#include "variables/TAlgoOperator.h"
#include "variables/TConcOperator.h"
#include "variables/TDateAddOperator.h"
#include "variables/TEan128Operator.h"
#include "variables/TEuroOperator.h"
#include "variables/TLabelContext.h"
#include "variables/TLinFuncOperator.h"
#include "variables/TSeekOperator.h"
#include "variables/TSubsetOperator.h"
#include "variables/function_support.h"

#include <cstdio>

namespace {

constexpr int CurrentVersion = 29;
constexpr int TextExternalFunctions = 1282;
constexpr int CurrencyStream = 5;
constexpr int ExternalStream = 10;

struct Block {
    int kind;
    int alsoKind;  // a second kind stored in the block, or 0
    const char* section;
    const char* group;
    int firstVersion;  // of the binary form
    bool labelOnly;    // not in a stock
};

// The blocks in their stored order.
constexpr Block Blocks[] = {
    {TOperator::Concatenation, 0, "CONC%d", "concf", 0, false},
    {TOperator::Subset, 0, "SUBSET%d", "subsetf", 0, false},
    {TOperator::LinearFunction, 0, "LINFUNC%d", "linfunc", 0, false},
    {TOperator::DatabaseLookup, 0, "DBFUNC%d", "dbf", 0, false},
    {TOperator::Ean128, TOperator::Ean128Coded, "EAN128%d", "ean128f", 0, false},
    {TOperator::CheckDigit, 0, "ALGO%d", "algof", 22, false},
    {TOperator::DateAdd, 0, "DATEADD%d", "dateaddf", 0, false},
};
constexpr Block CurrencyBlock = {TOperator::Currency, 0, "EURO%d", "eurof", 0, true};

std::string SectionName(const Block& block, int n) {
    char name[32];
    std::snprintf(name, sizeof name, block.section, n);
    return name;
}

// In the text form each record is a section of its own.
void ReadRecords(TIO& io, TLabelContext* label, TOperators& list, TVars& vars, const Block& block, int count) {
    auto* profile = dynamic_cast<TProfileIO*>(&io);
    for (int n = 1; n <= count; ++n) {
        const TOperator blank(label);
        std::unique_ptr<TOperator> function = MakeOperatorOfKind(block.kind, blank);
        try {
            if (profile) {
                TProfileIO record(*profile);
                record.SetSection(SectionName(block, n).c_str(), block.group);
                function->Read(record, vars);
            } else {
                function->Read(io, vars);
            }
        } catch (...) {
            DetachFromInputs(*function);
            throw;
        }
        if (function->OperatorKind != block.kind && function->OperatorKind != block.alsoKind)
            function->OperatorKind = block.kind;
        list.Add(function.release());
    }
}

// A template's count names exactly the sections of its block: one that is no number,
// or sections the file lacks or the count leaves out, are damage.
void ReadBlock(TIO& io, TLabelContext* label, TOperators& list, TVars& vars, const Block& block, int version) {
    auto* profile = dynamic_cast<TProfileIO*>(&io);
    // The text form always has the count key, so the label's keys stay in step.
    if (!profile && version < block.firstVersion) return;
    const int count = ReadCount(io);
    if (profile) profile->CheckCountedSections(block.section, count);
    ReadRecords(io, label, list, vars, block, count);
}

void WriteBlock(TIO& io, const TOperators& list, const Block& block) {
    int count = 0;
    for (const TOperator* function : list)
        count += function->OperatorKind == block.kind || (block.alsoKind && function->OperatorKind == block.alsoKind);
    io.Write(count);
    auto* profile = dynamic_cast<TProfileIO*>(&io);
    int n = 0;
    for (TOperator* function : list) {
        if (function->OperatorKind != block.kind && !(block.alsoKind && function->OperatorKind == block.alsoKind))
            continue;
        ++n;
        if (profile) {
            TProfileIO record(*profile);
            record.SetSection(SectionName(block, n).c_str(), block.group);
            function->Write(record);
        } else {
            function->Write(io);
        }
    }
}

}  // namespace

std::unique_ptr<TOperator> MakeOperatorOfKind(int kind, const TOperator& blank) {
    switch (kind) {
    case TOperator::Concatenation: return std::make_unique<TConcOperator>(blank);
    case TOperator::Subset: return std::make_unique<TSubsetOperator>(blank);
    case TOperator::LinearFunction: return std::make_unique<TLinFuncOperator>(blank);
    case TOperator::DatabaseLookup: return std::make_unique<TSeekOperator>(blank);
    case TOperator::Ean128:
    case TOperator::Ean128Coded: return std::make_unique<TEan128Operator>(blank);
    case TOperator::CheckDigit: return std::make_unique<TAlgoOperator>(blank);
    case TOperator::DateAdd: return std::make_unique<TDateAddOperator>(blank);
    case TOperator::Currency: return std::make_unique<TEuroOperator>(blank);
    default: return nullptr;
    }
}

void ReadFunctionList(TIO& io, TLabelContext* label, TOperators& list, TVars& vars, bool stock) {
    const int version = label ? label->GetVersion() : CurrentVersion;
    for (const Block& block : Blocks) ReadBlock(io, label, list, vars, block, version);
    if (stock) return;

    // A failed read of the currency block ends it quietly in the binary form: files
    // written before the conversion existed have no such block. The text form always
    // has its count, so there a failure is damage.
    const bool textForm = dynamic_cast<TProfileIO*>(&io) != nullptr;
    io.SetCurrentStream(CurrencyStream);
    try {
        ReadBlock(io, label, list, vars, CurrencyBlock, version);
    } catch (const TXOwl&) {
        if (textForm) {
            io.ResetCurrentStream();
            throw;
        }
    }
    io.ResetCurrentStream();

    int external = 0;
    io.SetCurrentStream(ExternalStream);
    try {
        if (auto* profile = dynamic_cast<TProfileIO*>(&io)) {
            external = ReadCount(io);
            // Any external function is refused below; sections of some that the count
            // leaves out are damage.
            if (external == 0) profile->CheckCountedSections("EXTERNAL%d", 0);
        } else {
            io.Read(external);
        }
    } catch (const TXOwl&) {
        if (textForm) {
            io.ResetCurrentStream();
            throw;
        }
        external = 0;
    }
    io.ResetCurrentStream();
    // Their records have no reader here, and whatever follows them could not be
    // found: the label is refused whole rather than read wrong.
    if (external != 0)
        throw TXOwl(TextExternalFunctions, "the label holds " + std::to_string(external) + " external functions");
}

void WriteFunctionList(TIO& io, const TOperators& list, bool stock) {
    for (const Block& block : Blocks) WriteBlock(io, list, block);
    if (stock) return;
    io.SetCurrentStream(CurrencyStream);
    WriteBlock(io, list, CurrencyBlock);
    io.ResetCurrentStream();
    io.SetCurrentStream(ExternalStream);
    io.Write(0);
    io.ResetCurrentStream();
}
