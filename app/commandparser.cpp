/*
 * Turns one job line into a TJobCommand record without carrying anything out. ParseCommand copies
 * the line, strips its brackets, looks up the keyword and hands the rest to the branch or parse
 * function for that keyword. They all read through NextToken, passing the position it returns on
 * to the next read. The record starts as a syntax error and gets its command code only once the
 * required arguments are read; several parsers set kCmdBadArgument instead when an argument is
 * there but cannot be used.
 */
#include "commandparser.h"

#include "platform/codepage.h"
#include "platform/numbers.h"

#include <cstring>
#include <limits>
#include <string_view>

namespace {

// Taken from the record itself, because ParseCommand lets NextToken write straight into the
// record's text fields; a larger size here would overrun them.
constexpr int kTextSize = TJobCommand::TextSize;
constexpr int kLongTextSize = TJobCommand::LongTextSize;
// Only this much of a line is looked at.
constexpr size_t kLineLimit = 255;

struct TKeyword {
    std::string_view Name;
    int32_t Code;
};

// Names must be in capitals, since equalsNoCase raises only the letters of the line. Several names
// may share a code: FILEOPEN yields the same command as LABEL.
constexpr TKeyword kKeywords[] = {
    {"LABEL", kCmdLabel},          {"FILEOPEN", kCmdLabel},         {"SET", kCmdSet},
    {"PRINT", kCmdPrint},          {"FILEPRINT", kCmdPrint},        {"SESSIONPRINT", kCmdSessionPrint},
    {"QUIT", kCmdQuit},            {"FILEEXIT", kCmdQuit},          {"RETURN", kCmdReturn},
    {"PORT", kCmdPort},            {"FILECLOSE", kCmdClose},        {"LABELCLOSE", kCmdClose},
    {"MESSAGEBOX", kCmdMessageBox}, {"DELETEFILE", kCmdDeleteFile}, {"CREATEFILE", kCmdCreateFile},
    {"LOGIN", kCmdLogin},          {"OEMTOANSI", kCmdOemToAnsi},    {"PRINTER", kCmdPrinter},
    {"PRINTJOBNAME", kCmdPrintJobName}, {"SESSIONSTART", kCmdSessionStart}, {"SESSIONEND", kCmdSessionEnd},
    {"IMPORTLABEL", kCmdImportLabel},
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Both texts must end together, so PRINT does not match PRINTER, nor the other way round.
bool equalsNoCase(const char* text, std::string_view word) {
    size_t i = 0;
    for (; text[i] && i < word.size(); ++i)
        if (upper(text[i]) != word[i]) return false;
    return !text[i] && i == word.size();
}

int32_t keywordCode(const char* token) {
    for (const TKeyword& keyword : kKeywords)
        if (equalsNoCase(token, keyword.Name)) return keyword.Code;
    return kCmdSyntaxError;
}

// Looks for the next comma from `pos` on, ignoring what stands before it, and reads
// the token behind it. The position behind that token, or -1 when there is no
// comma or no readable token behind it.
int optionalArgument(const char* text, int pos, char* buffer, int size, bool escapes) {
    const char* comma = std::strchr(text + pos, ',');
    if (!comma) return -1;
    const int next = NextToken(text, static_cast<int>(comma - text) + 1, buffer, size, escapes);
    return next >= 0 ? next : -1;
}

// The record starts zeroed, so a copy needs no terminator of its own.
void copyText(char* target, const char* source, size_t size) {
    std::memcpy(target, source, strnlen(source, size - 1));
}

// A number of the line as a 32-bit value: false for one beyond it, which the run cannot
// hold and must never take as another (PRINT 99999999999 is no 2147483647 labels).
bool number(const char* token, int32_t& value) {
    const int64_t wide = platform::ParseInteger(token);
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(wide);
    return true;
}

// The starting record of each parse. A parser that returns early without setting a code thereby
// reports a syntax error, and fields it did not reach stay zero.
TJobCommand syntaxError() {
    TJobCommand command;
    std::memset(&command, 0, sizeof command);
    command.Code = kCmdSyntaxError;
    return command;
}

// For SET PRICE="1,50",2,10 the name token stops at '=', the quotes keep the comma inside the
// value 1,50, and then step 2 and count 10 follow.
void parseSet(const char* text, int pos, bool convert, TJobCommand& command) {
    char token[kTextSize];
    if (NextToken(text, pos, token, kTextSize, true) < 0) return;
    // The first 13 characters only: a longer name matches no variable.
    std::memcpy(command.Set.VarName, token, strnlen(token, TJobCommand::VarNameSize));
    // The value follows the line's first '=', even when that lies inside a quoted name.
    const char* equals = std::strchr(text, '=');
    // Without '=' the code stays a syntax error, while SET A= with nothing behind it becomes a bad
    // argument below.
    if (!equals) return;
    const int afterValue = NextToken(text, static_cast<int>(equals - text) + 1, token, kTextSize, true);
    if (afterValue < 0) {
        command.Code = kCmdBadArgument;
        return;
    }
    // Only the value is converted, not the name. The temporary string lives until copyText has
    // returned, so its pointer holds for the copy.
    copyText(command.Set.Value, convert ? OemToAnsi(token).c_str() : token, sizeof command.Set.Value);
    command.Set.Step = kNotGiven;
    command.Set.Count = kNotGiven;
    const int afterStep = optionalArgument(text, afterValue, token, kTextSize, true);
    // The order counts, as both numbers pass through `token`: the step must be stored before the
    // second read overwrites it. A step or count that is left out keeps kNotGiven.
    const bool held = afterStep < 0 || (number(token, command.Set.Step) &&
                                        (optionalArgument(text, afterStep, token, kTextSize, true) < 0 ||
                                         number(token, command.Set.Count)));
    command.Code = held ? kCmdSet : kCmdBadArgument;
}

// PRINT 5,3 gives quantity 5 and start position 3; PRINT 5 leaves the start position 0. `code`
// tells PRINT from SESSIONPRINT, which share this syntax.
void parsePrint(const char* text, int pos, int32_t code, TJobCommand& command) {
    char token[kTextSize];
    const int afterQuantity = NextToken(text, pos, token, kTextSize, false);
    if (afterQuantity < 0) return;
    if (equalsNoCase(token, "UNLIMITED"))
        command.Print.Quantity = kQuantityUnlimited;
    else if (equalsNoCase(token, "VARIABLE"))
        command.Print.Quantity = kQuantityVariable;
    else if (!number(token, command.Print.Quantity)) {
        command.Code = kCmdBadArgument;
        return;
    }
    command.Print.StartPosition = 0;
    const bool held = optionalArgument(text, afterQuantity, token, kTextSize, false) < 0 ||
                      number(token, command.Print.StartPosition);
    command.Code = held ? code : kCmdBadArgument;
}

void parseMessageBox(const char* text, int pos, TJobCommand& command) {
    char token[kTextSize];
    const int afterText = NextToken(text, pos, token, kTextSize, true);
    if (afterText < 0) return;
    copyText(command.Text.Text1, token, sizeof command.Text.Text1);
    // Text2 is optional and stays empty without a comma. Escapes are resolved in the first text
    // only, so a \n here stays a backslash and an n.
    if (optionalArgument(text, afterText, token, kTextSize, false) >= 0)
        copyText(command.Text.Text2, token, sizeof command.Text.Text2);
    command.Code = kCmdMessageBox;
}

void parseLogin(const char* text, int pos, TJobCommand& command) {
    char token[kTextSize];
    const int afterName = NextToken(text, pos, token, kTextSize, false);
    if (afterName < 0) return;
    copyText(command.Login.Text1, token, sizeof command.Login.Text1);
    // The number is required: a name alone stays a syntax error, and a number beyond 32 bits is a
    // bad argument.
    if (optionalArgument(text, afterName, token, kTextSize, false) < 0) return;
    command.Code = number(token, command.Login.LoginNumber) ? kCmdLogin : kCmdBadArgument;
}

void parseImportLabel(const char* text, int pos, TJobCommand& command) {
    char token[kTextSize];
    const int afterSource = NextToken(text, pos, token, kTextSize, true);
    if (afterSource < 0) return;
    copyText(command.Text.Text1, token, sizeof command.Text.Text1);
    // The comma is looked up here because optionalArgument answers -1 both for a missing comma and
    // for a missing token. Here the first stays a syntax error and the second is a bad argument.
    const char* comma = std::strchr(text + afterSource, ',');
    if (!comma) return;
    const int afterTarget = NextToken(text, static_cast<int>(comma - text) + 1, token, kTextSize, true);
    if (afterTarget < 0) {
        command.Code = kCmdBadArgument;
        return;
    }
    copyText(command.Text.Text2, token, sizeof command.Text.Text2);
    command.Text.Number1 = 0;
    command.Text.Number2 = 0;
    const int afterLibrary = optionalArgument(text, afterTarget, token, kTextSize, true);
    const bool held = afterLibrary < 0 || (number(token, command.Text.Number1) &&
                                           (optionalArgument(text, afterLibrary, token, kTextSize, true) < 0 ||
                                            number(token, command.Text.Number2)));
    command.Code = held ? kCmdImportLabel : kCmdBadArgument;
}

}  // namespace

// Returns the position just behind the token, leaving a delimiter unread: "a""b",2 yields a"b and
// position 6, that of the comma. The text is terminated only on success, so a caller must not read
// the buffer after kTokenTooLong.
int NextToken(const char* text, int start, char* buffer, int size, bool escapes) {
    if (size < 1) return kTokenTooLong;
    buffer[0] = 0;
    if (!text || start < 0) return kNoToken;
    const size_t length = std::strlen(text);
    size_t pos = static_cast<size_t>(start);
    while (pos < length && isBlank(text[pos])) ++pos;
    if (pos >= length) return kNoToken;

    const size_t limit = static_cast<size_t>(size) - 1;
    size_t out = 0;
    const auto put = [&](char c) {
        if (out >= limit) return false;
        buffer[out++] = c;
        return true;
    };
    // An escape at `pos` (a backslash with a character behind it): what it stands for.
    const auto putEscape = [&](char next) {
        if (next == 'r' || next == 'R') return put('\r');
        if (next == 'n' || next == 'N') return put('\n');
        // Any other escape keeps its backslash. Inside quotes this also takes a \" whole, so that
        // quote does not end the token.
        return put('\\') && put(next);
    };

    // Quoted: blanks, commas and '=' belong to the token, and the limit applies to the characters
    // stored. A missing closing quote is accepted, the token then running to the end of the text.
    if (text[pos] == '"') {
        for (++pos; pos < length; ++pos) {
            const char c = text[pos];
            if (c == '"') {
                if (pos + 1 < length && text[pos + 1] == '"') {
                    if (!put('"')) return kTokenTooLong;
                    ++pos;
                    continue;
                }
                ++pos;
                break;
            }
            if (escapes && c == '\\' && pos + 1 < length) {
                if (!putEscape(text[++pos])) return kTokenTooLong;
                continue;
            }
            if (!put(c)) return kTokenTooLong;
        }
        buffer[out] = 0;
        return static_cast<int>(pos);
    }

    // Unquoted: its length is counted in source characters, a skipped comma included.
    size_t counted = 0;
    // One leading comma is passed over, so LABEL ,a.lbl reads a.lbl. A second comma ends the token
    // at once, giving an empty one that still counts as read.
    if (text[pos] == ',') {
        ++pos;
        counted = 1;
    }
    while (pos < length) {
        const char c = text[pos];
        // Stopping at '=' lets SET A=5 end the name without a blank. An unquoted value therefore
        // cannot hold '=' or a comma.
        if (isBlank(c) || c == ',' || c == '=') break;
        if (escapes && c == '\\' && pos + 1 < length) {
            counted += 2;
            if (counted > limit) return kTokenTooLong;
            // The result can be ignored: `counted` has grown by 2 for at most 2 stored characters,
            // so the buffer still has room.
            putEscape(text[pos + 1]);
            pos += 2;
            continue;
        }
        if (++counted > limit) return kTokenTooLong;
        put(c);
        ++pos;
    }
    // Catches a skipped comma with nothing counted behind it, which the loop does not check: with
    // size 1 the limit is 0 and the comma alone exceeds it.
    if (counted > limit) return kTokenTooLong;
    buffer[out] = 0;
    return static_cast<int>(pos);
}

TJobCommand ParseCommand(const char* line, bool convert) {
    TJobCommand command = syntaxError();
    if (!line) return command;

    char text[kLineLimit + 1];
    size_t length = strnlen(line, kLineLimit);
    // [PRINT 1] is read as PRINT 1. The closing bracket goes only when an opening one was there
    // and it is the very last character; the length test covers a line that is just "[".
    const size_t skip = length > 0 && line[0] == '[' ? 1 : 0;
    length -= skip;
    std::memcpy(text, line + skip, length);
    if (skip && length > 0 && text[length - 1] == ']') --length;
    text[length] = 0;

    char keyword[kTextSize];
    const int pos = NextToken(text, 0, keyword, kTextSize, false);
    if (pos < 0) return command;
    const int32_t code = keywordCode(keyword);

    switch (code) {
        case kCmdLabel:
        case kCmdDeleteFile:
        case kCmdCreateFile:
            // The name goes straight into the record, but the code is set only when it was read,
            // so LABEL alone remains a syntax error.
            if (NextToken(text, pos, command.Text.Text1, kTextSize, false) >= 0) command.Code = code;
            break;
        case kCmdPort:
        case kCmdPrinter:
        case kCmdPrintJobName:
            if (NextToken(text, pos, command.LongName.Text1, kLongTextSize, false) >= 0) command.Code = code;
            break;
        case kCmdSet: parseSet(text, pos, convert, command); break;
        case kCmdPrint:
        case kCmdSessionPrint: parsePrint(text, pos, code, command); break;
        case kCmdMessageBox: parseMessageBox(text, pos, command); break;
        case kCmdLogin: parseLogin(text, pos, command); break;
        case kCmdOemToAnsi: {
            char token[kTextSize];
            const int result = NextToken(text, pos, token, kTextSize, false);
            if (result == kNoToken) break;
            // Anything but ON switches the conversion off, a token that is too long included. The
            // sign of `result` is tested first because the buffer is not terminated in that case.
            command.Oem.Convert = result >= 0 && equalsNoCase(token, "ON") ? 1 : 0;
            command.Code = code;
            break;
        }
        case kCmdImportLabel: parseImportLabel(text, pos, command); break;
        // These take no arguments, and text behind the keyword is ignored: QUIT now is the same as
        // QUIT.
        case kCmdQuit:
        case kCmdReturn:
        case kCmdClose:
        case kCmdSessionStart:
        case kCmdSessionEnd: command.Code = code; break;
        default: break;
    }
    return command;
}

// Converts by way of Unicode. In this parser only parseSet calls it, so the other texts of a line
// keep their bytes whatever `convert` says.
std::string OemToAnsi(const std::string& oem) { return platform::UnicodeToAnsi(platform::OemToUnicode(oem)); }
