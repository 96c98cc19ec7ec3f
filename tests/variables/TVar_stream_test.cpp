/*
 * Checks that variable definitions written through a TIO come back the same, in the binary form
 * over string streams and in the profile form over a file. FillLabel builds four differing
 * variables, RoundTrip writes them and reads them into new objects on a second label, and
 * ExpectSameDefinitions compares the two labels. The other tests work with a single variable: they
 * store it under an older label version, cut its stream short or give it values that do not fit,
 * and read a failure from the text id of the thrown TXOwl.
 */
#include "VarDefinition.h"
#include "VarsTestSupport.h"
#include "services/TVordError.h"
#include "controls/TIO.h"
#include "controls/TProfileIO.h"
#include "platform/TOutwardText.h"
#include "platform/TXOwl.h"
#include "platform/profile.h"
#include "variables/TClockVar.h"
#include "variables/TMoneyPicture.h"
#include "variables/TPicture.h"
#include "variables/TPromptVar.h"

#include <sstream>
#include <string>

namespace {

// The streams of a label file: the main stream and the version streams of
// sub-streams 1 and 5, which the variable writes into.
struct StreamFile {
    // The TIO is handed pointers to these members, so a StreamFile has to outlive its use; the
    // tests declare it before the TIO objects for that reason.
    std::stringstream main, v1, v5;

    void AttachForWriting(TIO& io) {
        // A stringstream is both an input and an output stream, so the cast picks which overload
        // of SetStreams is called and thereby the direction.
        io.SetStreams(static_cast<std::ostream*>(&main), 0);
        io.SetStreams(static_cast<std::ostream*>(&v1), 1);
        io.SetStreams(static_cast<std::ostream*>(&v5), 5);
    }
    void AttachForReading(TIO& io, bool withSubStreams = true) {
        io.SetStreams(static_cast<std::istream*>(&main), 0);
        if (!withSubStreams) return;
        io.SetStreams(static_cast<std::istream*>(&v1), 1);
        io.SetStreams(static_cast<std::istream*>(&v5), 5);
    }
};

// Gives the text id of a thrown TXOwl, or 0 when the action ends normally. An exception of another
// type passes through and fails the test.
int FailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const TXOwl& e) {
        return e.TextId();
    }
    return 0;
}

class VarStreamTest : public VarsTest {
protected:
    // A label's variables: a counter with a 300-day date step, a prompted variable
    // with a money output, a clock variable and a variable set from outside.
    void FillLabel(FakeLabel& label) {
        TVar* date = label.NewVar(1, "Expiry", 6);
        date->Description = "Best before";
        date->Prefix = "BB ";
        auto picture = TPicture::Create(TPicture::Date);
        picture->SetText("DD.MM.YYYY");
        date->SetInputPicture(std::move(picture));
        date->Step.Init(TVarStep::DateKind);
        // 300 is more than one byte holds, so the binary round trip has to split it;
        // LongDateStepsUseTheTimeBytes shows the bytes.
        date->Step.StepDay = 300;
        date->Step.StepMon = 14;
        date->IncrementType = 1;
        date->SetLifetimeFollowingQuantity(true);
        date->RollOver = true;

        auto* prompt = label.NewVar<TPromptVar>(2, "Price");
        prompt->InputType = TVar::Prompted;
        // The line break and the backslash would upset a form that keeps one value per line, so
        // the profile test compares this text once more by itself.
        prompt->Prompt = "Price?\r\nin \\ EUR";
        prompt->DefaultType = TPromptVar::OfferedDefault;
        prompt->DefaultValue = "1,00";
        prompt->ValueRequired = false;
        auto number = TPicture::Create(TPicture::Number);
        number->SetText("999,99");
        prompt->SetInputPicture(std::move(number));
        auto money = std::make_unique<TMoneyPicture>();
        money->SetText("999,99");
        money->SetSymbol("EUR");
        money->SetPlacement(3);
        prompt->SetOutputPicture(std::move(money));
        prompt->Multiline = true;
        prompt->Wordwrap = true;
        // Set against Wordwrap on purpose: a reader that derived one of the two flags from the
        // other would be caught by the comparison.
        prompt->BreakLines = false;
        prompt->nLines = 3;

        auto* clock = new TClockVar(&label);
        clock->ID = 3;
        clock->Name = "Now";
        clock->SetFormat(label.Format(7));
        label.vars.Add(clock);
        clock->InputType = TVar::ComputerClock;
        clock->Step.Init(TVarStep::TimeKind);
        clock->Step.StepMin = 15;

        TVar* outside = label.NewVar(4, "Lot");
        outside->Lifetime = 12;
        outside->HasMinValue = true;
        outside->MinValue = "A";
        outside->PadCharacter = '0';
        outside->Justification = 2;
        // Comes after Lifetime is set. The command puts the variable into the outside kind and
        // sets the 12 aside, so writing has to bring back the saved kind and lifetime.
        outside->SetValueFromCommand("B7", TVar::KeepStep, 0);
    }

    // Writes each variable of `from` and reads it into a new variable of its class.
    void RoundTrip(FakeLabel& from, FakeLabel& to, TIO& out, TIO& in) {
        // Runs from the last variable to the first, and the reading loop below does the same. The
        // binary streams carry no index: a Read takes whatever the next Write put there, so the
        // two orders have to agree.
        for (auto it = from.vars.end(); it != from.vars.begin();) {
            TVar* var = *--it;
            // The profile form needs its section chosen before the variable is written, or the
            // keys of one variable would land in the section of another.
            if (auto* profile = dynamic_cast<TProfileIO*>(&out)) {
                profile->SetSection(("VAR" + std::to_string(var->ID)).c_str(),
                                    dynamic_cast<TPromptVar*>(var) ? "promptv" : "variable");
            }
            var->Write(out);
        }
        for (auto it = from.vars.end(); it != from.vars.begin();) {
            const TVar* original = *--it;
            TVar* copy;
            // The derived classes are asked for by name and a plain TVar is what remains. The copy
            // has to be of the class that wrote the data, as it reads back what that class stored.
            if (dynamic_cast<const TPromptVar*>(original)) {
                copy = new TPromptVar(&to);
            } else if (dynamic_cast<const TClockVar*>(original)) {
                copy = new TClockVar(&to);
            } else {
                copy = new TVar(&to);
            }
            to.vars.Add(copy);
            if (auto* profile = dynamic_cast<TProfileIO*>(&in)) {
                profile->SetSection(("VAR" + std::to_string(original->ID)).c_str(),
                                    dynamic_cast<const TPromptVar*>(original) ? "promptv" : "variable");
            }
            copy->Read(in);
        }
    }

    void ExpectSameDefinitions(FakeLabel& from, FakeLabel& to) {
        ASSERT_EQ(from.vars.size(), to.vars.size());
        for (const TVar* a : from.vars) {
            const TVar* b = FindVarById(to.vars, a->ID);
            ASSERT_NE(b, nullptr) << a->ID;
            testing_support::ExpectSameDefinition(*a, *b);
            EXPECT_EQ(a->PromptOrder, b->PromptOrder) << a->Name;
            // Each label has its own formats, so the copy's FormatID is looked up in the source
            // label; only then are both sides taken from the same set.
            EXPECT_EQ(a->GetFormat(), from.Format(b->FormatID)) << a->Name;
        }
    }
};

TEST_F(VarStreamTest, BinaryRoundTripOfALabelsVariables) {
    FakeLabel from, to;
    FillLabel(from);
    StreamFile file;
    TIO out, in;
    file.AttachForWriting(out);
    file.AttachForReading(in);
    RoundTrip(from, to, out, in);
    ExpectSameDefinitions(from, to);

    // Written with its saved kind and lifetime, the variable set from outside is no
    // longer of kind 6.
    const TVar* outside = FindVarById(from.vars, 4);
    EXPECT_EQ(outside->InputType, 0);
    EXPECT_EQ(outside->Lifetime, 12);
    EXPECT_EQ(FindVarById(to.vars, 4)->Lifetime, 12);
    EXPECT_EQ(FindVarById(to.vars, 1)->Lifetime, TVar::LifetimeFollowsQuantityMark);
}

TEST_F(VarStreamTest, LongDateStepsUseTheTimeBytes) {
    FakeLabel label;
    TVar* var = label.NewVar(1, "D", 6);
    var->Step.Init(TVarStep::DateKind);
    var->Step.StepDay = 300;
    StreamFile file;
    TIO out;
    file.AttachForWriting(out);
    var->Write(out);
    // StepKind 1, StepInt 1, day byte 44, month byte 0, StepYear 0, then hour byte 1,
    // minute byte 0 and 255.
    const std::string step("\x01\x00\x01\x00\x2c\x00\x00\x00\x01\x00\xff", 11);
    EXPECT_NE(file.main.str().find(step), std::string::npos);

    TVar copy(&label);
    TIO in;
    file.AttachForReading(in);
    copy.Read(in);
    EXPECT_EQ(copy.Step.StepDay, 300);
    // The upper part of the day count remains visible as hour 1 after reading, while the closing
    // 255 comes back as 0 seconds.
    EXPECT_EQ(copy.Step.StepHour, 1);
    EXPECT_EQ(copy.Step.StepMin, 0);
    EXPECT_EQ(copy.Step.StepSec, 0);
}

TEST_F(VarStreamTest, ProfileRoundTripSkipsTheMoneyKeysOfOtherPictures) {
    FakeLabel from, to;
    FillLabel(from);
    const std::string path = settings_.path() + "/label.lbt";
    {
        // Both objects name the same file, and the second reads while the first still exists, so
        // what is written has to be visible at once, not only when the writer is destroyed.
        TProfileIO out(path.c_str());
        out.SetVersion(29);
        TProfileIO in(path.c_str());
        in.SetVersion(29);
        RoundTrip(from, to, out, in);
    }
    ExpectSameDefinitions(from, to);
    char value[64];
    GetPrivateProfileString("VAR2", "OutSymbol", "", value, sizeof value, path.c_str());
    EXPECT_STREQ(value, "EUR");
    // Only the output picture of variable 2 is a money picture; its input is a number picture
    // without a symbol. The default "missing" tells an absent key from one stored empty.
    GetPrivateProfileString("VAR2", "InSymbol", "missing", value, sizeof value, path.c_str());
    EXPECT_STREQ(value, "missing");
    GetPrivateProfileString("VAR2", "RollOver", "", value, sizeof value, path.c_str());
    EXPECT_STREQ(value, "FALSE");
    GetPrivateProfileString("VAR2", "ValueRequired", "", value, sizeof value, path.c_str());
    EXPECT_STREQ(value, "FALSE");
    EXPECT_EQ(dynamic_cast<TPromptVar*>(FindVarById(to.vars, 2))->Prompt, "Price?\r\nin \\ EUR");
}

TEST_F(VarStreamTest, OlderFilesTakeTheirDefaults) {
    FakeLabel label;
    TVar* var = label.NewVar(1, "Old", 7);
    var->Length = 25;
    var->LineLength = 10;
    var->Wordwrap = true;
    var->RollOver = true;
    var->Step.Init(TVarStep::NumberOrText);
    // Set before Write, and the copy belongs to the same label, so writing and reading both follow
    // version 10.
    label.version = 10;
    StreamFile file;
    TIO out;
    file.AttachForWriting(out);
    var->Write(out);

    TVar copy(&label);
    TIO in;
    file.AttachForReading(in, false);
    copy.Read(in);
    EXPECT_EQ(copy.nLines, 3);  // (25 - 1) / 10 + 1
    // The NumberOrText set above does not come back from this version; the copy of this variable
    // of format 7 has the time kind.
    EXPECT_EQ(copy.Step.StepKind, TVarStep::TimeKind);
    EXPECT_FALSE(copy.BreakLines);  // missing sub-stream 1: not Wordwrap
    EXPECT_FALSE(copy.RollOver);    // missing sub-stream 5
}

TEST_F(VarStreamTest, LifetimesAsStored) {
    struct Case {
        int stored;
        int read;
        bool followsQuantity;
    };
    // A stored 0 or a negative number reads as -1, with one exception: -10 is the mark for a
    // lifetime that follows the quantity and has to survive unchanged.
    for (const Case& c : {Case{0, -1, false}, Case{-5, -1, false}, Case{-10, -10, true}, Case{7, 7, false}}) {
        FakeLabel label;
        TVar* var = label.NewVar(1, "L");
        var->Lifetime = c.stored;
        StreamFile file;
        TIO out, in;
        file.AttachForWriting(out);
        var->Write(out);
        TVar copy(&label);
        file.AttachForReading(in);
        copy.Read(in);
        EXPECT_EQ(copy.Lifetime, c.read) << c.stored;
        EXPECT_EQ(copy.IsLifetimeFollowingQuantity(), c.followsQuantity) << c.stored;
    }
}

TEST_F(VarStreamTest, NumbersThatDoNotFitTheBinaryFieldsAreReported) {
    FakeLabel label;
    TVar* var = label.NewVar(1, "Big");
    // 40000 is above 32767, the most that the two-byte StepInt of the binary form holds with a
    // sign. In memory it is allowed.
    var->SetValueFromCommand("1", 40000, 0);
    StreamFile file;
    TIO out;
    file.AttachForWriting(out);
    ErrorStack().Clear();
    EXPECT_EQ(FailureOf([&] { var->Write(out); }), 10004);
    // The numbers are checked before the first byte goes out, so a refused variable leaves no half
    // record that a later reader would stumble over.
    EXPECT_TRUE(file.main.str().empty()) << "nothing of the variable is written";
    platform::TOutwardText entry;
    ErrorStack().GetEntryText(entry, 0);
    EXPECT_EQ(entry.Text(), "StepInt 40000");
    ErrorStack().Clear();

    // The profile form keeps the value whole.
    const std::string path = settings_.path() + "/big.lbt";
    TProfileIO profile(path.c_str());
    profile.SetSection("VAR1", "variable");
    EXPECT_EQ(FailureOf([&] { var->Write(profile); }), 0);
    char value[16];
    GetPrivateProfileString("VAR1", "StepInt", "", value, sizeof value, path.c_str());
    EXPECT_STREQ(value, "40000");
}

TEST_F(VarStreamTest, StoredNameLongerThanTwelveFails) {
    FakeLabel label;
    StreamFile file;
    TIO out;
    file.AttachForWriting(out);
    // The start of a record is written by hand: two numbers, then a name of 13 characters. The
    // name alone has to stop the reader, with 10005 and not the 10003 of a stream that ends too
    // early.
    out.Write(1);
    out.Write(1001);
    out.Write("ThirteenChars");
    TVar copy(&label);
    TIO in;
    file.AttachForReading(in);
    EXPECT_EQ(FailureOf([&] { copy.Read(in); }), 10005);
}

TEST_F(VarStreamTest, PromptedVariablesFromOlderFiles) {
    FakeLabel label;
    auto* prompt = label.NewVar<TPromptVar>(1, "P");
    prompt->InputType = TVar::Prompted;
    prompt->Lifetime = 5;
    prompt->PromptType = 1;
    prompt->ValueRequired = false;
    label.version = 16;
    StreamFile file;
    TIO out, in;
    file.AttachForWriting(out);
    prompt->Write(out);
    TPromptVar copy(&label);
    file.AttachForReading(in);
    copy.Read(in);
    // Under version 16 the lifetime 5 and the optional value are not restored: the copy never
    // expires by count and requires a value. PromptType does come through.
    EXPECT_EQ(copy.Lifetime, -1);
    EXPECT_EQ(copy.PromptType, 1);
    EXPECT_TRUE(copy.ValueRequired);
}

TEST_F(VarStreamTest, TruncatedStreamFailsWithTheStreamsError) {
    FakeLabel label;
    TVar* var = label.NewVar(1, "T");
    StreamFile file;
    TIO out;
    file.AttachForWriting(out);
    var->Write(out);
    const std::string whole = file.main.str();
    // Cuts at nothing, after three bytes, in the middle and one byte before the end. Even the last
    // byte of the main stream counts: unlike a missing sub-stream, a short main stream is not
    // filled up with defaults.
    for (size_t cut : {size_t(0), size_t(3), whole.size() / 2, whole.size() - 1}) {
        std::stringstream truncated(whole.substr(0, cut));
        TIO in;
        in.SetStreams(static_cast<std::istream*>(&truncated), 0);
        TVar copy(&label);
        EXPECT_EQ(FailureOf([&] { copy.Read(in); }), 10003) << cut;
    }
}

}  // namespace
