#pragma once
// A device context on a printer or a PDF file, with the job calls that frame its
// pages. Drawing before StartPage or after EndPage is refused; measuring text and
// asking the capabilities work at any time.
#include <QPageLayout>
#include <memory>
#include <string>
#include <string_view>

#include "TDC.h"

class QPdfWriter;
class QPrinter;
class QSaveFile;

class TPrintDC : public TDC {
public:
    // A PDF file of pages laid out as `layout` (its margins are the printable offset)
    // at `dpi` dots per inch, written to `fileName` unless StartDoc names another file.
    TPrintDC(const std::string& fileName, const QPageLayout& layout, int dpi);
    // A system printer that the caller has set up (printer name, paper, orientation,
    // resolution); an output file set on it makes it print to that file.
    explicit TPrintDC(std::unique_ptr<QPrinter> printer);
    ~TPrintDC() override;

    // Each returns a positive value, or SP_ERROR when the device refuses.
    // StartDoc: the title (label code page) and an output file that, when not empty,
    // takes the place of the device's own output.
    int StartDoc(std::string_view docName, const std::string& outputName = {});
    int StartPage();
    int EndPage();
    int EndDoc();    // a document without pages writes nothing
    int AbortDoc();  // drops the document; an old file of the same name stays as it was

    // How many times every page is put out (the DEVMODE's copies), from the next EndPage.
    void SetCopyCount(int copies);
    int GetCopyCount() const { return copies_; }
    // Paper and margins for the pages that follow (a reset between pages).
    bool SetPageLayout(const QPageLayout& layout);
    QPageLayout GetPageLayout() const { return layout_; }

    bool IsPdf() const { return !printer_; }
    QPrinter* GetPrinter() const { return printer_.get(); }
    // The file the PDF target writes (after StartDoc, the output name when one was given).
    const std::string& GetFileName() const { return fileName_; }
    // Pages put out so far, copies included.
    int GetPagesPrinted() const { return pagesPrinted_; }
    bool IsDocStarted() const { return docStarted_; }
    bool IsPageStarted() const { return pageStarted_; }

private:
    static TDeviceInfo Describe(const QPageLayout& layout, int dpi);
    QPagedPaintDevice* Device() const;

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QSaveFile> file_;
    std::unique_ptr<QPdfWriter> pdf_;
    QPageLayout layout_;
    int dpi_ = 0;
    std::string fileName_;
    bool docStarted_ = false;
    bool pageStarted_ = false;
    int copies_ = 1;
    int pagesPrinted_ = 0;
};
