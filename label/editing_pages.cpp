#include "editing_pages.h"

namespace {

constexpr tagCATEGORYDEF TextPages[] = {
    {0, "IDSEC_TEXTOBJ_GENERAL", 7541, 0, 0, 0, 0}, {2, "IDSEC_TW_VARSEL", 7544, 0, 0, 0, 0},
    {1, "IDSEC_TW_PROMPT", 7542, 0, 0, 0, 0},       {3, "IDSEC_TW_COUNTER", 7523, 0, 0, 0, 1},
    {4, "IDSEC_TW_DATETIME", 7850, 0, 0, 0, 1},     {5, "IDSEC_TW_DATABASE", 7529, 0, 0, 0, 1},
    {7, "IDSEC_TW_LINKED", 7529, 0, 0, 0, 1},
};
constexpr tagCATEGORYDEF BarcodePages[] = {
    {0, "IDSEC_BAROBJ_GENERAL", 7614, 0, 0, 0, 0}, {2, "IDSEC_TW_VARSEL", 7544, 0, 0, 0, 0},
    {1, "IDSEC_TW_PROMPT", 7542, 0, 0, 0, 0},      {3, "IDSEC_TW_COUNTER", 7523, 0, 0, 0, 1},
    {4, "IDSEC_TW_DATETIME", 7850, 0, 0, 0, 1},    {5, "IDSEC_TW_DATABASE", 7529, 0, 0, 0, 1},
    {7, "IDSEC_TW_LINKED", 7529, 0, 0, 0, 1},
};
constexpr tagCATEGORYDEF BoxPages[] = {{0, "IDSEC_RECTGENERAL", 7541, 0, 0, 0, 0}};
constexpr tagCATEGORYDEF SetupExpertPages[] = {
    {2, "IDSEC_LSEXP_PRINTER", 7520, 0, 0, 0, 0}, {4, "IDSEC_LSEXP_MEDIA", 7520, 0, 0, 0, 0},
    {6, "IDSEC_LSEXP_STOCK", 7520, 0, 0, 0, 0},   {5, "IDSEC_LSEXP_PAPER", 7520, 0, 0, 0, 0},
    {3, "IDSEC_LSEXP_LABEL", 7520, 0, 0, 0, 0},   {7, "IDSEC_LSEXP_LABELEX", 7520, 0, 0, 0, 0},
};
constexpr tagCATEGORYDEF SetupPlainPages[] = {
    {1, "IDSEC_LS_GENERAL", 7519, 0, 0, 0, 0}, {2, "IDSEC_LS_PRINTER", 7520, 0, 0, 0, 0},
    {8, "IDSEC_LS_LABEL", 7521, 0, 0, 0, 0},   {9, "IDSEC_LS_LABELEX", 7521, 1, 0, 1, 0},
    {10, "IDSEC_LS_ADVANCED", 7851, 0, 0, 0, 0},
};

constexpr int32_t TextPageIds[] = {1480, 1481, 0, 1484, 1485, 0, 1486, 1487, 0, 1488, 1489, 0,
                                   1490, 1491, 0, 1492, 1493, 0, 1497, 1496, 0};
constexpr int32_t BarcodePageIds[] = {1482, 1483, 0, 1484, 1485, 0, 1486, 1487, 0, 1488, 1489, 0,
                                      1490, 1491, 0, 1492, 1493, 0, 1497, 1496, 0};
constexpr int32_t BoxPageIds[] = {1494, 1495, 0};
constexpr int32_t SetupPageIds[] = {1400, 1401, 0, 1408, 1409, 0, 1402, 1403, 0,
                                    1404, 1405, 0, 1406, 1407, 0, 1406, 1407, 0};
constexpr int32_t ObjectIds[] = {1521, 1522, 1524, 1523, 1525, 1526, 1564, 1527};
constexpr int32_t BoxIds[] = {1537};
constexpr int32_t SetupIds[] = {1530, 1531, 1538, 1539, 1540, 1541, 1542};

}  // namespace

const TDialogPages TextObjectPages{TextPages, TextPageIds, ObjectIds};
const TDialogPages BarcodeObjectPages{BarcodePages, BarcodePageIds, ObjectIds};
const TDialogPages BoxObjectPages{BoxPages, BoxPageIds, BoxIds};
const TDialogPages LabelSetupExpertPages{SetupExpertPages, SetupPageIds, SetupIds};
const TDialogPages LabelSetupPages{SetupPlainPages, SetupPageIds, SetupIds};
