#pragma once
// Job titles and output files of the prints that commands start.
#include <string>
#include <string_view>

#include "platform/file_lock.h"

// The title of a print job, in UTF-8 as the names of files are: PrintJobName when it is
// set (taken once: it is emptied), else the file name of the document's path with its
// extension, else the caption.
std::string TakeJobTitle(const std::string& documentPath, const std::string& caption);

struct TJobOutput {
    std::string Name;   // the output name to give the printer; empty: the printer's own
    std::string File;   // the file the print goes to, as a full path; empty for a queue
    bool Made = false;  // a file named after the job title
    // Held while the print writes a made file, so that no other run takes the name; the
    // name itself stays free until the print's file is whole.
    platform::FileLock Lock;
};

// Where a print from a command goes. A port that is a file, or a printer that prints
// to a queue, keeps the port as the output name. When the printer would write a file
// named after the job title (the "PDF" printer, and the suite's own drivers, with no
// output file), that file is "<job title>.pdf" in `folder`, else in the labels folder,
// or the current folder while none is set; a name already given out in this program
// run, or one that another run is writing, gets "-2", "-3", ... before ".pdf", so that
// no print overwrites another one printed at the same time. With `keepEarlierFiles` (a
// print from the menu) a name whose file is already there counts as given out too, so
// that no earlier print is replaced.
TJobOutput CommandOutputName(std::string_view device, std::string_view printerPort, const char* port,
                             std::string_view jobTitle, const std::string& folder = {}, bool keepEarlierFiles = false);

// Once its print is done: the name's lock is given up, and a made name whose print
// wrote no file is given out again, so that only what was written is numbered.
void EndJobOutput(TJobOutput& output);

// Tells where a print file went: its full path on the standard output and in the trace log,
// and whether it was a FIFO or a device that took the print as a stream.
void AnnounceJobOutput(const std::string& file);
// Tells which CUPS job a print became, the same way.
void AnnounceJobSent(const std::string& queue, int job);
