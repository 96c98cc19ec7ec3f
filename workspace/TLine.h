#pragma once
// One line of the text being edited in place: where it lies in the object's contents,
// where each byte boundary falls along the baseline (label units, from the object's
// measured widths), and which bytes start a character.
#include <cstddef>
#include <cstdint>
#include <vector>

class TText;

class TLine {
public:
    // Whether a byte of a text in character set `charSet` starts a double-byte character.
    using TLeadByteTest = bool (*)(unsigned char byte, int charSet);

    // The line starting at `text` inside the contents of `object`, measured as its
    // layout line `row`.
    TLine(const char* text, const TText* object, int row, TLeadByteTest isLeadByte);

    const char* GetText() const { return Text; }
    int GetLength() const { return Length; }
    bool IsCharStart(int column) const { return CharStarts[std::size_t(column)] != 0; }
    bool IsLastLine() const { return LastLine; }
    bool IsRightToLeft() const { return RightToLeft; }
    // The start of the next line (after its CR, CR LF or LF), or null on the last line.
    const char* GetNextLine() const;
    // The position of a column's boundary along the baseline.
    int GetX(int column) const;
    // The column whose boundary lies nearest to `x`; an exact tie goes right.
    int FindColumn(int x) const;

private:
    int Mirrored(int index) const { return RightToLeft ? Length - index : index; }

    const char* Text;
    int Length = 0;
    std::vector<int32_t> Positions;
    std::vector<uint8_t> CharStarts;
    bool LastLine = false;
    bool RightToLeft = false;
};
