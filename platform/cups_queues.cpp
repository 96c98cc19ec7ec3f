/*
 * Asks a CUPS server for its destinations and for what one queue can print, and turns the answers
 * into plain structs that hold no libcups memory. A lookup opens a connection, sends one IPP
 * request, copies the reply into a CupsQueue and closes the connection again.
 * ApplyDestinationOptions then lays a destination's options over that queue, and MediaChoice goes
 * the other way, from a sheet size to a job option. The libcups functions are called through the
 * Cups table, so code that may run first goes through LoadCups.
 */
#include "cups_queues.h"

#include "cups_library.h"
#include "numbers.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// A server that answers nothing for this long is taken as gone, so that a print never hangs.
constexpr int kConnectMilliseconds = 10000;
constexpr double kExchangeSeconds = 30.0;
// Sheets that differ by less than a millimetre are the same sheet.
constexpr int kSameSheet = 100;

// The request names exactly these attributes, and queueOf reads its values from the reply. A
// further attribute must be added here before queueOf can count on it.
const char* const kQueueAttributes[] = {
    "printer-name",  "printer-resolution-default", "printer-resolution-supported", "media-supported",
    "media-default", "printer-state-message"};
// The ends of the range of sheets of a job's own size, among the sheets a queue offers.
constexpr std::string_view kCustomMin = "custom_min_";
constexpr std::string_view kCustomMax = "custom_max_";

// Only the resolution across is returned; y is asked for because the call fills it in. Dots per
// centimetre are converted: 118 * 2.54 = 299.72, which rounds to 300.
int dotsPerInch(ipp_attribute_t* attribute, int index) {
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int x = Cups().ippGetResolution(attribute, index, &y, &units);
    return units == IPP_RES_PER_CM ? static_cast<int>(std::lround(x * 2.54)) : x;
}

// IPP_TAG_ZERO accepts the attribute whatever its value type. A missing attribute and one without
// a string both give an empty text.
std::string text(ipp_t* response, const char* name) {
    ipp_attribute_t* attribute = Cups().ippFindAttribute(response, name, IPP_TAG_ZERO);
    const char* value = attribute ? Cups().ippGetString(attribute, 0, nullptr) : nullptr;
    return value ? value : "";
}

// The sheet a PWG name names; none when it names no size.
CupsMedia mediaOf(const char* pwgName) {
    // A null or empty name is never passed to libcups. The result keeps the name as the queue
    // spelled it, since MediaChoice later hands that name back to the queue.
    const pwg_media_t* size = pwgName && *pwgName ? Cups().pwgMediaForPWG(pwgName) : nullptr;
    if (!size || size->width <= 0 || size->length <= 0) return {};
    return {pwgName, size->width, size->length};
}

CupsQueue queueOf(ipp_t* response, std::string_view name) {
    CupsQueue queue;
    queue.name = text(response, "printer-name");
    if (queue.name.empty()) queue.name = name;
    queue.stateMessage = text(response, "printer-state-message");
    if (ipp_attribute_t* supported =
            Cups().ippFindAttribute(response, "printer-resolution-supported", IPP_TAG_RESOLUTION))
        for (int i = 0; i < Cups().ippGetCount(supported); ++i) queue.resolutions.push_back(dotsPerInch(supported, i));
    ipp_attribute_t* preset = Cups().ippFindAttribute(response, "printer-resolution-default", IPP_TAG_RESOLUTION);
    // The queue's own default comes first, then the first resolution it supports, then
    // kCupsDefaultResolution.
    queue.resolution = preset ? dotsPerInch(preset, 0)
                              : (queue.resolutions.empty() ? kCupsDefaultResolution : queue.resolutions.front());
    if (ipp_attribute_t* media = Cups().ippFindAttribute(response, "media-supported", IPP_TAG_ZERO))
        for (int i = 0; i < Cups().ippGetCount(media); ++i) {
            const char* pwgName = Cups().ippGetString(media, i, nullptr);
            const CupsMedia sheet = mediaOf(pwgName);
            // The ends of the custom range come in the same list as real sheets and differ only by
            // prefix: "custom_min_25x25mm" becomes customMin with 2500 by 2500. A name without a
            // known size gives an empty sheet, which passes none of the three tests.
            if (sheet.name.starts_with(kCustomMin))
                queue.customMin = sheet;
            else if (sheet.name.starts_with(kCustomMax))
                queue.customMax = sheet;
            else if (sheet.width > 0)
                queue.media.push_back(sheet);
        }
    // A range needs both ends; with one missing, both are cleared so that the queue counts as
    // taking no custom sheet.
    if (queue.customMin.width == 0 || queue.customMax.width == 0) queue.customMin = queue.customMax = {};
    queue.defaultMedia = mediaOf(text(response, "media-default").c_str());
    return queue;
}

}  // namespace

// Reports the last error libcups recorded, so ask before another request replaces it.
std::string CupsLastError() {
    std::string text = Cups().cupsLastErrorString();
    if (text.empty() || text.back() != '.') text += '.';
    return text;
}

std::vector<CupsDestination> ListCupsDestinations() {
    std::string problem;
    if (!LoadCups(problem)) return {};
    cups_dest_t* dests = nullptr;
    const int count = Cups().cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<CupsDestination> list;
    // A negative count would turn into a huge size, so it is raised to 0 first.
    list.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        CupsOptions options;
        options.reserve(static_cast<size_t>(std::max(dests[i].num_options, 0)));
        for (int o = 0; o < dests[i].num_options; ++o)
            options.emplace_back(dests[i].options[o].name, dests[i].options[o].value);
        list.push_back(
            {dests[i].name, dests[i].instance ? dests[i].instance : "", dests[i].is_default != 0, std::move(options)});
    }
    // The strings were copied into the list above, so libcups can have its array back.
    Cups().cupsFreeDests(count, dests);
    return list;
}

http_t* ConnectToCups(std::string& problem) {
    if (!LoadCups(problem)) return nullptr;
    http_t* http = Cups().httpConnect2(Cups().cupsServer(), Cups().ippPort(), nullptr, AF_UNSPEC,
                                       Cups().cupsEncryption(), 1, kConnectMilliseconds, nullptr);
    if (!http) {
        problem =
            std::string("The CUPS server ") + Cups().cupsServer() + " cannot be reached: " + std::strerror(errno) + ".";
        return nullptr;
    }
    // The limit given to httpConnect2 covers connecting only. This one covers the reads and writes
    // that follow, and with no callback a timeout is not extended.
    Cups().httpSetTimeout(http, kExchangeSeconds, nullptr, nullptr);
    return http;
}

bool IsCupsReachable(std::string& problem) {
    http_t* http = ConnectToCups(problem);
    if (!http) return false;
    Cups().httpClose(http);
    return true;
}

std::optional<CupsQueue> LookUpCupsQueue(std::string_view name, std::string& problem) {
    http_t* http = ConnectToCups(problem);
    if (!http) return std::nullopt;
    const std::string queueName(name);
    char uri[HTTP_MAX_URI];
    // The queue name is percent-encoded as it goes into the path: "Lab 1" becomes
    // "/printers/Lab%201". The host in the URI is fixed; the connection decides which server is
    // asked.
    Cups().httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", Cups().ippPort(),
                            "/printers/%s", queueName.c_str());
    ipp_t* request = Cups().ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    Cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                         static_cast<int>(std::size(kQueueAttributes)), nullptr, kQueueAttributes);
    // cupsDoRequest frees the request whether it succeeds or not, so only the response is deleted
    // below.
    ipp_t* response = Cups().cupsDoRequest(http, request, "/");
    std::optional<CupsQueue> queue;
    const ipp_status_t status = Cups().cupsLastError();
    // The IPP success codes run from 0 up to IPP_STATUS_OK_CONFLICTING; greater values are errors.
    if (response && status <= IPP_STATUS_OK_CONFLICTING)
        queue = queueOf(response, name);
    else if (status == IPP_STATUS_ERROR_NOT_FOUND)
        problem = "CUPS has no printer \"" + queueName + "\".";
    else
        problem = "CUPS did not describe the printer \"" + queueName + "\": " + CupsLastError();
    Cups().ippDelete(response);
    Cups().httpClose(http);
    return queue;
}

// Names are sorted into choices, with 0 for one that belongs to none. "PageSize" and "media" both
// give 2 and match; "sides" and "Duplex" both give 0 and do not, as only equal names match there.
bool SameJobChoice(std::string_view a, std::string_view b) {
    const auto choiceOf = [](std::string_view name) {
        if (name == "Resolution" || name == "printer-resolution") return 1;
        if (name == "media" || name == "PageSize" || name == "PageRegion") return 2;
        return 0;
    };
    return a == b || (choiceOf(a) != 0 && choiceOf(a) == choiceOf(b));
}

void ApplyDestinationOptions(CupsQueue& queue, const CupsOptions& options) {
    // IPP's names carry the server's defaults; the driver's names, which lpoptions writes,
    // go over them.
    CupsOptions ordered = options;
    // Later options overwrite earlier ones in the loop below, so IPP's names are moved to the
    // front. The partition is stable, so options within each half keep their order.
    std::stable_partition(ordered.begin(), ordered.end(), [](const auto& option) {
        return option.first == "printer-resolution" || option.first == "media";
    });
    for (const auto& [name, value] : ordered) {
        if (SameJobChoice(name, "Resolution")) {
            // "300dpi", "300x300dpi"; CUPS lays a job out in the dots across.
            const int dpi = std::atoi(value.c_str());
            const bool offered =
                queue.resolutions.empty() ||
                std::find(queue.resolutions.begin(), queue.resolutions.end(), dpi) != queue.resolutions.end();
            // atoi stops at the first character that is no digit, so "300x600dpi" gives 300. A
            // value without the "dpi" ending, or one the queue does not offer, leaves the
            // resolution alone.
            if (dpi > 0 && value.ends_with("dpi") && offered) queue.resolution = dpi;
        } else if (SameJobChoice(name, "media")) {
            // A PWG name, a legacy one ("A4") or a PPD's ("w288h144").
            const pwg_media_t* size = Cups().pwgMediaForPWG(value.c_str());
            if (!size) size = Cups().pwgMediaForLegacy(value.c_str());
            if (!size) size = Cups().pwgMediaForPPD(value.c_str());
            if (!size || size->width <= 0 || size->length <= 0) continue;
            const auto offered = std::find_if(queue.media.begin(), queue.media.end(), [&](const CupsMedia& media) {
                return std::abs(media.width - size->width) < kSameSheet &&
                       std::abs(media.length - size->length) < kSameSheet;
            });
            // The queue's own sheet is taken, with its name, rather than the size looked up. If
            // none matches within kSameSheet, the default stays. Unlike MediaChoice, this does not
            // try the sheet turned.
            if (offered != queue.media.end()) queue.defaultMedia = *offered;
        }
    }
}

std::string ResolutionChoice(int dpi) { return std::to_string(dpi) + "dpi"; }

// Sizes are in hundredths of a millimetre. A sheet asked for as 21050 by 29650 matches an offered
// 21000 by 29700, since both sides differ by 50, under the limit of 100. Without a match the size
// is divided by 100 and written in millimetres.
std::string MediaChoice(const CupsQueue& queue, int width, int length) {
    const auto sheet = [&](int across, int along) {
        return std::find_if(queue.media.begin(), queue.media.end(), [&](const CupsMedia& media) {
            return std::abs(media.width - across) < kSameSheet && std::abs(media.length - along) < kSameSheet;
        });
    };
    // The sheet as it stands first: a queue may offer a size both ways round (A5 and A5
    // turned); CUPS turns the page onto a sheet it finds only turned.
    auto same = sheet(width, length);
    if (same == queue.media.end()) same = sheet(length, width);
    if (same != queue.media.end()) return same->name;
    return "Custom." + FormatFixed(width / 100.0, 2) + "x" + FormatFixed(length / 100.0, 2) + "mm";
}

}  // namespace platform
