#pragma once
// The picture object (303): a bitmap file (.BMP, .PCX, .PUT, .GIF, .JPG, .JPEG), a
// Windows metafile (.WMF, plain or placeable), a picture pasted from the clipboard and
// kept inside the label, or a picture stored in the memory of a printer that runs one
// of the suite's own drivers (printed as kind 308). The file name may be fixed or the
// value of a variable.
#include <memory>
#include <optional>
#include <string>

#include "TObject.h"
#include "printing/own_driver_records.h"
#include "platform/TDib.h"
#include "platform/TMetaFile.h"

class QMimeData;

class TGraphics : public TObject {
public:
    // Resize modes (GRM).
    enum : int32_t { NaturalSize = 0, FitKeepingProportions = 1, FillRectangle = 2 };
    // Clipboard formats a paste may ask for.
    enum : int { AnyFormat = 0, BitmapFormat = 1, MetaFileFormat = 2 };
    // The clipboard type of a metafile's bits.
    static constexpr const char* MetaFileMimeType = "image/x-wmf";

    TGraphics(TLabel* label, int32_t id);
    // Loads the file and takes the picture's size; a failure leaves no file name and no picture.
    TGraphics(TLabel* label, int32_t id, int x, int y, const std::string& fileName);
    // The picture on the clipboard: a metafile or a bitmap as `wantedFormat` allows.
    // Throws TXOwl 1014 when the clipboard holds nothing usable.
    TGraphics(TLabel* label, int32_t id, int x, int y, const QMimeData& clipboard, int wantedFormat);
    TGraphics(const TGraphics& other);

    TObject* Clone() const override;
    void Draw(TDC& dc, const TRect& clip) override;
    void GetDescription(std::string& out) override;
    void Rotate(const TRect& around) override;
    // A picture a label template gives only its place takes its own size once the label
    // is bound to its printer, as a picture placed in the designer does.
    void AdjustToLabel() override;
    void UpdateContents() override;
    void UpdateForPrinter() override;
    void Read(TIO& io, bool defaultsOnly) override;
    void Write(TIO& io, bool defaultsOnly) override;
    // What an undo step keeps and compares, whatever the size of the picture: the
    // record without the bytes of a picture kept inside the label, and whether two
    // objects hold the same such picture (the one a copy shares).
    void WriteWithoutPicture(TIO& io);
    bool SamePicture(const TGraphics& other) const;
    bool IsUnsupportedByPrinter() override;
    // Its ink: the dots of the picture that are not white. Its white is the label's, which
    // a neighbour (a symbol's quiet zone) may take.
    TRect GetPrintedExtent() override;
    // Its box, white and all: a background is designed around what stands on it.
    TRect GetDesignedExtent() override { return Rect; }
    bool CheckForPrint(TVar* var, bool withValue) override;
    void SaveValue() override;
    void RestoreValue() override;
    int SetValue(const std::string& value, int record, int slot) override;
    void FillPlaceholders(int length) override;
    uint32_t GetPrintKind() override;
    int MakePrinterElement(TDC& printer, const TRect& deviceRect) override;
    void CopyToClipboard(QMimeData& data) override;
    std::string GetDownloadName() override;
    HGLOBAL GetDefaultsBlock(bool create) override;

    // The picture form of a file by its name: 1 a bitmap, 2 a metafile, 0 none the
    // suite reads.
    static int FileFormat(const std::string& fileName);
    // Whether data (a drop, the clipboard) carries a bitmap: Qt's own image or bytes of
    // an image type.
    static bool OffersBitmap(const QMimeData& data);
    // The local picture file that data dropped from another program names, when it
    // carries no picture of its own; empty otherwise.
    static std::string OfferedFile(const QMimeData& data);

    // Loads the picture FileName names. Failures: TXGraphLoad (1064, the name) when
    // `reading`, else TXOwl 1064; a picture in printer memory falls back to
    // "download.bmp" of the system folder first.
    void LoadPicture(bool reading);
    // The size of a picture of `size` turned by `angle` degrees in `rect`: 0 its own
    // turned size, 1 the largest of its proportions that fits, 2 the rectangle's.
    static TSize FitRotatedSize(int mode, const TRect& rect, TSize size, int angle);

    std::string FileName;
    std::string SavedFileName;
    int32_t GFormat = 0;  // 0 none, 1 bitmap, 2 metafile; 3 counts as 1
    // A picture never changes once made: copies of the object share it.
    std::shared_ptr<const TDib> Dib;
    std::unique_ptr<TDib> TransformedDib;
    std::shared_ptr<const TMetaFile> MetaFile;
    TSize MetaFileSize;  // the metafile's play size
    int32_t OrigSizeX = 0, OrigSizeY = 0;  // the picture's natural size in printer dots
    TSize TransformedSize;
    bool HMirror = false;
    bool VMirror = false;
    int32_t GRM = FitKeepingProportions;
    bool MemoryCard = false;
    TInternalFontRecord PrinterGraphic;
    bool DriverRotates = false;
    bool DriverMirrors = false;
    // Its file could not be loaded when the label was read: the object keeps the name,
    // and a fixed picture is named at every print as one that cannot print as designed.
    bool NotLoaded = false;

private:
    bool IsBitmap() const { return GFormat == 1 || GFormat == 3; }
    void WriteRecord(TIO& io, bool defaultsOnly, bool withPicture);
    TSize OrigSizeInLabelUnits() const;
    void LoadMetaFile(const std::string& path);
    void LoadSystemBitmap(const char* name);
    void FallBackToDownload();
    void TakeBitmapSizes();
    // OrigSizeX and OrigSizeY of the metafile's size at the label's printer.
    void TakeMetaFileSizes();
    // The printer's factors across and down for a picture in printer memory, chosen
    // against `against` from the driver's tables (with a variable) or the size steps.
    TSize ChooseFactors(const TRect& against) const;
    void DrawPicture(TDC& dc, const TRect& area, int mode);
    // Why a fixed picture whose file was not loaded cannot print, and the screen's note
    // of it at the picture's place.
    std::string NotLoadedReason() const;
    void DrawNotLoadedReason(TDC& dc, const TRect& place);
    // The metafile played upright into a bitmap of its natural size; null without one.
    std::unique_ptr<TDib> PlayedMetaFile() const;

    // Read from a template that gives no size: the size comes from the picture.
    bool SizeFromPicture = false;

    // Every check of a printed label asks where the picture prints: the ink last found,
    // for the way it was placed. A picture loaded again forgets it.
    struct TInk {
        std::string FileName;
        TRect Box;
        int32_t Rotation = 0;
        bool HMirror = false, VMirror = false;
        int32_t GRM = 0;
        TRect Ink;
        bool Holds(const TGraphics& picture) const {
            return FileName == picture.FileName && Box == picture.Rect && Rotation == picture.Rotation &&
                   HMirror == picture.HMirror && VMirror == picture.VMirror && GRM == picture.GRM;
        }
    };
    std::optional<TInk> ink_;
};
