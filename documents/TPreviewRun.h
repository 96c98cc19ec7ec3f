#pragma once
// What the print preview of a label view asks of the print run whose labels it shows.
class TPreviewRun {
public:
    virtual ~TPreviewRun() = default;

    // The label positions left empty at the start of the first sheet.
    virtual int GetFirstSheetSkip() const = 0;
    // Gives the objects the values of the label at sheet position `index` (from 0);
    // 0, or the id of the message that tells why the label cannot be made.
    virtual int PrepareLabel(int index) = 0;
};
