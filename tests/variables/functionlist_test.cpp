/*
 * Writes a label's functions and reads them back in three forms: the sub-streams of a file, a
 * single block of bytes and the text form. The fixture gives label_ nine functions over 21
 * variables and copy_ the same variables without functions; a list written from label_ is read
 * into copy_, and writing the copy again shows by its bytes whether anything was lost. Other tests
 * shorten, alter or hand-write the data to fix what is refused and what falls back to a default.
 * The reader links functions to variables that must already be in the target label.
 */
#include "FunctionsTestSupport.h"
#include "TemplateLines.h"
#include "controls/TProfileIO.h"
#include "platform/TXOwl.h"
#include "platform/profile.h"
#include "variables/TAlgoOperator.h"
#include "variables/TConcOperator.h"
#include "variables/TDateAddOperator.h"
#include "variables/TEan128Operator.h"
#include "variables/TEuroOperator.h"
#include "variables/TLinFuncOperator.h"
#include "variables/TSeekOperator.h"
#include "variables/TSubsetOperator.h"
#include "variables/functionlist.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testing_support::ReadFile;

// Gives the text id of the TXOwl that the action throws, or 0 when it throws nothing, so a test
// comparing with an error number also fails when the read goes through. Other exceptions pass on
// to the test.
int FailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const TXOwl& e) {
        return e.TextId();
    }
    return 0;
}

// Variables 1 to 21, the same in every label of these tests.
void AddVariables(FunctionLabel& label) {
    for (int id = 1; id <= 21; ++id) {
        // Variable 17 gets the date format because the date function of AddFunctions starts from
        // it.
        TVar* var = label.NewVar(id, ("V" + std::to_string(id)).c_str(), id == 17 ? TFormat::DateId : 0);
        var->Value = std::to_string(id);
    }
}

// Links a function into a label as the reader is expected to: each input is entered in the
// function's list and the function in the input's list of readers, while outputs are linked one
// way only. The ids must exist in the label, since the variable found is used at once.
template <typename F>
F* Wire(FunctionLabel& label, F* function, std::vector<int> inputs, std::vector<int> outputs) {
    for (int id : inputs) {
        TVar* var = FindVarById(label.vars, id);
        function->Inputs.push_back(var);
        var->GetFunctions().Add(function);
    }
    for (int id : outputs) function->Outputs.push_back(FindVarById(label.vars, id));
    label.functions.Add(function);
    return function;
}

// One function of every kind, with settings away from their defaults.
void AddFunctions(FunctionLabel& label) {
    auto* conc = Wire(label, new TConcOperator(&label, 1, label.vars, false), {1, 2}, {3});
    conc->Name = "Joined";
    // Variable 1 is printed twice but is an input once, so parts and inputs must be stored as
    // separate lists.
    conc->Parts = {1, 2, 1};
    conc->SetSeparator("#0D#0A");
    conc->Lifetime = 4;
    conc->BasedOnQuantity = true;

    auto* subset = Wire(label, new TSubsetOperator(TOperator(&label, 2)), {1}, {4});
    subset->Offset = 2;
    subset->Length = 5;
    subset->Delimited = true;
    subset->Delimiter = '\'';
    subset->Separator = ';';
    subset->FieldNumber = 3;

    auto* linear = Wire(label, new TLinFuncOperator(TOperator(&label, 3)), {5, 6}, {7});
    // The x variable has to be among the inputs: a later test points it at variable 21, which is
    // not, and reads back a null pointer.
    linear->VarX = FindVarById(label.vars, 5);
    linear->VarA = FindVarById(label.vars, 6);
    linear->bVarA = true;
    linear->DivideForm = true;
    linear->BConst = "1.5";

    auto* seek = Wire(label, new TSeekOperator(&label, 4), {9}, {8});
    TVordDatabase& database = seek->GetDatabase();
    database.Name = "Stock";
    database.DriverType = "PARADOX";
    database.Alias = "C:\\Data";
    database.Delimited = true;
    database.Separator = ';';
    database.FileMask = "*.csv";
    database.AutoBrowse = false;
    // Set here so that the round trips can show it does not come back.
    database.DBPassword = "secret";
    seek->TableName = "ITEMS";
    // One field bound to variable 8, by pointer and by id, and one bound to nothing, with a null
    // pointer and -1: both states must survive.
    seek->Fields = {TVordField{0, "NAME", 20, 0, true, FindVarById(label.vars, 8), 8, 0},
                    TVordField{1, "PRICE", 8, 20, false, nullptr, -1, 0}};
    seek->Index = "BYNAME";
    seek->SeekType = TSeekOperator::PickedRecords;
    seek->Lifetime = 3;
    seek->SQL = "SELECT * FROM ITEMS WHERE NAME = :V9";
    seek->CustomSQL = true;
    seek->Params.push_back(std::make_unique<TSeekParam>(&label));
    seek->Params.back()->ParamField = "NAME";
    seek->Params.back()->ParamRelation = TSeekParam::BeginsWith;
    // The same variable is the function's input 9 and is named as :V9 in the SQL text.
    seek->Params.back()->Var = FindVarById(label.vars, 9);
    // Larger than 65535, so a count cut to 16 bits on the way would show; the column width 123456
    // below does the same.
    seek->SkipRecords = 70000;
    seek->bUseFilter = true;
    seek->DlgPos = {10, 20};
    // -1 is also what the dialog fields hold when nothing was stored, here mixed with a real
    // width.
    seek->DlgSize = {300, -1};
    seek->DlgColumnWidths[0] = 123456;
    seek->DlgColumnFields[19] = "PRICE";

    auto* ean = Wire(label, new TEan128Operator(TOperator(&label, 5)), {10, 11}, {12, 13});
    ean->LeftSeparator = '[';
    ean->RightSeparator = ']';
    ean->Parts = {{10, 2, 0}, {11, 12, 3}};
    ean->CodedOutput = FindVarById(label.vars, 12);
    ean->HumanOutput = FindVarById(label.vars, 13);

    auto* coded = Wire(label, new TEan128Operator(TOperator(&label, 6)), {10}, {14, 15});
    // Same class as the function before, but of kind 10. Both kinds share one block and one count,
    // so the kind itself has to be stored with the function.
    coded->OperatorKind = TOperator::Ean128Coded;
    coded->Parts = {{10, 2, 0}};
    coded->CodedOutput = FindVarById(label.vars, 14);
    coded->HumanOutput = FindVarById(label.vars, 15);

    auto* algo = Wire(label, new TAlgoOperator(TOperator(&label, 7)), {1}, {16});
    algo->AlgoName = "Modulo 43";

    auto* date = Wire(label, new TDateAddOperator(TOperator(&label, 8)), {17, 18}, {19});
    date->DateVar = FindVarById(label.vars, 17);
    date->bVarDay = true;
    date->DayVar = FindVarById(label.vars, 18);
    date->Months = 2;
    // A negative offset next to a positive one checks that the sign is kept.
    date->Years = -1;

    auto* euro = Wire(label, new TEuroOperator(&label, 9), {5}, {20, 21});
    euro->InCurrency = "EUR";
    euro->Targets = {TEuroVar{"DEM", "", FindVarById(label.vars, 20), 20, {}},
                     TEuroVar{"TWO", "", FindVarById(label.vars, 21), 21, {}}};
    euro->Rounding = 3;
}

class FunctionListTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        // The driver list is set outside the fixture, so TearDown resets it. It includes PARADOX,
        // the type that the lookup function uses.
        SetDriverTypes({"ASCIIDRV", "PARADOX"});
        AddVariables(label_);
        AddFunctions(label_);
        AddVariables(copy_);
    }
    void TearDown() override {
        SetDriverTypes({});
        FunctionTest::TearDown();
    }
    // The kinds of the list, in order.
    static std::vector<int> Kinds(const TOperators& list) {
        std::vector<int> kinds;
        for (const TOperator* function : list) kinds.push_back(function->OperatorKind);
        return kinds;
    }
    FunctionLabel copy_;
};

TEST_F(FunctionListTest, EveryKindRoundTripsByteForByteInAFile) {
    SubStreams written;
    TIO out;
    written.AttachForWriting(out);
    // The last argument false asks for the whole list; true leaves out the currency and external
    // blocks, as the stock test shows.
    WriteFunctionList(out, label_.functions, false);

    TIO in;
    written.AttachForReading(in);
    ReadFunctionList(in, &copy_, copy_.functions, copy_.vars, false);
    // The list comes back block by block, in the order in which AddFunctions built it; 10 stands
    // right behind 5 because the two share a block.
    EXPECT_EQ(Kinds(copy_.functions), (std::vector<int>{1, 2, 3, 4, 5, 10, 6, 7, 8}));

    SubStreams again;
    TIO out2;
    again.AttachForWriting(out2);
    WriteFunctionList(out2, copy_.functions, false);
    for (int i = 0; i < TIO::MaxStreams; ++i) EXPECT_EQ(again.Bytes(i), written.Bytes(i)) << "sub-stream " << i;
    // Two empty sub-streams would compare as equal above, so those that must carry data are
    // checked for having some.
    for (int i : {0, 4, 5, 6, 7, 10}) EXPECT_FALSE(written.Bytes(i).empty()) << "sub-stream " << i;

    const auto* seek = dynamic_cast<const TSeekOperator*>(FindOperatorById(copy_.functions, 4));
    ASSERT_NE(seek, nullptr);
    EXPECT_EQ(seek->GetDatabase().DBPassword, "") << "a database password is never written back";
    EXPECT_EQ(seek->SkipRecords, 70000);
    // The pointer must lead to copy_'s own variable 8, not to the one in label_ that was written.
    EXPECT_EQ(seek->Fields[0].Var, FindVarById(copy_.vars, 8));
    EXPECT_EQ(seek->DlgColumnWidths[0], 123456);
    const auto* ean = dynamic_cast<const TEan128Operator*>(FindOperatorById(copy_.functions, 6));
    ASSERT_NE(ean, nullptr) << "kind 10 reads as EAN/UCC-128";
    // Reading the function also marks its coded output, variable 14, as EAN 128 data.
    EXPECT_TRUE(FindVarById(copy_.vars, 14)->IsEan128Data());
    const auto* conc = dynamic_cast<const TConcOperator*>(FindOperatorById(copy_.functions, 1));
    EXPECT_EQ(conc->GetSeparator(), "#0D#0A");
    EXPECT_TRUE(FindVarById(copy_.vars, 1)->GetFunctions().Contains(conc)) << "inputs know their readers";
}

TEST_F(FunctionListTest, EveryKindRoundTripsThroughTheClipboardBlock) {
    const std::string bytes = WriteBlock([&](TIO& io) { WriteFunctionList(io, label_.functions, false); });
    ReadBlock(bytes, [&](TIO& io) { ReadFunctionList(io, &copy_, copy_.functions, copy_.vars, false); });
    EXPECT_EQ(WriteBlock([&](TIO& io) { WriteFunctionList(io, copy_.functions, false); }), bytes);
}

TEST_F(FunctionListTest, StockHasNoCurrencyOrExternalBlock) {
    const std::string bytes = WriteBlock([&](TIO& io) { WriteFunctionList(io, label_.functions, true); });
    // Both calls must pass the same flag, because the layout itself differs. The currency
    // function, kind 8, is dropped without an error.
    ReadBlock(bytes, [&](TIO& io) { ReadFunctionList(io, &copy_, copy_.functions, copy_.vars, true); });
    EXPECT_EQ(Kinds(copy_.functions), (std::vector<int>{1, 2, 3, 4, 5, 10, 6, 7}));
}

TEST_F(FunctionListTest, TextFormRoundTrips) {
    auto write = [](const std::string& path, const TOperators& list) {
        TProfileIO io(path.c_str());
        io.SetVersion(29);
        // The function list starts at the key nDBVariables in the LABEL section, so the topics
        // before it are stepped over. Reading has to stop at the same place with the same version.
        io.SetSection("LABEL", "label");
        while (io.GetCurrentKey() != "nDBVariables") io.GetNextTopic();
        WriteFunctionList(io, list, false);
        io.FlushFile();
    };
    const std::string first = settings_.path() + "/first.lbt";
    const std::string second = settings_.path() + "/second.lbt";
    write(first, label_.functions);
    {
        // The inner scope closes the first file before the second one is written and the two are
        // compared.
        TProfileIO io(first.c_str());
        io.SetVersion(29);
        io.SetSection("LABEL", "label");
        while (io.GetCurrentKey() != "nDBVariables") io.GetNextTopic();
        ReadFunctionList(io, &copy_, copy_.functions, copy_.vars, false);
    }
    EXPECT_EQ(Kinds(copy_.functions), (std::vector<int>{1, 2, 3, 4, 5, 10, 6, 7, 8}));
    write(second, copy_.functions);
    EXPECT_EQ(ReadFile(second), ReadFile(first));
    char value[64];
    // A section is named by its kind and a number counted from 1: EAN1282 is EAN128 with 2, the
    // second such function, and so has kind 10.
    GetPrivateProfileString("EAN1282", "OperatorKind", "", value, sizeof value, first.c_str());
    EXPECT_STREQ(value, "10");
    GetPrivateProfileString("LABEL", "nEAN128Functions", "", value, sizeof value, first.c_str());
    EXPECT_STREQ(value, "2");
    // Parts are counted from 1 as well: Multiplier2 belongs to the part {11, 12, 3} of the first
    // function.
    GetPrivateProfileString("EAN1281", "Multiplier2", "", value, sizeof value, first.c_str());
    EXPECT_STREQ(value, "3");
    // The fallback differs from an empty text, so an empty answer proves that the key is there.
    GetPrivateProfileString("DBFUNC1", "DBPassword", "<none>", value, sizeof value, first.c_str());
    EXPECT_STREQ(value, "") << "the key stays, the password does not";
}

// Every key of every kind of function's record, left out, reads as the key written with
// the text form's table value: the functions read either way write the same block.
TEST_F(FunctionListTest, EveryKeyLeftOutReadsAsTheTableSays) {
    using testing_support::TemplateLine;
    const auto place = [](TProfileIO& io) {
        io.SetVersion(29);
        io.SetSection("LABEL", "label");
        while (io.GetCurrentKey() != "nDBVariables") io.GetNextTopic();
    };
    const std::string path = settings_.path() + "/functions.lbt";
    {
        TProfileIO io(path.c_str());
        place(io);
        WriteFunctionList(io, label_.functions, false);
        io.FlushFile();
    }
    // The block of the functions the template gives; empty when it is refused.
    const auto readBack = [&](const std::vector<TemplateLine>& lines) {
        testing_support::WriteFile(path, testing_support::TemplateText(lines));
        // A fresh label for each read, so that no function of an earlier round gets into the
        // block.
        FunctionLabel copy;
        AddVariables(copy);
        try {
            TProfileIO io(path.c_str());
            place(io);
            ReadFunctionList(io, &copy, copy.functions, copy.vars, false);
        } catch (const TXOwl&) {
            // A refusal becomes an empty block, so a key whose absence and whose table value are
            // both refused counts as equal.
            return std::string();
        }
        return WriteBlock([&](TIO& io) { WriteFunctionList(io, copy.functions, false); });
    };
    const std::vector<TemplateLine> lines = testing_support::TemplateLines(ReadFile(path));
    for (size_t i = 0; i < lines.size(); ++i) {
        // LABEL holds the counts of the functions, not their records, so its keys are left alone,
        // as are lines without a key.
        if (lines[i].key.empty() || lines[i].section == "LABEL") continue;
        SCOPED_TRACE("[" + lines[i].section + "] " + lines[i].key);
        std::vector<TemplateLine> leftOut = lines, written = lines;
        // Two variants of the same text: one lacks line i, the other keeps it with the table's
        // value. Every other line is as written, so a difference in the blocks comes from this
        // key.
        leftOut.erase(leftOut.begin() + std::ptrdiff_t(i));
        written[i].value = testing_support::TableValue(lines[i].key);
        const std::string one = readBack(leftOut), other = readBack(written);
        // Serves the message only. Both ends are passed, so blocks of different lengths can be
        // compared.
        const auto differ = std::mismatch(one.begin(), one.end(), other.begin(), other.end());
        EXPECT_TRUE(one == other) << one.size() << " and " << other.size() << " bytes, first difference at byte "
                                  << (differ.first - one.begin());
    }
}

TEST_F(FunctionListTest, ExternalFunctionsAreRefused) {
    SubStreams written;
    TIO out;
    written.AttachForWriting(out);
    WriteFunctionList(out, label_.functions, false);
    std::string extra = written.Bytes(10);
    ASSERT_EQ(extra.substr(extra.size() - 2), std::string(2, '\0')) << "the external count comes last";
    // The count takes the last two bytes; changing the first of them from 0 to 1 announces an
    // external function.
    extra[extra.size() - 2] = 1;
    written.SetBytes(10, extra);
    TIO in;
    written.AttachForReading(in);
    EXPECT_EQ(FailureOf([&] { ReadFunctionList(in, &copy_, copy_.functions, copy_.vars, false); }), 1282);
    // The external count is read after all the other blocks, so the nine functions are in the list
    // by the time it is refused.
    EXPECT_EQ(copy_.functions.size(), 9u) << "what was read stays";
}

TEST_F(FunctionListTest, PartCountsBeyondTheArraysAreRefused) {
    auto* ean = dynamic_cast<TEan128Operator*>(FindOperatorById(label_.functions, 5));
    // The writer stores 513 parts without complaint; it is the reader that refuses the count with
    // 10005.
    ean->Parts.resize(513, {10, 2, 0});
    const std::string bytes = WriteBlock([&](TIO& io) { WriteFunctionList(io, label_.functions, false); });
    EXPECT_EQ(FailureOf([&] {
                  ReadBlock(bytes, [&](TIO& io) { ReadFunctionList(io, &copy_, copy_.functions, copy_.vars, false); });
              }),
              10005);
    // Reading stops inside the EAN block: the four functions before it stay, the refused one is
    // not added.
    EXPECT_EQ(Kinds(copy_.functions), (std::vector<int>{1, 2, 3, 4}));
    // The refused function is in no variable's list of readers.
    EXPECT_TRUE(FindVarById(copy_.vars, 10)->GetFunctions().empty());
    EXPECT_TRUE(FindVarById(copy_.vars, 11)->GetFunctions().empty());

    auto* conc = dynamic_cast<TConcOperator*>(FindOperatorById(label_.functions, 1));
    conc->Parts.assign(513, 1);
    // A separate empty list, since copy_.functions still holds four functions from the first read.
    // The joined function is first in the block, so its 513 parts are refused before the EAN ones
    // are reached.
    TOperators none;
    const std::string concBytes = WriteBlock([&](TIO& io) { WriteFunctionList(io, label_.functions, false); });
    EXPECT_EQ(FailureOf([&] {
                  ReadBlock(concBytes, [&](TIO& io) { ReadFunctionList(io, &copy_, none, copy_.vars, false); });
              }),
              10005);
    EXPECT_TRUE(none.empty());
}

TEST_F(FunctionListTest, LinearFunctionWithAnUnknownInputKeepsTheStreamInStep) {
    auto* linear = dynamic_cast<TLinFuncOperator*>(FindOperatorById(label_.functions, 3));
    linear->VarX = FindVarById(label_.vars, 21);  // not among its inputs
    const std::string bytes = WriteBlock([&](TIO& io) { WriteFunctionList(io, label_.functions, false); });
    ReadBlock(bytes, [&](TIO& io) { ReadFunctionList(io, &copy_, copy_.functions, copy_.vars, false); });
    // Had the missing variable shifted the stream, the functions after the linear one would come
    // out wrong or not at all.
    EXPECT_EQ(Kinds(copy_.functions), (std::vector<int>{1, 2, 3, 4, 5, 10, 6, 7, 8}));
    auto* read = dynamic_cast<TLinFuncOperator*>(FindOperatorById(copy_.functions, 3));
    EXPECT_EQ(read->VarX, nullptr);
    EXPECT_TRUE(read->bVarA) << "the fields after it are read";
    EXPECT_EQ(read->BConst, "1.5");
    EXPECT_EQ(read->Evaluate(), 1065);
}

TEST_F(FunctionListTest, FilesWithoutTheLaterSubStreamsTakeDefaults) {
    SubStreams written;
    TIO out;
    written.AttachForWriting(out);
    WriteFunctionList(out, label_.functions, false);
    // Emptied, not removed: the reader finds nothing in them and has to fall back. Sub-stream 0
    // keeps the basic record of each function.
    for (int i : {4, 5, 6, 7, 10}) written.SetBytes(i, {});
    TIO in;
    written.AttachForReading(in);
    ReadFunctionList(in, &copy_, copy_.functions, copy_.vars, false);
    EXPECT_EQ(Kinds(copy_.functions), (std::vector<int>{1, 2, 3, 4, 5, 10, 6, 7})) << "no currency block";
    const auto* subset = dynamic_cast<const TSubsetOperator*>(FindOperatorById(copy_.functions, 2));
    // The offset is in sub-stream 0 and survives; the values below were true, a semicolon and 3
    // when written, and come back as defaults.
    EXPECT_EQ(subset->Offset, 2);
    EXPECT_FALSE(subset->Delimited);
    EXPECT_EQ(subset->Separator, ',');
    EXPECT_EQ(subset->FieldNumber, 1);
    const auto* ean = dynamic_cast<const TEan128Operator*>(FindOperatorById(copy_.functions, 5));
    EXPECT_EQ(ean->Parts[1].Multiplier, 0);
    const auto* seek = dynamic_cast<const TSeekOperator*>(FindOperatorById(copy_.functions, 4));
    EXPECT_TRUE(seek->bUseFilter) << "a lookup with parameters filters";
    EXPECT_EQ(seek->DlgPos[0], -1);
    EXPECT_EQ(seek->DlgColumnWidths[19], -1);
    EXPECT_EQ(seek->DlgColumnFields[19], "");
}

TEST_F(FunctionListTest, OlderVersionsReadTheirOwnLayout) {
    // A version-23 block written by hand: a linear and a date function without their
    // variable fields.
    TOperator head(&copy_, 1);
    head.Inputs = {FindVarById(copy_.vars, 5)};
    head.Outputs = {FindVarById(copy_.vars, 7)};
    const std::string bytes = WriteBlock([&](TIO& io) {
        // Each kind's block begins with its count: no joined function, no subset, one linear
        // function, whose record follows.
        for (int count : {0, 0, 1}) io.Write(count);
        head.OperatorKind = TOperator::LinearFunction;
        head.Write(io);
        io.Write(std::string("2"));
        io.Write(std::string("1"));
        // The counts go on with no lookup, no EAN 128, no check digit and one date function.
        for (int count : {0, 0, 0, 1}) io.Write(count);
        head.OperatorKind = TOperator::DateAdd;
        // The same head is written twice, so kind and id are changed in between.
        head.ID = 2;
        head.Write(io);
        // Three plain offsets; the last one is the years, checked below as 3.
        for (int offset : {1, 2, 3}) io.Write(offset);
    });
    // The reader chooses the layout by the label's version, so it is set before the read.
    copy_.version = 23;
    ReadBlock(bytes, [&](TIO& io) { ReadFunctionList(io, &copy_, copy_.functions, copy_.vars, true); });
    ASSERT_EQ(Kinds(copy_.functions), (std::vector<int>{3, 7}));
    EXPECT_EQ(copy_.functions[0]->Evaluate(), 1065) << "no x before version 24";
    const auto* date = dynamic_cast<const TDateAddOperator*>(copy_.functions[1]);
    EXPECT_EQ(date->Years, 3);
    EXPECT_EQ(date->DateVar, nullptr);

    // Before version 22 there is no check-digit count.
    const std::string zeros = WriteBlock([](TIO& io) {
        // Six counts are all that version 21 has in this form: joined, subset, linear, lookup, EAN
        // 128 and date. Version 22 looks for a seventh, the check digits, and runs out of data
        // with 10003.
        for (int i = 0; i < 6; ++i) io.Write(0);
    });
    FunctionLabel old;
    old.version = 21;
    ReadBlock(zeros, [&](TIO& io) { ReadFunctionList(io, &old, old.functions, old.vars, true); });
    old.version = 22;
    EXPECT_EQ(FailureOf([&] { ReadBlock(zeros, [&](TIO& io) { ReadFunctionList(io, &old, old.functions, old.vars, true); }); }),
              10003);
}

}  // namespace
