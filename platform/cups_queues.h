#pragma once
// The CUPS server as the printer layer asks it, through libcups: its destinations, and
// what a queue prints at and on, asked afresh each time, since queues come and go while
// the suite runs.
// The server is the one libcups is set up for (CUPS_SERVER, client.conf).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef struct _http_s http_t;

namespace platform {

// A sheet a queue offers, by its PWG name, in hundredths of a millimetre across and
// along as the queue reports it: a label printer's sheets are often wider than long.
// A sheet with no name and no size stands for none.
struct CupsMedia {
    std::string name;
    int width = 0;
    int length = 0;
};

struct CupsQueue {
    std::string name;
    int resolution = 0;            // dots per inch of the queue's own setting
    std::vector<int> resolutions;  // those a job may ask for; empty when the queue names none
    std::vector<CupsMedia> media;
    // The sheet the queue prints on unless asked otherwise.
    CupsMedia defaultMedia;
    // The smallest and the largest sheet of a job's own size; none when the queue takes no such sheet.
    CupsMedia customMin;
    CupsMedia customMax;
    std::string stateMessage;      // what the queue says about itself, e.g. why it rejects jobs
};

// The resolution of a queue that names none (a raw queue): the one the PDF printer uses.
inline constexpr int kCupsDefaultResolution = 300;

// CUPS's words on the last request that failed, as a sentence.
std::string CupsLastError();

// A job option or a destination's: name and value, as lp -o takes them.
using CupsOptions = std::vector<std::pair<std::string, std::string>>;

// The destinations CUPS lists for this user, as lpstat -d and lp know them: a queue,
// or an instance of one ("name/instance") with options of its own.
struct CupsDestination {
    std::string queue;
    std::string instance;  // empty for the queue itself
    bool isDefault = false;
    // What lp gives a job on this destination unless told otherwise: the queue's
    // defaults with the user's and the instance's options (lpoptions) over them.
    CupsOptions options;
};

// The destinations; none when libcups cannot be loaded or the server cannot be reached,
// as when it has no queues.
std::vector<CupsDestination> ListCupsDestinations();

// A connection of our own to the server, with a time limit on every exchange;
// null, with `problem` saying why, when the server cannot be reached. Closed with httpClose.
http_t* ConnectToCups(std::string& problem);
// Whether the server answers a connection; `problem` says why not.
bool IsCupsReachable(std::string& problem);

// The queue, or nothing with `problem` saying why: the server knows no such queue,
// or cannot be reached.
std::optional<CupsQueue> LookUpCupsQueue(std::string_view name, std::string& problem);

// The queue as a destination with these options describes it: its resolution and sheet
// are the options' where they name one the queue has ("Resolution" or
// "printer-resolution", "media" or "PageSize").
void ApplyDestinationOptions(CupsQueue& queue, const CupsOptions& options);
// Whether two option names ask for one choice: a driver's name of it and IPP's
// ("Resolution" and "printer-resolution", "PageSize" and "media").
bool SameJobChoice(std::string_view a, std::string_view b);

// The job option that asks a queue for `dpi` ("Resolution" "203dpi", the name CUPS's
// drivers give their choices); the job option of a sheet: the queue's own name of the
// sheet when it offers one of that size, as it stands or turned, else a size of the
// job's own.
std::string ResolutionChoice(int dpi);
std::string MediaChoice(const CupsQueue& queue, int width, int length);

}  // namespace platform
