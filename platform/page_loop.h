#pragma once
// The page loop that prints a print-out on a printer's device context. The printer
// object runs a whole job with PrintJob, or keeps one job open across several
// print commands with StartPrintJob, PrintJobPages (once per command) and
// EndPrintJob.
//
// Per page, while the print-out has one: copies = 1, the prepare call
// PrintPage(page, (-2, -2, -2, -2)), stop when copies are then 0 or the job failed
// or was aborted, StartPage, copies = 1, the draw call with the whole page as its
// rectangle, stop when the job was aborted, EndPage; the page number then moves by
// the copies (when above 1) and by one.
//
// A stop asked for from outside (stop_request.h) ends the pages before the next one,
// and a job the stop reaches before its end is finished with the pages it has: a file
// as a whole document, while a job for a printer's queue is cancelled as the abort
// window cancels it.
#include <functional>
#include <string>

#include "TPrintout.h"
#include "geometry.h"

class TPrintDC;

// The printer's fields that the loop reads while the print-out changes them (the
// print run sets copies, and aborts the job through the printer).
struct TPrintJobState {
    int Error = 1;       // > 0 while the job runs well, < 0 when it failed
    int Copies = 1;      // copies of the page being printed; 0 after a prepare call stops the loop
    bool Abort = false;  // the operator or the print run ended the job
};

// Shows the number of the page about to print (the abort window).
using TPageShown = std::function<void(int page)>;

// BeginPrinting, StartDoc with the print-out's title and `outputName`, then
// BeginDocument(1, 0x7fffffff, flags). False, after EndPrinting, when the job was
// aborted during BeginPrinting or while the document waited for its target (a FIFO's
// reader), or the document could not start (Error = SP_ERROR).
bool StartPrintJob(TPrintout& printout, TPrintDC& dc, TPrintJobState& state, const std::string& outputName,
                   unsigned flags = pfBoth);

// Prints pages from `page` on while the print-out has them; `page` is left at the
// next page to print. True while the job is alive (Error > 0 and no abort).
bool PrintJobPages(TPrintout& printout, TPrintDC& dc, TPrintJobState& state, int& page, unsigned flags = pfBoth,
                   const TPageShown& shown = {});

// A print whose print-out keeps what it would draw, to be drawn in another job (a print
// of a print session keeps its labels for the session's sheets): BeginPrinting, the
// pages as PrintJobPages runs them but with no device context (no page started, an
// empty rectangle to draw), `pageDone` after each page, then EndPrinting; a stop asked
// for from outside ends the pages and nothing else. True while the job is alive.
bool RunJobWithoutDevice(TPrintout& printout, TPrintJobState& state, const std::function<void()>& pageDone);

// EndDocument, then EndDoc, or AbortDoc after an abort or a failure, then
// EndPrinting. True when the job ended well.
bool EndPrintJob(TPrintout& printout, TPrintDC& dc, TPrintJobState& state);

// A whole job: SetPrintParams(dc, pageSize), then the three steps from page 1.
bool PrintJob(TPrintout& printout, TPrintDC& dc, TPrintJobState& state, TSize pageSize,
              const std::string& outputName = {}, const TPageShown& shown = {});
