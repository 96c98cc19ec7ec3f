#pragma once
// The command executor: carries out one line of a job on the command label, keeping
// the command state of the TCommandClient from line to line and from job to job.
#include <string>

class TCommandClient;
namespace platform {
class TOutwardText;
}

// Set by PRINTJOBNAME: the spooler name of the next print, which takes it once and empties it.
extern std::string PrintJobName;

// Set when a print command failed in this program run: the program then ends with status 1,
// so that the program that wrote the job learns of it.
extern bool PrintCommandFailed;

// How the texts of a job line are written: in UTF-8 (a job file in UTF-8), in the DOS
// code page 850, or in Windows-1252.
enum class TJobEncoding { Utf8, Oem, Ansi };

// The encoding of the next line of a job: UTF-8 with `utf8`, else code page 850 with
// `convert` and Windows-1252 without, where an OEMTOANSI of this program run replaces
// `convert`.
TJobEncoding JobLineEncoding(const TCommandClient& app, bool convert, bool utf8);

// Parses the line and carries it out; true to go on with the next line, false to
// stop the job. The job reader passes `convert` true, and `utf8` for a job file in
// UTF-8 (JobLineEncoding). Every text of the line is decoded once, in the line's
// encoding: names of labels, ports, print jobs and files become the UTF-8 names the
// system uses, message texts Unicode, and the texts that go into the label (a
// variable's name and value, a printer's name) the labels' code page, Windows-1252. A
// line holding a character that labels cannot hold is refused with a message naming
// the line, never set with a '?' in its place.
bool ExecuteCommand(TCommandClient& app, int source, const char* line, bool convert, bool utf8 = false);

// The end of a job file run from the command line or the File menu: a print session
// the job left open is ended, what it holds printed and named, with a message naming
// it (after a stop from outside, only what it printed is kept). The job's status
// `status`, or kJobLineFailed when ending the session failed.
int EndJobRun(TCommandClient& app, int status);

// The line, as the job file has it in `encoding`, for a message.
platform::TOutwardText JobLineText(const std::string& line, TJobEncoding encoding);

// A line that cannot be taken as a command (code 8), as the job file has it in
// `encoding`: the line goes onto the error stack and message 1137 is shown, unless
// "NoDDEWarning" is set or another such message is on screen. Returns false: the job stops.
bool ReportSyntaxError(TCommandClient& app, const std::string& line, TJobEncoding encoding);
