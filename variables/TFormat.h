#pragma once
// A character format: a named set of allowed character codes with a pad character
// and an increment flag. Formats decide which characters a value may hold, how a
// counter steps character by character, how values compare and what sample the
// designer shows.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TPicture;
class TValidator;
class TValidatorEdit;

class TFormat {
public:
    // The ids the rest of the system relies on.
    static constexpr int FallbackId = 0;
    static constexpr int DigitsId = 1;
    static constexpr int Ean128CharsId = 2;
    static constexpr int DateId = 6;
    static constexpr int TimeId = 7;
    static constexpr int Ean128CodedId = 2006;
    // The 52-byte input-format record of the barcode engine and the printer drivers.
    static constexpr size_t RecordSize = 52;

    // Every code allowed, pad ' ', no increment, id -1 (or the given id) and no name.
    TFormat();
    TFormat(int id, std::string name);
    // From an input-format record: its id, name and set; it may increment, and pads
    // with ' ' when that is allowed, else with GetOneChar.
    explicit TFormat(const uint8_t (&record)[RecordSize]);

    // Reads section "FORMAT<n>" of a definition file (FORMATS.DEF); false (the rest
    // untouched) when the section gives no id or a negative one.
    bool Load(const char* file, int n);

    bool IsAllowed(unsigned char code) const { return (Codes[code / 8] >> (7 - code % 8)) & 1; }
    void SetAllowed(unsigned char code, bool allowed);
    int AllowedCount() const;

    bool IsSubsetOf(const TFormat& other) const;
    // The input picture (may be null) must accept the text, and every character of
    // it (of its codes, for a binary picture) must be allowed.
    bool IsTextAllowed(const std::string& text, TPicture* input) const;
    // Moves c by |steps| allowed codes up (steps > 0) or down; carry counts the
    // wraps past the ends of the code range (negative when stepping down). With no
    // allowed code, c comes back unchanged.
    int StepChar(char c, int steps, int& carry) const;
    // The second-lowest allowed code, or 0 when there is none.
    int GetOneChar() const;
    bool IsDigitsOnly() const;
    // The input picture decides when it compares values; otherwise leading zero
    // characters are skipped and the longer value, then the first different
    // character, is larger. Positive, 0 or negative.
    int CompareValues(const std::string& a, const std::string& b, TPicture* input) const;
    bool AllowsPictureType(int type) const;
    // An entry field's filter of the allowed codes 1 to 255; CR and LF are removed
    // when neither flag is set and added with newLines.
    std::unique_ptr<TValidator> MakeFilterValidator(bool multiLine, bool newLines) const;
    // The line-wrapping validator of a variable over the allowed codes.
    std::unique_ptr<TValidator> MakeVarValidator(TValidatorEdit* edit, int lines, int lineLength, bool wordWrap) const;
    // The designer's sample: `lines` lines of `length` characters the format allows.
    bool MakeSample(std::string& out, int length, int lines) const;

    int ID = -1;
    std::string Name;
    bool CanIncrement = false;
    // Code c is bit 7 - (c mod 8) of byte c div 8.
    std::array<uint8_t, 32> Codes;
    char PadCharacter = ' ';
};

using TFormats = std::vector<TFormat*>;

// The first format of the list with that id, or null.
TFormat* FindFormatById(const TFormats& formats, int id);

// The application's formats, shared by every label and never deleted by one: those
// of FORMATS.DEF, then those of the barcode engine.
TFormats& ApplicationFormats();
void AddApplicationFormat(std::unique_ptr<TFormat> format);
void ClearApplicationFormats();
// Appends the formats of FORMAT0, FORMAT1, ... of the file until one does not load;
// returns how many were appended.
int LoadFormatsFile(const std::string& path);
