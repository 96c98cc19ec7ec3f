#pragma once
// The command executor: carries out one line of a job on the command label, keeping
// the command state of the TCommandClient from line to line and from job to job.
#include <string>

class TCommandClient;

// Set by PRINTJOBNAME: the spooler name of the next print, which takes it once and empties it.
extern std::string PrintJobName;

// Set when a print command failed in this program run: the program then ends with status 1,
// so that the program that wrote the job learns of it.
extern bool PrintCommandFailed;

// Parses the line and carries it out; true to go on with the next line, false to
// stop the job. The job reader passes `convert` true: SET values come from the DOS
// code page unless an OEMTOANSI has said otherwise in this program run. With `utf8`
// (a job file in UTF-8) SET values come from UTF-8 whatever OEMTOANSI says. A SET
// value holding a character that labels cannot hold (their texts are Windows-1252)
// is refused with a message naming the line, never set with a '?' in its place.
bool ExecuteCommand(TCommandClient& app, int source, const char* line, bool convert, bool utf8 = false);

// The end of a job file run from the command line or the File menu: a print session
// the job left open is ended, what it holds printed and named, with a message naming
// it (after a stop from outside, only what it printed is kept). The job's status
// `status`, or kJobLineFailed when ending the session failed.
int EndJobRun(TCommandClient& app, int status);

// A line that cannot be taken as a command (code 8): the line goes onto the error
// stack and message 1137 is shown, unless "NoDDEWarning" is set or another such
// message is on screen. Returns false: the job stops.
bool ReportSyntaxError(TCommandClient& app, const std::string& line);

// Writes a note about a job (a failure that does not stop it, a print that printed
// nothing) to the standard error and the trace log.
void JobNotice(const std::string& text);
