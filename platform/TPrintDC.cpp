#include "TPrintDC.h"

#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <algorithm>

#include "codepage.h"

// Qt keeps page rectangles in whole points and places the drawing origin from
// them, so the capabilities come from the same rectangles.
TPrintDC::TDeviceInfo TPrintDC::Describe(const QPageLayout& layout, int dpi) {
    TDeviceInfo info;
    info.DpiX = dpi;
    info.DpiY = dpi;
    info.Paper = layout.fullRectPixels(dpi).size();
    info.Printable = layout.paintRectPixels(dpi);
    return info;
}

TPrintDC::TPrintDC(const std::string& fileName, const QPageLayout& layout, int dpi)
    : TDC(TTarget::Pdf, Describe(layout, std::max(dpi, 1))), layout_(layout), dpi_(std::max(dpi, 1)),
      fileName_(fileName) {}

TPrintDC::TPrintDC(std::unique_ptr<QPrinter> printer)
    : TDC(TTarget::Printer, Describe(printer->pageLayout(), printer->resolution())),
      printer_(std::move(printer)),
      layout_(printer_->pageLayout()),
      dpi_(printer_->resolution()) {}

TPrintDC::~TPrintDC() {
    if (docStarted_) {
        AbortDoc();
    }
}

QPagedPaintDevice* TPrintDC::Device() const {
    if (printer_) {
        return printer_.get();
    }
    return pdf_.get();
}

int TPrintDC::StartDoc(std::string_view docName, const std::string& outputName) {
    if (docStarted_) {
        return SP_ERROR;
    }
    const QString title = platform::AnsiToUnicode(docName);
    if (printer_) {
        printer_->setDocName(title);
        if (!outputName.empty()) {
            printer_->setOutputFileName(QString::fromStdString(outputName));
        }
    } else {
        if (!outputName.empty()) {
            fileName_ = outputName;
        }
        // Written beside the target and renamed over it at the end, so that a failed
        // or aborted job leaves an old file whole.
        file_ = std::make_unique<QSaveFile>(QString::fromStdString(fileName_));
        if (fileName_.empty() || !file_->open(QIODevice::WriteOnly)) {
            file_.reset();
            return SP_ERROR;
        }
        pdf_ = std::make_unique<QPdfWriter>(file_.get());
        pdf_->setResolution(dpi_);
        pdf_->setPageLayout(layout_);
        pdf_->setTitle(title);
    }
    docStarted_ = true;
    pagesPrinted_ = 0;
    return 1;
}

int TPrintDC::StartPage() {
    if (!docStarted_ || pageStarted_ || !StartPagePainting(*Device())) {
        return SP_ERROR;
    }
    pageStarted_ = true;
    return 1;
}

int TPrintDC::EndPage() {
    if (!pageStarted_) {
        return SP_ERROR;
    }
    pageStarted_ = false;
    ++pagesPrinted_;
    for (int copy = 1; copy < copies_; ++copy) {
        if (!CopyPage(*Device())) {
            return SP_ERROR;
        }
        ++pagesPrinted_;
    }
    return 1;
}

int TPrintDC::EndDoc() {
    if (!docStarted_ || (pageStarted_ && EndPage() <= 0)) {
        return SP_ERROR;
    }
    docStarted_ = false;
    const bool painted = IsPainting();
    const bool ended = EndPainting();
    if (printer_) {
        return ended ? 1 : SP_ERROR;
    }
    pdf_.reset();
    if (!painted) {
        file_->cancelWriting();
    }
    const bool written = painted && ended && file_->commit();
    file_.reset();
    return written || !painted ? 1 : SP_ERROR;
}

int TPrintDC::AbortDoc() {
    if (!docStarted_) {
        return SP_ERROR;
    }
    docStarted_ = false;
    pageStarted_ = false;
    if (printer_) {
        if (IsPainting()) {
            printer_->abort();
        }
        EndPainting();
        return 1;
    }
    EndPainting();
    pdf_.reset();
    file_->cancelWriting();
    file_->commit();
    file_.reset();
    return 1;
}

void TPrintDC::SetCopyCount(int copies) {
    copies_ = std::max(copies, 1);
}

bool TPrintDC::SetPageLayout(const QPageLayout& layout) {
    if (!layout.isValid()) {
        return false;
    }
    if (printer_) {
        if (!printer_->setPageLayout(layout)) {
            return false;
        }
    } else if (pdf_ && !pdf_->setPageLayout(layout)) {
        return false;
    }
    layout_ = layout;
    SetDeviceInfo(Describe(layout_, dpi_));
    return true;
}
