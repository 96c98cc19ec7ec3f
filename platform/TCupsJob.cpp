/*
 * Sends one print job to CUPS over a connection held open from Start until Finish or Cancel, with
 * writeData passing on the PDF bytes as they arrive. Status requests and cancelling use short
 * connections of their own, because the first is in the middle of the upload. sending_ says the
 * document is open; failed_ says the job is over and makes later steps refuse or drop data. An
 * object serves one job, and options count only if set before Start.
 */
#include "TCupsJob.h"

#include "cups_library.h"
#include "cups_queues.h"

#include <cstring>

namespace {

// What the status request asks for; JobAlive and reasonOf read these, so an attribute they need
// must be listed here.
const char* const kJobAttributes[] = {"job-state", "job-state-message", "job-printer-state-message",
                                      "job-state-reasons"};

std::string jobUri(int id) {
    char uri[HTTP_MAX_URI];
    platform::Cups().httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                                      platform::Cups().ippPort(), "/jobs/%d", id);
    return uri;
}

// The server's words on why a job ended: its messages, else its state reasons.
std::string reasonOf(ipp_t* response) {
    for (const char* name : {"job-state-message", "job-printer-state-message"}) {
        ipp_attribute_t* attribute = platform::Cups().ippFindAttribute(response, name, IPP_TAG_TEXT);
        const char* value = attribute ? platform::Cups().ippGetString(attribute, 0, nullptr) : nullptr;
        if (value && *value) return value;
    }
    std::string reasons;
    if (ipp_attribute_t* attribute = platform::Cups().ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD))
        for (int i = 0; i < platform::Cups().ippGetCount(attribute); ++i)
            reasons +=
                (reasons.empty() ? "" : ", ") + std::string(platform::Cups().ippGetString(attribute, i, nullptr));
    return reasons;
}

}  // namespace

TCupsJob::TCupsJob(std::string queue) : queue_(std::move(queue)) {}

TCupsJob::~TCupsJob() {
    if (IsStarted() && sending_) Cancel();
    Disconnect();
}

void TCupsJob::SetOption(const std::string& name, const std::string& value) { options_.emplace_back(name, value); }

bool TCupsJob::Fail(std::string reason) {
    failed_ = true;
    error_ = std::move(reason);
    return false;
}

std::string TCupsJob::ConnectionError() const {
    return std::string(std::strerror(platform::Cups().httpError(http_))) + ".";
}

std::string TCupsJob::BrokeOff(const std::string& reason) const {
    return "The connection to CUPS broke off while job " + std::to_string(id_) + " was sent to \"" + queue_ +
           "\": " + reason;
}

void TCupsJob::Disconnect() {
    if (http_) platform::Cups().httpClose(http_);
    http_ = nullptr;
    sending_ = false;
}

bool TCupsJob::Start(const std::string& title) {
    if (IsStarted() || failed_) return false;
    std::string problem;
    http_ = platform::ConnectToCups(problem);
    if (!http_) return Fail(problem);
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [name, value] : options_)
        count = platform::Cups().cupsAddOption(name.c_str(), value.c_str(), count, &options);
    id_ = platform::Cups().cupsCreateJob(http_, queue_.c_str(), title.c_str(), count, options);
    platform::Cups().cupsFreeOptions(count, options);
    if (id_ <= 0) {
        // Clears a failed id so that IsStarted stays false and nothing tries to cancel a job that
        // was never created.
        id_ = 0;
        std::string reason = std::string("CUPS refused the print on \"") + queue_ + "\": " + platform::CupsLastError();
        std::string ignored;
        if (const auto queue = platform::LookUpCupsQueue(queue_, ignored); queue && !queue->stateMessage.empty())
            reason += " The queue says: " + queue->stateMessage;
        Disconnect();
        return Fail(reason);
    }
    if (platform::Cups().cupsStartDocument(http_, queue_.c_str(), id_, title.c_str(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE) {
        // Taken before Cancel, whose own requests can replace the last error libcups holds. Cancel
        // keeps id_, so the message can still name the job.
        const std::string reason = platform::CupsLastError();
        Cancel();
        return Fail("CUPS did not take the document of job " + std::to_string(id_) + ": " + reason);
    }
    sending_ = true;
    // Unbuffered, so each write reaches writeData at once and a failure shows at that write.
    return open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 TCupsJob::readData(char*, qint64) { return -1; }

qint64 TCupsJob::writeData(const char* data, qint64 size) {
    // Dropped bytes are reported as written, so the PDF writer sees no further error once the job
    // is over.
    if (!sending_ || failed_) return size;
    // libcups takes a write of nothing as the document's end: the PDF writer makes one
    // whenever a compressed stream has nothing to give yet.
    if (size <= 0) return 0;
    if (platform::Cups().cupsWriteRequestData(http_, data, static_cast<size_t>(size)) != HTTP_STATUS_CONTINUE) {
        // sending_ stays set, so the destructor still cancels the job on the server.
        Fail(BrokeOff(platform::CupsLastError()));
        return -1;
    }
    return size;
}

bool TCupsJob::JobAlive() {
    std::string problem;
    http_t* http = platform::ConnectToCups(problem);
    if (!http) return Fail(problem);
    ipp_t* request = platform::Cups().ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    platform::Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, jobUri(id_).c_str());
    platform::Cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                                   static_cast<int>(std::size(kJobAttributes)), nullptr, kJobAttributes);
    ipp_t* response = platform::Cups().cupsDoRequest(http, request, "/");
    bool alive = true;
    // Statuses up to IPP_STATUS_OK_CONFLICTING are successes; a missing answer or a higher status
    // counts as a lost job.
    if (!response || platform::Cups().cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        alive = Fail("CUPS lost job " + std::to_string(id_) + " on \"" + queue_ + "\": " + platform::CupsLastError());
    } else if (const int state = platform::Cups().ippGetInteger(
                   platform::Cups().ippFindAttribute(response, "job-state", IPP_TAG_ENUM), 0);
               state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED) {
        const std::string reason = reasonOf(response);
        alive = Fail("Job " + std::to_string(id_) + " on \"" + queue_ + "\" was " +
                     (state == IPP_JSTATE_CANCELED ? "cancelled" : "aborted") + " in CUPS" +
                     (reason.empty() ? "." : " (" + reason + ")."));
    }
    // cupsDoRequest has already freed the request, so only the response is left to free.
    platform::Cups().ippDelete(response);
    platform::Cups().httpClose(http);
    return alive;
}

bool TCupsJob::Check() {
    if (failed_) return false;
    // Before Start and after Finish no document is open, so there is nothing to flush or ask
    // about.
    if (!sending_) return true;
    if (platform::Cups().httpFlushWrite(http_) < 0) return Fail(BrokeOff(ConnectionError()));
    return JobAlive();
}

bool TCupsJob::Finish() {
    if (failed_ || !sending_) return false;
    const bool flushed = platform::Cups().httpFlushWrite(http_) >= 0;
    if (!flushed || platform::Cups().cupsFinishDocument(http_, queue_.c_str()) > IPP_STATUS_OK_CONFLICTING) {
        // Read before Cancel, since Disconnect clears the http_ that ConnectionError needs.
        const std::string reason = flushed ? platform::CupsLastError() : ConnectionError();
        Cancel();
        return Fail("CUPS did not take job " + std::to_string(id_) + " on \"" + queue_ + "\": " + reason);
    }
    // Closing clears sending_, which keeps the destructor from cancelling the job just handed
    // over. A false from JobAlive can still follow, although CUPS took the document.
    Disconnect();
    return JobAlive();
}

void TCupsJob::Cancel() {
    // The upload's connection is dropped first and the cancel goes over a new one; if that cannot
    // be made, the job is only marked failed here.
    Disconnect();
    if (IsStarted()) {
        std::string ignored;
        if (http_t* http = platform::ConnectToCups(ignored)) {
            platform::Cups().cupsCancelJob2(http, queue_.c_str(), id_, 0);
            platform::Cups().httpClose(http);
        }
    }
    // Sets no error text, so a caller that has a reason calls Fail afterwards.
    failed_ = true;
}
