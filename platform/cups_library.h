#pragma once
// libcups, loaded when the printer layer first talks to CUPS instead of at start, so
// that a run that never lists, chooses or prints to a CUPS queue maps neither it nor
// the TLS and Kerberos libraries it brings. The calls are libcups's own, reached
// through the table; its header gives their types and constants.
#include <cups/cups.h>

#include <string>

namespace platform {

// clang-format off
#define VORD_CUPS_CALLS(X)                                                                                          \
    X(cupsAddOption) X(cupsCancelJob2) X(cupsCreateJob) X(cupsDoRequest) X(cupsEncryption) X(cupsFinishDocument)   \
    X(cupsFreeDests) X(cupsFreeOptions) X(cupsGetDests2) X(cupsLastError) X(cupsLastErrorString) X(cupsServer)     \
    X(cupsStartDocument)                                                                                           \
    X(cupsWriteRequestData) X(httpAssembleURIf) X(httpClose) X(httpConnect2) X(httpError) X(httpFlushWrite)         \
    X(httpSetTimeout) X(ippAddString) X(ippAddStrings) X(ippDelete) X(ippFindAttribute) X(ippGetCount)             \
    X(ippGetInteger) X(ippGetResolution) X(ippGetString) X(ippNewRequest) X(ippPort) X(pwgMediaForLegacy)         \
    X(pwgMediaForPPD) X(pwgMediaForPWG)
// clang-format on

struct CupsCalls {
#define VORD_CUPS_MEMBER(name) decltype(&::name) name = nullptr;  // NOLINT(bugprone-macro-parentheses): a name
    VORD_CUPS_CALLS(VORD_CUPS_MEMBER)
#undef VORD_CUPS_MEMBER
};

// The calls, libcups loaded on the first ask; null, with `problem` saying why, when it
// cannot be loaded or lacks one of them.
const CupsCalls* LoadCups(std::string& problem);
// The calls once LoadCups has loaded them (after a connection to the server was made).
const CupsCalls& Cups();

}  // namespace platform
