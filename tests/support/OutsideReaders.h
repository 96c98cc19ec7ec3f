#pragma once
// Printed output read from outside, as a person's own tools read it: pdftoppm renders
// the pages, pdftotext gives their text and ZXingReader reads the barcodes; and text of
// the old code pages as the C library reads it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QImage;
class QRect;

namespace testing_support {

struct DecodedSymbol {
    std::string format;      // as ZXingReader names it: "EAN-13", "Code128", "QRCode", ...
    std::string text;        // the decoded text
    std::string identifier;  // the symbology identifier, e.g. "]C1"
    std::string bytes;       // the decoded bytes as they are
    bool hasEci = false;     // the symbol says which character set its data are in
    int left = 0, top = 0;   // the top left of the symbol's outline, in pixels
    int right = 0, bottom = 0;  // and its bottom right
};

// Every symbol in the image file. Without `rotated` only upright symbols are looked for.
std::vector<DecodedSymbol> DecodeBarcodes(const std::string& imageFile, bool rotated = true);
std::vector<DecodedSymbol> DecodeBarcodes(const QImage& image);
// The box around the dark pixels of an RGB32 image; empty when there are none.
QRect InkOf(const QImage& image);
// The narrowest run of dark pixels along the row `through` pixels below the top of `ink`
// (along columns: the column `through` pixels right of its left edge): a symbol's narrowest
// bar where `ink` holds its bars. At least 1.
int NarrowestRun(const QImage& image, const QRect& ink, bool alongColumns, int through);
// Only the texts of the symbols in the image.
std::vector<std::string> DecodedTexts(const QImage& image);

// Renders every page of the PDF at `dpi` into `prefix`-N.png; the files in page order.
std::vector<std::string> RenderPdfPages(const std::string& pdf, int dpi, const std::string& prefix);
// The same pages as RGB32 images, to compare pixel for pixel; none when there is no PDF.
std::vector<QImage> PdfPageImages(const std::string& pdf, int dpi, const std::string& prefix);
// Where two pages first differ ("first differ at x,y", or their sizes); empty when they are the same.
std::string FirstPixelDifference(const QImage& a, const QImage& b);
// The pages of the PDFs in their order, joined by pdfunite into the PDF `into`: one
// rendering renders them all.
void UnitePdfs(const std::vector<std::string>& pdfs, const std::string& into);
// One page of the PDF (counted from 1) at `dpi`, as an RGB32 image kept in `prefix`.png;
// a null image when there is no such page.
QImage RenderPdfPage(const std::string& pdf, int dpi, int page, const std::string& prefix);
// The number of pages pdfinfo reads in the PDF; -1 when it cannot read the file.
int PdfPageCount(const std::string& pdf);
// The size of the PDF's first page as pdfinfo gives it ("595 x 842 pts (A4)"); empty when
// it cannot read the file.
std::string PdfPageSize(const std::string& pdf);
// The text of the PDF, in reading order or, with `layout`, as laid out on the page.
std::string PdfText(const std::string& pdf, bool layout = false);
// The text of the PDF in the order it was drawn, a line for each line of an object.
std::string PdfDrawnText(const std::string& pdf);

// A word of a PDF page as pdftotext finds it, with its box in points from the page's
// top left corner; pages counted from 1.
struct PdfWord {
    std::string text;
    int page = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
std::vector<PdfWord> PdfWords(const std::string& pdf);

// Text of the code page `from` in the code page `to` ("UTF-8", "CP850", "CP1252"), as the
// C library's iconv converts it; none where either has no character for a byte of it.
std::optional<std::string> SystemConverted(std::string_view text, const char* from, const char* to);

}  // namespace testing_support
