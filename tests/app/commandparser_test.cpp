/*
 * Checks ParseCommand, which turns one job line into a TJobCommand, and NextToken, which cuts a
 * single token out of a line. Most tests walk a table of lines: each row is parsed, its Code is
 * compared first, and the Code decides which part of the command (Text, LongName, Set, Print,
 * Login or Oem) is worth reading. Rows share no state, since each parse returns its own command.
 * The NextToken checks do share one buffer, so a check of its text belongs to the call just before
 * it.
 */
#include "app/commandparser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Makes a std::string of the text so that EXPECT_EQ compares characters; two plain char pointers
// would be compared by address.
std::string text1(const TJobCommand& command) { return command.Text.Text1; }

// Keywords match in upper or lower case, and blanks before them are skipped. A closing bracket is
// dropped only if the line opened with one: "[label Demo]" gives "Demo", but "LABEL Demo]" keeps
// "Demo]". Missing and empty arguments differ: "SET Name" is a syntax error, while "SET Name=" is
// a bad argument. LOGIN makes no such difference, as "LOGIN user," remains a syntax error.
TEST(CommandParserTest, KeywordsAndTextArguments) {
    const struct {
        const char* line;
        int32_t code;
        const char* text1;  // checked for the codes with a text argument
    } cases[] = {
        {"label Demo", kCmdLabel, "Demo"},
        {"[label Demo]", kCmdLabel, "Demo"},
        {"[LABEL Demo", kCmdLabel, "Demo"},
        {"LABEL Demo]", kCmdLabel, "Demo]"},
        {"  FileOpen \"My Labels\\Demo.lbl\" rest", kCmdLabel, "My Labels\\Demo.lbl"},
        {"LABEL c:\\jobs\\a.lbl", kCmdLabel, "c:\\jobs\\a.lbl"},  // no escapes in a name
        {"DELETEFILE marker.txt", kCmdDeleteFile, "marker.txt"},
        {"CreateFile \"done file\"", kCmdCreateFile, "done file"},
        {"PORT LPT1:", kCmdPort, "LPT1:"},
        {"PRINTER \"Office Printer\"", kCmdPrinter, "Office Printer"},
        {"PRINTJOBNAME Orders", kCmdPrintJobName, "Orders"},
        {"QUIT now please", kCmdQuit, nullptr},
        {"FILEEXIT", kCmdQuit, nullptr},
        {"Return", kCmdReturn, nullptr},
        {"FILECLOSE", kCmdClose, nullptr},
        {"labelclose x", kCmdClose, nullptr},
        {"SESSIONSTART 1,2", kCmdSessionStart, nullptr},
        {"SessionEnd", kCmdSessionEnd, nullptr},
        {"\"LABEL\" Demo", kCmdLabel, "Demo"},
        {"", kCmdSyntaxError, nullptr},
        {" \t  ", kCmdSyntaxError, nullptr},
        {"[", kCmdSyntaxError, nullptr},
        {"LABEL", kCmdSyntaxError, nullptr},
        {"PORT", kCmdSyntaxError, nullptr},
        {"PRINT", kCmdSyntaxError, nullptr},
        {"LOGIN user", kCmdSyntaxError, nullptr},
        {"LOGIN user,", kCmdSyntaxError, nullptr},
        {"SET Name", kCmdSyntaxError, nullptr},
        {"SET", kCmdSyntaxError, nullptr},
        {"SET Name=", kCmdBadArgument, nullptr},
        {"IMPORTLABEL a.dat", kCmdSyntaxError, nullptr},
        {"IMPORTLABEL a.dat,", kCmdBadArgument, nullptr},
        {"OEMTOANSI", kCmdSyntaxError, nullptr},
        {"MESSAGEBOX", kCmdSyntaxError, nullptr},
        {"LABELS Demo", kCmdSyntaxError, nullptr},
        {";SET Name=1", kCmdSyntaxError, nullptr},
        {"ÄLABEL Demo", kCmdSyntaxError, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const TJobCommand command = ParseCommand(c.line, true);
        EXPECT_EQ(command.Code, c.code);
        // Rows without a text check the code alone. Going on would compare a std::string with a
        // null pointer, which is undefined.
        if (!c.text1) continue;
        // These three codes deliver their argument in LongName, the others with a text in Text. A
        // new code that uses LongName has to be added here, or its row reads the wrong member.
        if (c.code == kCmdPort || c.code == kCmdPrinter || c.code == kCmdPrintJobName)
            EXPECT_STREQ(command.LongName.Text1, c.text1);
        else
            EXPECT_EQ(text1(command), c.text1);
    }
}

// A quoted value keeps its commas and '=' signs, and a doubled quote in it stands for one. Only \n
// and \r, in either case, are turned into control characters; \t, \, and \" stay as written. In
// "SET Name=1 , -1 , 7 junk" the blanks around the commas drop out, giving value "1", step -1 and
// count 7, and the trailing word is ignored.
TEST(CommandParserTest, SetValuesStepsAndCounts) {
    const struct {
        const char* line;
        const char* name;
        const char* value;
        // kNotGiven marks a field the line does not have, and 0 is a value of its own: "1," leaves
        // the step at kNotGiven, while "7,0" and the digitless "1,x" both give 0.
        int32_t step, count;
    } cases[] = {
        {"SET Name=Value", "Name", "Value", kNotGiven, kNotGiven},
        {"set Name = Value", "Name", "Value", kNotGiven, kNotGiven},
        {"SET Name=\"a, b = c\"", "Name", "a, b = c", kNotGiven, kNotGiven},
        {"SET Name=\"\"", "Name", "", kNotGiven, kNotGiven},
        {"SET Name=\"He said \"\"no\"\"\"", "Name", "He said \"no\"", kNotGiven, kNotGiven},
        {"SET Name=\"unterminated, still", "Name", "unterminated, still", kNotGiven, kNotGiven},
        {"SET Name=a\\nb", "Name", "a\nb", kNotGiven, kNotGiven},
        {"SET Name=a\\Rb", "Name", "a\rb", kNotGiven, kNotGiven},
        {"SET Name=a\\tb", "Name", "a\\tb", kNotGiven, kNotGiven},
        {"SET Name=a\\,b", "Name", "a\\,b", kNotGiven, kNotGiven},
        {"SET Name=\"a\\\"b\"", "Name", "a\\\"b", kNotGiven, kNotGiven},
        {"SET Name=abc\\", "Name", "abc\\", kNotGiven, kNotGiven},
        {"SET Name=1,2,3", "Name", "1", 2, 3},
        {"SET Name=1 , -1 , 7 junk", "Name", "1", -1, 7},
        // An empty field is skipped as a leading comma: job writers rely on it.
        {"SET Name=1,,5", "Name", "1", 5, kNotGiven},
        {"SET Name=1,", "Name", "1", kNotGiven, kNotGiven},
        {"SET Name=1,x", "Name", "1", 0, kNotGiven},
        {"SET Name=7,0", "Name", "7", 0, kNotGiven},
        // The value follows the line's first '='.
        {"SET \"a=b\"=c", "a=b", "b\"", kNotGiven, kNotGiven},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const TJobCommand command = ParseCommand(c.line, false);
        ASSERT_EQ(command.Code, kCmdSet);
        // The length is bounded by the field's size because a name that fills the field has no
        // terminating zero.
        EXPECT_EQ(std::string(command.Set.VarName, strnlen(command.Set.VarName, TJobCommand::VarNameSize)), c.name);
        // For "SET \"a=b\"=c" the value starts behind the first '=', inside the quoted name, and
        // the next '=' ends it, which leaves b and a quote.
        EXPECT_STREQ(command.Set.Value, c.value);
        EXPECT_EQ(command.Set.Step, c.step);
        EXPECT_EQ(command.Set.Count, c.count);
    }
}

// Of the sixteen letters A to P the first thirteen, A to M, are kept; the longer name is cut, not
// refused.
TEST(CommandParserTest, LongSetNameKeepsThirteenCharactersUnterminated) {
    const TJobCommand command = ParseCommand("SET ABCDEFGHIJKLMNOP=1", false);
    ASSERT_EQ(command.Code, kCmdSet);
    EXPECT_EQ(std::string(command.Set.VarName, TJobCommand::VarNameSize), "ABCDEFGHIJKLM");
}

// Every number of a line is a 32-bit value: one beyond it is refused with the line.
TEST(CommandParserTest, NumbersBeyond32BitsAreBadArguments) {
    // The lines put the oversized number in each numeric place in turn: step, count, library,
    // format and login number. 4294967297 is 2^32 + 1 and would pass as 1 if merely cut to 32
    // bits, and 4294967296 as 0, so a lost range check would go unnoticed without these lines.
    for (const char* line : {"SET Name=1,4294967297", "SET Name=1,1,-99999999999", "IMPORTLABEL a.dat,b.lbl,4294967296",
                             "IMPORTLABEL a.dat,b.lbl,0,2147483648", "LOGIN user,99999999999"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(ParseCommand(line, false).Code, kCmdBadArgument);
    }
}

// A quantity is read as far as its digits go: "10x" is 10 and "abc" is 0, neither an error. An
// omitted start position is 0. In "PRINT 10,,2" the empty field is skipped, so 2 becomes the start
// position.
TEST(CommandParserTest, PrintQuantitiesAndStartPositions) {
    const struct {
        const char* line;
        int32_t code, quantity, start;
    } cases[] = {
        {"PRINT 10", kCmdPrint, 10, 0},
        {"PRINT unlimited", kCmdPrint, kQuantityUnlimited, 0},
        {"FILEPRINT Variable,2", kCmdPrint, kQuantityVariable, 2},
        {"PRINT 10x", kCmdPrint, 10, 0},
        {"PRINT abc", kCmdPrint, 0, 0},
        {"PRINT 10 , 3", kCmdPrint, 10, 3},
        {"PRINT 10,,2", kCmdPrint, 10, 2},
        {"PRINT -5", kCmdPrint, -5, 0},
        {"PRINT 2147483647", kCmdPrint, 2147483647, 0},
        {"PRINT -2147483648", kCmdPrint, -2147483647 - 1, 0},
        // A number the run cannot hold is refused, never taken as another.
        {"PRINT 2147483648", kCmdBadArgument, 0, 0},
        {"PRINT 99999999999999999999999", kCmdBadArgument, 0, 0},
        {"PRINT 10,99999999999", kCmdBadArgument, 0, 0},
        {"SESSIONPRINT -2147483649", kCmdBadArgument, 0, 0},
        {"PRINT \"12\"", kCmdPrint, 12, 0},
        {"SESSIONPRINT 3,1", kCmdSessionPrint, 3, 1},
        {"[SessionPrint 6]", kCmdSessionPrint, 6, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const TJobCommand command = ParseCommand(c.line, false);
        ASSERT_EQ(command.Code, c.code);
        // A refused line has no numbers to compare; the zeros in its row only fill the table.
        if (c.code == kCmdBadArgument) continue;
        EXPECT_EQ(command.Print.Quantity, c.quantity);
        EXPECT_EQ(command.Print.StartPosition, c.start);
    }
}

TEST(CommandParserTest, MessageBoxLoginOemAndImport) {
    TJobCommand command = ParseCommand("MESSAGEBOX Done", false);
    ASSERT_EQ(command.Code, kCmdMessageBox);
    EXPECT_STREQ(command.Text.Text1, "Done");
    // A missing caption is an empty text, not an error.
    EXPECT_STREQ(command.Text.Text2, "");

    // The comma inside the quotes does not split the text, and whatever stands between the closing
    // quote and the next comma is dropped.
    command = ParseCommand("MESSAGEBOX \"Done, all\" ignored ,Title", false);
    ASSERT_EQ(command.Code, kCmdMessageBox);
    EXPECT_STREQ(command.Text.Text1, "Done, all");
    EXPECT_STREQ(command.Text.Text2, "Title");

    // The text takes escapes, the caption does not.
    command = ParseCommand("MESSAGEBOX a\\nb,c\\nd", false);
    EXPECT_STREQ(command.Text.Text1, "a\nb");
    EXPECT_STREQ(command.Text.Text2, "c\\nd");

    command = ParseCommand("LOGIN user , 42", false);
    ASSERT_EQ(command.Code, kCmdLogin);
    EXPECT_STREQ(command.Login.Text1, "user");
    EXPECT_EQ(command.Login.LoginNumber, 42);

    // Only the whole word "on" switches the conversion on. Other words, even "1", "yes" or
    // "onward", are accepted as a valid command that switches it off.
    for (const char* line : {"OEMTOANSI off", "OEMTOANSI 1", "OEMTOANSI yes", "OEMTOANSI onward"}) {
        command = ParseCommand(line, false);
        ASSERT_EQ(command.Code, kCmdOemToAnsi) << line;
        EXPECT_EQ(command.Oem.Convert, 0) << line;
    }
    command = ParseCommand("oemtoansi On", false);
    EXPECT_EQ(command.Oem.Convert, 1);

    // Library and format are 0 when left out. In "a.dat,b.lbl,,3" the empty field is skipped, so 3
    // lands in the library and the format stays 0.
    const struct {
        const char* line;
        const char* source;
        const char* target;
        int32_t library, format;
    } imports[] = {
        {"IMPORTLABEL a.dat,b.lbl", "a.dat", "b.lbl", 0, 0},
        {"IMPORTLABEL \"my a.dat\" , \"my b.lbl\",2,3", "my a.dat", "my b.lbl", 2, 3},
        {"IMPORTLABEL a.dat,b.lbl,,3", "a.dat", "b.lbl", 3, 0},
    };
    for (const auto& c : imports) {
        SCOPED_TRACE(c.line);
        command = ParseCommand(c.line, false);
        ASSERT_EQ(command.Code, kCmdImportLabel);
        EXPECT_STREQ(command.Text.Text1, c.source);
        EXPECT_STREQ(command.Text.Text2, c.target);
        EXPECT_EQ(command.Text.Number1, c.library);
        EXPECT_EQ(command.Text.Number2, c.format);
    }
}

// "SET N=" takes 6 of the 255 characters, which leaves room for 249 of the 250 letters. The ",7"
// lies beyond the limit, so the step counts as not given.
TEST(CommandParserTest, OnlyTheFirst255CharactersCount) {
    const std::string line = "SET N=" + std::string(250, 'a') + ",7";
    const TJobCommand command = ParseCommand(line.c_str(), false);
    ASSERT_EQ(command.Code, kCmdSet);
    EXPECT_EQ(std::string(command.Set.Value), std::string(249, 'a'));
    EXPECT_EQ(command.Set.Step, kNotGiven);
}

TEST(CommandParserTest, SetValueComesFromCodePage850WhenAsked) {
    // 0x81 u-umlaut, 0x9C pound, 0x9F florin, 0xE1 sharp s, 0xB3 a box-drawing bar.
    const char* line = "SET Name=\x81\x9C\x9F\xE1\xB3!";
    // With the flag set, each byte is replaced by the Windows-1252 one for the same character, for
    // example 0x81 by 0xFC. The box-drawing bar has no counterpart there and becomes '?'.
    TJobCommand command = ParseCommand(line, true);
    EXPECT_STREQ(command.Set.Value, "\xFC\xA3\x83\xDF?!");
    command = ParseCommand(line, false);
    EXPECT_STREQ(command.Set.Value, "\x81\x9C\x9F\xE1\xB3!");
    // Only the value is converted.
    command = ParseCommand("SET \x81=x", true);
    EXPECT_STREQ(command.Set.VarName, "\x81");
}

// The result is the position where the token ended, to be passed in as the start of the next call:
// "ab cd" gives 2, then 5, then kNoToken.
TEST(NextTokenTest, PositionsAndLengthLimits) {
    char buffer[TJobCommand::LongTextSize];
    EXPECT_EQ(NextToken("  ", 0, buffer, 255, false), kNoToken);
    EXPECT_EQ(NextToken("ab cd", 0, buffer, 255, false), 2);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(NextToken("ab cd", 2, buffer, 255, false), 5);
    EXPECT_STREQ(buffer, "cd");
    EXPECT_EQ(NextToken("ab cd", 5, buffer, 255, false), kNoToken);
    // A start beyond the end of the text is answered like an exhausted line.
    EXPECT_EQ(NextToken("ab", 9, buffer, 255, false), kNoToken);
    EXPECT_EQ(NextToken("a=b", 0, buffer, 255, false), 1);  // the '=' is not consumed
    // The closing quote is consumed with the token, so the end is 5 and the c behind it is left
    // for the next call.
    EXPECT_EQ(NextToken("\"a b\"c", 0, buffer, 255, false), 5);
    EXPECT_STREQ(buffer, "a b");
    EXPECT_EQ(NextToken(" ,x", 0, buffer, 255, false), 3);
    EXPECT_STREQ(buffer, "x");
    EXPECT_EQ(NextToken(", x", 0, buffer, 255, false), 1);  // the token behind a comma starts right there
    EXPECT_STREQ(buffer, "");

    // The limit includes the terminating zero, so 255 allows 254 characters. For quoted tokens it
    // applies to the text stored, not to the source read, so the end position can lie far beyond
    // it: 508 inner quotes store 254 characters and end at 510.
    const struct {
        std::string text;
        bool escapes;
        int result;  // the end position, or kTokenTooLong
    } limits[] = {
        {std::string(254, 'x'), false, 254},
        {std::string(255, 'x'), false, kTokenTooLong},
        {"," + std::string(253, 'x'), false, 254},
        {"," + std::string(254, 'x'), false, kTokenTooLong},  // the skipped comma counts
        {"\"" + std::string(254, 'x') + "\"", false, 256},
        {"\"" + std::string(255, 'x') + "\"", false, kTokenTooLong},
        {"\"" + std::string(508, '"') + "\"", false, 510},  // 254 doubled quotes make 254 characters
        {"\"" + std::string(510, '"') + "\"", false, kTokenTooLong},
        {std::string(127 * 2, '\\'), true, 254},  // escapes count their backslashes
        {std::string(128 * 2, '\\'), true, kTokenTooLong},
    };
    for (const auto& c : limits) {
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ(NextToken(c.text.c_str(), 0, buffer, 255, c.escapes), c.result);
    }
    const std::string long259(259, 'p');
    // The limit comes from the caller: with 260, a token of 259 characters fits, though 255 would
    // refuse it.
    EXPECT_EQ(NextToken(long259.c_str(), 0, buffer, 260, false), 259);
    EXPECT_EQ(std::string(buffer), long259);
}

}  // namespace
