/*
 * Checks, compares and orders the element names of compound files and words their result codes.
 * Byte names are first converted to Unicode, so that both forms of comparison follow the same
 * rule.
 */
#include "compound_storage.h"

#include "codepage.h"

namespace platform {
namespace {

constexpr qsizetype kMaxNameLength = 31;  // 32 UTF-16 units with the terminating zero

}  // namespace

// The switch has no default, so a compiler can warn when a new result lacks its text.
const char* StgResultText(StgResult result) {
    switch (result) {
    case StgResult::Ok: return "success";
    case StgResult::FileNotFound: return "the file or its folder does not exist";
    case StgResult::AccessDenied: return "access denied";
    case StgResult::NotCompoundFile: return "not a compound file";
    case StgResult::Corrupt: return "the compound file is damaged";
    case StgResult::ReadFault: return "a stream could not be read";
    case StgResult::WriteFault: return "the compound file could not be written";
    case StgResult::NotFound: return "no element of that name";
    case StgResult::AlreadyExists: return "an element of that name exists";
    case StgResult::InvalidName: return "invalid element name";
    case StgResult::InvalidArgument: return "invalid argument";
    case StgResult::Reverted: return "the element is no longer valid";
    }
    return "unknown result";
}

// Each Windows-1252 byte becomes one UTF-16 unit, so 31 bytes pass and 32 fail.
StgResult StgCheckName(std::string_view name) {
    QString text = AnsiToUnicode(name);
    if (text.isEmpty() || text.size() > kMaxNameLength) return StgResult::InvalidName;
    for (QChar c : text) {
        if (c == u'/' || c == u'\\' || c == u':' || c == u'!') return StgResult::InvalidName;
    }
    return StgResult::Ok;
}

bool StgNamesEqual(std::string_view a, std::string_view b) { return StgNamesEqual(AnsiToUnicode(a), AnsiToUnicode(b)); }

// Upper-casing goes unit by unit and never changes the length, so names of different sizes can be
// rejected at once.
bool StgNamesEqual(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].toUpper() != b[i].toUpper()) return false;
    }
    return true;
}

// Length decides before letters: "Z" comes before "AA". Names equal but for case yield false both
// ways, matching StgNamesEqual, as a strict ordering needs.
bool StgNameLess(const QString& a, const QString& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].toUpper().unicode();
        const char16_t y = b[i].toUpper().unicode();
        if (x != y) return x < y;
    }
    return false;
}

}  // namespace platform
