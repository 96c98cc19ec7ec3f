#pragma once
// The page table of the barcode dialog. The engine keeps this one and hands each
// opening a fresh copy, whose hidden, disabled and shared-place flags the dialog
// rewrites for the symbology shown.
#include "controls/widgets/page_records.h"

#include <array>

enum TBarDialogPage {
    PageGeneral, PageCheckDigit, PageSecurity, PageDataMatrix, Page2DPharmacode, PageMaxiCode, PageAztec, PageQR,
    PageCodablockF, PageHuman, PageAspectRatio, PageSpecial, PageLaetus, PageStandalone, BarDialogPageCount
};

using TBarDialogPages = std::array<tagCATEGORYDEF, BarDialogPageCount>;

// A fresh copy of the table: every page in tab row 0.
TBarDialogPages BarDialogPages();
