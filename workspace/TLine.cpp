/*
 * Maps between byte columns and positions along the baseline for one line of text. The constructor
 * sums the measured widths and marks character starts; GetX and FindColumn then only look these
 * up, mirroring the column for right-to-left text. The text is not copied, so it must outlive the
 * object.
 */
#include "TLine.h"

#include "label/TText.h"
#include "platform/charset.h"

TLine::TLine(const char* text, const TText* object, int row, TLeadByteTest isLeadByte) : Text(text) {
    // A line ends at CR, CR LF or a lone LF, as the object's own lines do.
    while (Text[Length] != '\0' && Text[Length] != '\r' && Text[Length] != '\n') ++Length;
    const int charSet = object->LogFont.lfCharSet;
    RightToLeft = platform::IsRightToLeftCharSet(charSet);

    // An empty line has no widths; bytes past the measured ones take none.
    Positions.assign(size_t(Length) + 1, 0);
    const std::vector<int32_t>* widths =
        row < object->GetLineCount() ? &object->GetLine(row).Advances : nullptr;
    // Widths 5 and 7 give the boundaries 0, 5 and 12.
    for (int k = 1; k <= Length; ++k) {
        const int32_t width = widths && size_t(k - 1) < widths->size() ? (*widths)[size_t(k - 1)] : 0;
        Positions[size_t(k)] = Positions[size_t(k - 1)] + width;
    }

    CharStarts.assign(size_t(Length) + 1, 0);
    for (int i = 0; i < Length;) {
        CharStarts[size_t(i)] = 1;
        // A lead byte at the very end of the line has no partner and counts as a single character.
        i += isLeadByte(static_cast<unsigned char>(Text[i]), charSet) && i + 1 < Length ? 2 : 1;
    }
    CharStarts[size_t(Length)] = 1;
    LastLine = Text[Length] == '\0';
}

const char* TLine::GetNextLine() const {
    if (LastLine) return nullptr;
    return Text[Length] == '\r' && Text[Length + 1] == '\n' ? Text + Length + 2 : Text + Length + 1;
}

int TLine::GetX(int column) const {
    const int index = Mirrored(column);
    return Positions[size_t(index > Length ? Length : index)];
}

int TLine::FindColumn(int x) const {
    int i = 0;
    while (i <= Length && Positions[size_t(i)] < x) ++i;
    if (i > Length) return Mirrored(Length);
    if (i == 0) return Mirrored(0);
    // A boundary inside a double-byte character is no valid column, so both candidates move to
    // character starts.
    if (!IsCharStart(i) && i < Length) ++i;
    const int previous = i >= 2 && !IsCharStart(i - 1) ? i - 2 : i - 1;
    // With boundaries 10 and 20, x = 14 picks 10 and x = 15 picks 20.
    if (x - Positions[size_t(previous)] < Positions[size_t(i)] - x) i = previous;
    return Mirrored(i);
}
