#include "TPrintDC.h"

#include <QPdfWriter>
#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

#include "TCupsJob.h"
#include "TPrintFile.h"

namespace {

// Why the print file cannot be written, naming it: a slip of the job writer (a folder
// that is missing) is said as such, else the target's own reason.
std::string writeProblem(const std::string& file, const std::string& problem) {
    const std::filesystem::path path(file);
    const std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    std::error_code error;
    std::string reason;
    if (!std::filesystem::is_directory(folder, error))
        reason = "its folder does not exist";
    else if (struct stat info {}; ::stat(folder.c_str(), &info) == 0 && info.st_nlink == 0)
        // A folder removed while the run is in it (its current folder) takes no file.
        reason = "its folder was removed";
    else
        reason = problem;
    return "The print file " + file + " cannot be written: " + reason + ".";
}

}  // namespace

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

TPrintDC::TPrintDC(std::unique_ptr<TCupsJob> job, const QPageLayout& layout, int dpi)
    : TDC(TTarget::Printer, Describe(layout, std::max(dpi, 1))), job_(std::move(job)), layout_(layout),
      dpi_(std::max(dpi, 1)) {}

TPrintDC::~TPrintDC() {
    if (docStarted_) {
        AbortDoc();
    }
}

int TPrintDC::Refuse(const std::string& reason) {
    errorText_ = reason;
    return SP_ERROR;
}

int TPrintDC::StartDoc(std::string_view docName, const std::string& outputName) {
    if (docStarted_) {
        return SP_ERROR;
    }
    errorText_.clear();
    const QString title = QString::fromUtf8(docName.data(), static_cast<qsizetype>(docName.size()));
    toJob_ = job_ && outputName.empty();
    QIODevice* output = job_.get();
    if (toJob_) {
        // The job itself is made with the first page, so that a document without
        // pages leaves no job behind.
        docName_ = title.toStdString();
    } else {
        if (!outputName.empty()) {
            fileName_ = outputName;
        }
        // A file is written beside the target and renamed over it at the end, so that a
        // failed or aborted job leaves an old file whole; a FIFO or a port takes it as a stream.
        file_ = std::make_unique<platform::TPrintFile>(fileName_, wait_);
        if (fileName_.empty() || !file_->Open()) {
            const std::string reason = fileName_.empty() ? std::string() : writeProblem(fileName_, file_->GetProblem());
            file_.reset();
            return reason.empty() ? SP_ERROR : Refuse(reason);
        }
        output = file_.get();
    }
    pdf_ = std::make_unique<QPdfWriter>(output);
    pdf_->setResolution(dpi_);
    pdf_->setPageLayout(layout_);
    pdf_->setTitle(title);
    fastDeflate_.emplace();
    docStarted_ = true;
    pagesPrinted_ = 0;
    return 1;
}

int TPrintDC::StartPage() {
    if (!docStarted_ || pageStarted_) {
        return SP_ERROR;
    }
    if (toJob_ && !job_->IsStarted() && !job_->Start(docName_)) {
        return Refuse(job_->GetError());
    }
    if (!StartPagePainting(*pdf_)) {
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
        if (!CopyPage(*pdf_)) {
            return SP_ERROR;
        }
        ++pagesPrinted_;
    }
    // The queue hears of every page, so that a job that died stops the print here; so does a
    // write that failed (a device gone or full, a FIFO's reader gone, a disk full).
    if (toJob_ && !job_->Check()) {
        return Refuse(job_->GetError());
    }
    if (file_ && !file_->GetProblem().empty()) {
        return Refuse(writeProblem(fileName_, file_->GetProblem()));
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
    pdf_.reset();
    fastDeflate_.reset();
    if (toJob_) {
        if (!painted) {
            return 1;
        }
        if (!ended) {
            job_->Cancel();
            return SP_ERROR;
        }
        return job_->Finish() ? 1 : Refuse(job_->GetError());
    }
    if (!painted) {
        file_->Cancel();
    }
    const bool written = painted && ended && file_->Commit();
    const std::string problem = file_->GetProblem();
    file_.reset();
    if (written || !painted) return 1;
    return problem.empty() ? SP_ERROR : Refuse(writeProblem(fileName_, problem));
}

int TPrintDC::AbortDoc() {
    if (!docStarted_) {
        return SP_ERROR;
    }
    docStarted_ = false;
    pageStarted_ = false;
    // The job goes first, so that the end the writer still writes reaches no queue.
    if (toJob_) {
        job_->Cancel();
    }
    EndPainting();
    pdf_.reset();
    fastDeflate_.reset();
    file_.reset();
    return 1;
}

void TPrintDC::SetCopyCount(int copies) {
    copies_ = std::max(copies, 1);
}

bool TPrintDC::SetPageLayout(const QPageLayout& layout) {
    if (!layout.isValid() || (pdf_ && !pdf_->setPageLayout(layout))) {
        return false;
    }
    layout_ = layout;
    SetDeviceInfo(Describe(layout_, dpi_));
    return true;
}
