#include "bar_dialog_pages.h"

namespace {

// Page id, template, caption text, hidden, disabled, shares the preceding tab's place, row.
constexpr TBarDialogPages Pages{{
    {1, "IDSEC_GENERAL", 1103, 0, 0, 0, 0},
    {2, "IDSEC_CHECKDIGIT", 1104, 0, 0, 0, 0},
    {3, "IDSEC_SECURITY", 1119, 0, 0, 1, 0},
    {4, "IDSEC_DATAMATRIX", 1107, 0, 0, 1, 0},
    {5, "IDSEC_2DPHARMACODE", 1107, 0, 0, 1, 0},
    {6, "IDSEC_MAXICODE", 1107, 0, 0, 1, 0},
    {7, "IDSEC_AZTEC", 1107, 0, 0, 1, 0},
    {8, "IDSEC_QR", 1107, 0, 0, 1, 0},
    {9, "IDSEC_CBLOCKF", 1118, 0, 0, 1, 0},
    {10, "IDSEC_HUMAN", 1105, 0, 0, 0, 0},
    {11, "IDSEC_ASPECTRATIO", 1118, 0, 0, 1, 0},
    {12, "IDSEC_SPECIAL", 1107, 0, 0, 0, 0},
    {13, "IDSEC_LAETUS", 1127, 0, 0, 1, 0},
    {14, "IDSEC_STANDALONE", 1106, 0, 0, 0, 0},
}};

}  // namespace

TBarDialogPages BarDialogPages() { return Pages; }
