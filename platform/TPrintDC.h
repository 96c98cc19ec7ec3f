#pragma once
// A device context on a printer or a PDF file, with the job calls that frame its
// pages. Drawing before StartPage or after EndPage is refused; measuring text and
// asking the capabilities work at any time.
//
// A printer is a CUPS queue: the pages are written as a PDF at the resolution the
// queue prints at and sent as the one document of a CUPS job, page by page, so that
// the queue's answer is the answer of StartPage, EndPage and EndDoc.
#include <QPageLayout>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "TDC.h"
#include "TFastDeflate.h"

class QPdfWriter;
class TCupsJob;
namespace platform {
class TPrintFile;
}

class TPrintDC : public TDC {
public:
    // A PDF file of pages laid out as `layout` (its margins are the printable offset)
    // at `dpi` dots per inch, written to `fileName` unless StartDoc names another file.
    TPrintDC(const std::string& fileName, const QPageLayout& layout, int dpi);
    // A CUPS job whose queue prints at `dpi`, its pages laid out as `layout`.
    TPrintDC(std::unique_ptr<TCupsJob> job, const QPageLayout& layout, int dpi);
    ~TPrintDC() override;

    // Each returns a positive value, or SP_ERROR when the device refuses.
    // StartDoc: the title (UTF-8) and an output file that, when not empty,
    // takes the place of the device's own output.
    int StartDoc(std::string_view docName, const std::string& outputName = {});
    int StartPage();
    int EndPage();
    int EndDoc();    // a document without pages writes nothing
    int AbortDoc();  // drops the document; an old file of the same name stays as it was

    // One look of the wait of StartDoc for a FIFO's reader, run by the window the person at
    // the screen sees meanwhile; false cancels the print. Unset, the wait runs idle.
    void SetWait(std::function<bool()> wait) { wait_ = std::move(wait); }
    // How many times every page is put out (the DEVMODE's copies), from the next EndPage.
    void SetCopyCount(int copies);
    int GetCopyCount() const { return copies_; }
    // Paper and margins for the pages that follow (a reset between pages).
    bool SetPageLayout(const QPageLayout& layout);
    QPageLayout GetPageLayout() const { return layout_; }

    bool IsPdf() const { return !job_; }
    // The document goes to the CUPS job (StartDoc gave no output file in its place).
    bool SendsToQueue() const { return toJob_; }
    // The CUPS job of a printer (its queue, and its number once started); null for a PDF file.
    const TCupsJob* GetJob() const { return job_.get(); }
    // Why the device refused the last call that failed, where it said; else empty.
    const std::string& GetErrorText() const { return errorText_; }
    // The file the PDF target writes (after StartDoc, the output name when one was given).
    const std::string& GetFileName() const { return fileName_; }
    // Pages put out so far, copies included.
    int GetPagesPrinted() const { return pagesPrinted_; }
    bool IsDocStarted() const { return docStarted_; }
    bool IsPageStarted() const { return pageStarted_; }

private:
    static TDeviceInfo Describe(const QPageLayout& layout, int dpi);
    int Refuse(const std::string& reason);

    std::unique_ptr<TCupsJob> job_;
    std::unique_ptr<platform::TPrintFile> file_;
    std::unique_ptr<QPdfWriter> pdf_;
    // The writer compresses pages and pictures as they are finished, all of them while
    // the document is open.
    std::optional<platform::TFastDeflate> fastDeflate_;
    QPageLayout layout_;
    int dpi_ = 0;
    std::string fileName_;
    std::string docName_;
    std::string errorText_;
    std::function<bool()> wait_;
    bool toJob_ = false;  // this document goes to the CUPS job, not to a file
    bool docStarted_ = false;
    bool pageStarted_ = false;
    int copies_ = 1;
    int pagesPrinted_ = 0;
};
