#include "page_loop.h"

#include "TPrintDC.h"
#include "stop_request.h"

namespace {

bool Alive(const TPrintJobState& state) {
    return state.Error > 0 && !state.Abort;
}

// A stop asked for from outside: a job for a printer's queue is cancelled, as the
// abort window cancels it; a file keeps the pages made, and ends as a whole document.
// A run with no device context simply ends.
void StopJob(const TPrintDC* dc, TPrintJobState& state) {
    platform::StopReached();
    if (dc && dc->SendsToQueue()) {
        state.Abort = true;
    }
}

// The pages from `page` on while the print-out has them, started and ended on `dc`; with
// none, prepared and drawn with nothing to draw on, `pageDone` after each.
bool RunPages(TPrintout& printout, TPrintDC* dc, TPrintJobState& state, int& page, unsigned flags,
              const TPageShown& shown, const std::function<void()>& pageDone) {
    while (Alive(state) && printout.HasPage(page)) {
        if (platform::StopRequested()) {
            StopJob(dc, state);
            break;
        }
        if (shown) {
            shown(page);
        }
        state.Copies = 1;
        TRect prepare = TPrintout::PrepareRect;
        printout.PrintPage(page, prepare, flags);
        // A prepare call that ends the run or fails the job starts no empty page; nor
        // does a stop asked for meanwhile.
        if (state.Copies == 0 || !Alive(state)) {
            break;
        }
        if (platform::StopRequested()) {
            StopJob(dc, state);
            break;
        }
        if (dc && dc->StartPage() <= 0) {
            state.Error = SP_ERROR;
            break;
        }
        state.Copies = 1;
        TRect band = dc ? TRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES)) : TRect();
        printout.PrintPage(page, band, flags);
        if (state.Abort) {
            break;
        }
        if (state.Copies > 1) {
            page += state.Copies - 1;
        }
        if (dc && dc->EndPage() <= 0) {
            state.Error = SP_ERROR;
            break;
        }
        ++page;
        if (pageDone) {
            pageDone();
        }
    }
    return Alive(state);
}

}  // namespace

bool StartPrintJob(TPrintout& printout, TPrintDC& dc, TPrintJobState& state, const std::string& outputName,
                   unsigned flags) {
    printout.BeginPrinting();
    if (state.Abort) {
        printout.EndPrinting();
        return false;
    }
    if (dc.StartDoc(printout.GetTitle(), outputName) <= 0) {
        // A stop that came while the document waited for its target (a FIFO that nobody
        // reads yet) ends the print as a stop does, before its first page.
        if (platform::StopRequested()) {
            StopJob(&dc, state);
            state.Abort = true;
        } else if (!state.Abort) {
            // Cancelled by the operator while it waited, the print ends as one cancelled.
            state.Error = SP_ERROR;
        }
        printout.EndPrinting();
        return false;
    }
    printout.BeginDocument(1, 0x7fffffff, flags);
    return true;
}

bool PrintJobPages(TPrintout& printout, TPrintDC& dc, TPrintJobState& state, int& page, unsigned flags,
                   const TPageShown& shown) {
    return RunPages(printout, &dc, state, page, flags, shown, {});
}

bool RunJobWithoutDevice(TPrintout& printout, TPrintJobState& state, const std::function<void()>& pageDone) {
    printout.BeginPrinting();
    int page = 1;
    RunPages(printout, nullptr, state, page, pfBoth, {}, pageDone);
    printout.EndPrinting();
    return Alive(state);
}

bool EndPrintJob(TPrintout& printout, TPrintDC& dc, TPrintJobState& state) {
    if (platform::StopRequested()) {
        StopJob(&dc, state);
    }
    printout.EndDocument();
    if (Alive(state)) {
        if (dc.EndDoc() <= 0) {
            state.Error = SP_ERROR;
        }
    } else {
        dc.AbortDoc();
    }
    printout.EndPrinting();
    return Alive(state);
}

bool PrintJob(TPrintout& printout, TPrintDC& dc, TPrintJobState& state, TSize pageSize, const std::string& outputName,
              const TPageShown& shown) {
    state = TPrintJobState();
    printout.SetPrintParams(&dc, pageSize);
    if (!StartPrintJob(printout, dc, state, outputName)) {
        return false;
    }
    int page = 1;
    PrintJobPages(printout, dc, state, page, pfBoth, shown);
    return EndPrintJob(printout, dc, state);
}
