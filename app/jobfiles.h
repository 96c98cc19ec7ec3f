#pragma once
// Job files and the start-up command line: reading a job file line by line into the
// executor, and what the program does with the files and options it was started with.
#include <string>
#include <string_view>
#include <vector>

class QWidget;
class TCommandClient;

// The most characters of a job file line, without its line end, whatever its encoding.
inline constexpr size_t kMaxJobLine = 254;

// Runs the job file: empties the command port, then hands every line to
// ExecuteCommand until one returns false or the file ends. Lines end in LF, CR LF or
// CR; empty lines and lines that begin with ';' are skipped. A file that starts with
// the byte-order mark of UTF-8, or whose bytes are valid UTF-8 holding a character
// beyond ASCII, is read in UTF-8, any other in the DOS code page 850, or in
// Windows-1252 after OEMTOANSI OFF. A line longer than kMaxJobLine is a syntax error
// that stops the job, and so is a line that holds a NUL byte; a comment is skipped
// whatever its length. A file and a FIFO are cut into lines alike. A file that cannot be opened or read shows message 1136 with its
// path and the system's reason. A stop asked for from outside (a signal) ends the job
// before its next line, which is said. At a screen the designer's window paints while a
// fed job waits for its next line, and its close ends the job there, which is said too.
// Returns what the job came to: kJobSucceeded,
// kJobLineFailed (a line was refused or its command failed, whether or not the job went
// on, or the job was stopped), kJobPrintedNotAsDesigned or kJobFileUnreadable.
int RunJobFile(TCommandClient& app, const char* path, int source);

// Whether a fed job waits for its next line in the message loop now: a stop asked for
// from outside ends that wait by itself.
bool IsJobWaitingForLine();

// The job commands of the File menu (112 job run, 119 test run) once the job file
// dialog has ended: `path` is the chosen file, empty when the dialog was cancelled.
// The folder of the chosen file becomes the job-file folder of the settings and the
// active label the command label; afterwards a print session the job run left open is
// ended, and, also after a cancel, a label the job opened itself is closed and the
// command label is forgotten.
void RunMenuJobFile(TCommandClient& app, const std::string& path, int source);

// The job file dialog of those commands on `parent`: "Job files" in the job-file
// folder, the file must exist. Empty when cancelled, or when nobody is at the screen.
std::string ChooseJobFile(QWidget* parent);

// 2 when an argument is "-x" or "/x", else 1 when one is "-i" or "/i" (either case), else 0.
int CommandLineCloseMode(const std::vector<std::string>& arguments);

// The files named by the arguments after the program (arguments[0]) whose names are
// those of one of the templates `templateIds` (DocTemplateIdOfName). A relative name
// that does not exist is joined with the arguments before it, one at a time going
// backwards with a blank between, until the joined name is absolute (a drive letter
// or a root) or exists, or the first argument after the program has been taken in: an
// unquoted path with blanks arrives in pieces. `taken`, when given (one entry per
// argument), marks every argument a name took in. The names are paths of this machine.
std::vector<std::string> CommandLineFiles(const std::vector<std::string>& arguments,
                                          const std::vector<std::string_view>& templateIds,
                                          std::vector<bool>* taken = nullptr);

// Run once after start-up: writes the registration, sets the close mode, then runs
// the first job file named (saying of every other file argument that it was not taken) and ends a print session it left open (closing the program
// afterwards for "-i" or "-x", and always with no display or when a signal stopped
// the job; the program ends with the job's status, also when its window was closed
// while the job waited for a line), or
// else opens the label files named, or else the stock files, and says of every other
// argument that is no option why it did not open; shows the open wizard when the
// program is still open and has no window open.
void ProcessCommandLine(TCommandClient& app, const std::vector<std::string>& arguments);
