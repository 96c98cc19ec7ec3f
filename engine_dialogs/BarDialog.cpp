#include "BarDialog.h"

#include "TFocusColorButton.h"
#include "TPreviewBc.h"
#include "colour_choice.h"

#include "barcode/BarDialogXfer.h"
#include "barcode/TBarServer.h"
#include "barcode/TBarcodeBase.h"
#include "barcode/TPrinterDriver.h"
#include "barcode/bar_dialog_pages.h"
#include "barcode/device_units.h"
#include "checkdigit/TAlgo.h"
#include "controls/widgets/TExNumEdit.h"
#include "controls/widgets/TExactComboBox.h"
#include "controls/widgets/TNumEdit.h"
#include "controls/widgets/choosers.h"

#include "platform/TCheckBox.h"
#include "platform/TEdit.h"
#include "platform/TFont.h"
#include "platform/TRadioButton.h"
#include "platform/TStatic.h"
#include "platform/codepage.h"
#include "platform/gdi.h"
#include "platform/message_service.h"
#include "platform/numbers.h"
#include "platform/web_links.h"
#include "platform/window_styles.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Symbology type ids the dialog's rules name.
enum : int {
    kEan13 = 1, kEan8 = 2, kUpcA = 3, kUpcE = 4, kI2of5 = 5, kCode39 = 6, kCode128A = 7, kCode128B = 8,
    kCode128C = 9, kCodabar = 10, kCode128 = 11, kPostnetFirst = 13, kPostnetLast = 16, kBookland = 17,
    kCode93 = 19, kPdf417 = 22, kDataMatrix = 24, kMaxiCode = 25, kUccEan128 = 26, kAztec = 27, kQR = 28,
    kSscc = 29, kMsi = 30, kCodablockF = 31, kPharmacode = 32, kCode39Ascii = 33, kEan14 = 34, kKix = 35,
    kItf14 = 36, k2DPharmacode = 37, kCode32 = 38
};

// The mark of a type list entry whose type the printer prints itself.
constexpr uint32_t kPrinterResident = 65536;
// Resolution assumed without a cached printer.
constexpr int kDefaultDpi = 203;
// Check-digit algorithm names are read up to this length.
constexpr size_t kAlgorithmNameRead = 31;
// The ECC value of Data Matrix ECC 200, which has no format, option or flag.
constexpr int kEcc200 = 26;
// The link label's text colour: navy.
const QColor kLinkColour(0, 0, 128);

bool IsPostnet(int type) { return type >= kPostnetFirst && type <= kPostnetLast; }
bool IsEanFamily(int type) { return type >= kEan13 && type <= kUpcE; }
bool IsCode128Family(int type) {
    return type == kCode128A || type == kCode128B || type == kCode128C || type == kCode128 || type == kUccEan128 ||
           type == kSscc || type == kCodablockF || type == kEan14;
}
bool IsTwoDimensional(int type) {
    return type == kPdf417 || type == kDataMatrix || type == k2DPharmacode || type == kMaxiCode || type == kAztec ||
           type == kQR;
}
// The types whose check digit can come from an algorithm of the check-digit set.
bool TakesCustomCheckDigit(int type) {
    return type == kI2of5 || type == kCode39 || type == kCodabar || type == kMsi || type == kCode39Ascii;
}

int Round(double value) { return static_cast<int>(value + 0.5); }

// A pharmacode size preset at d dots per millimetre: the module width in dots and the
// module height in 0.001 cm.
struct TPharmaPreset {
    int moduleX;
    int height;
};
TPharmaPreset PharmaPreset(int size, double d) {
    // Module widths of 0.5076, 0.3817, 1 and 0.2538 mm.
    switch (size) {
        case 2: return {Round(d * 0.38167938931297707), 600};
        case 3: return {Round(d), 800};
        case 4: return {Round(d * 0.25380710659898476), 400};
        default: return {Round(d * 0.5076142131979695), 800};
    }
}

// The number at the start of a list text ("Auto" and other words give 0).
int LeadingNumber(const std::string& text) { return platform::ParseInt32(text); }

std::string TwoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// The fixed ECC levels of Data Matrix: the list's names and their values.
struct TEccLevel {
    const char* name;
    int value;
};
constexpr TEccLevel EccLevels[] = {
    {"000", 0}, {"010", 1}, {"040", 2}, {"050", 3}, {"060", 4},  {"070", 5},  {"080", 6},
    {"090", 7}, {"100", 8}, {"110", 9}, {"120", 10}, {"130", 11}, {"140", 12}, {"200", kEcc200},
};

TPrinterDriver* CachedDriver() {
    TBarServer* server = GetVordBarServer();
    return server ? server->GetPrinterDriver() : nullptr;
}

}  // namespace

BarDialog::BarDialog(TWindow* parent, tagCATEGORYDEF* pages, int pageCount, int tabRows, int dialogUnit,
                     const TDeviceScale* device, TResId templateId, const TModule* module)
    : TMultiPage(parent, pages, pageCount, tabRows, std::move(templateId), module), pages_(pages),
      dialogUnit_(dialogUnit), handCursor_(Qt::PointingHandCursor) {
    linkFont_ = QFont("MS Sans Serif");
    linkFont_.setPixelSize(11);
    linkFont_.setWeight(QFont::Normal);
    linkFont_.setUnderline(true);
    CreateControls();
    preview_ = new TPreviewBc(this, IDC_PREVIEW, device);
    for (int i = 0; i < 4; ++i) colours_[i] = new TFocusColorButton(this, IDC_COLOUR1 + i);
    SetupHandlers();
    SetupDetailHandlers();
}

BarDialog::~BarDialog() = default;

void BarDialog::CreateControls() {
    const TModule* module = GetModule();
    auto box = [this](int id) { objects_[id] = new TCheckBox(this, id); };
    auto radio = [this](int id) { objects_[id] = new TRadioButton(this, id); };
    auto list = [this](int id) {
        auto* combo = new TExactComboBox(this, id);
        objects_[id] = combo;
        return combo;
    };
    auto edit = [this](int id, unsigned limit) {
        auto* control = new TEdit(this, id, limit);
        objects_[id] = control;
        return control;
    };
    auto spin = [this, module](int id, int min, int max, unsigned length) {
        objects_[id] = new TExNumEdit(this, id, 0, min, max, 1, 0, length, 0, module);
    };
    // In the order of the transfer record.
    typeList_ = list(IDC_TYPE);
    box(IDC_INCLUDECD);
    box(IDC_CDINTEXT);
    radio(IDC_AUTOCD);
    radio(IDC_TEXTNONE);
    radio(IDC_TEXTBELOW);
    radio(IDC_TEXTABOVE);
    radio(IDC_VERIFYCD);
    edit(IDC_MASK, sizeof BarDialogXfer::MaskText);
    edit(IDC_MASKCHAR, sizeof BarDialogXfer::MaskChar);
    height_ = new TNumEdit(this, IDC_HEIGHT, 2, -1, -1, dialogUnit_ == UnitDots ? 0 : 3, 255, 0, module);
    objects_[IDC_HEIGHT] = height_;
    xList_ = list(IDC_XLIST);
    ratioList_ = list(IDC_RATIO);
    for (int id : {IDC_TURN0, IDC_TURN90, IDC_TURN180, IDC_TURN270}) radio(id);
    box(IDC_AUTOSCALE);
    box(IDC_PREVIEWON);
    for (int id : {IDC_UNIT, IDC_MILS}) {
        auto* label = new TStatic(this, id, 255);
        label->EnableTransfer();
        objects_[id] = label;
    }
    yList_ = list(IDC_YLIST);
    securityList_ = list(IDC_SECURITY);
    box(IDC_TRUNCATED);
    for (int id : {IDC_ROWS, IDC_COLUMNS}) objects_[id] = new TNumEdit(this, id, 0, -1, -1, 0, 5, 0, module);
    for (int id : {IDC_BEARER, IDC_GRAPHICS, IDC_QUIET, IDC_MIRRORV, IDC_MIRRORH, IDC_MARKS}) box(id);
    gapList_ = list(IDC_GAP);
    box(IDC_CUSTOMCD);
    customName_ = edit(IDC_CUSTOMNAME, sizeof BarDialogXfer::CustomCDText);
    eccList_ = list(IDC_DMECC);
    dmFormatList_ = list(IDC_DMFORMAT);
    dmOptionList_ = list(IDC_DMOPTION);
    box(IDC_DMFLAG);
    box(IDC_MAXISTRUCTURED);
    for (int id : {IDC_QRMODEL1, IDC_QRMODEL2, 170, 171, 172, 173}) radio(id);
    for (int id = IDC_QROPTION0; id <= IDC_QROPTION9; ++id) radio(id);
    box(IDC_AZTECFLAGA);
    for (int id = IDC_AZTECAUTO; id <= IDC_AZTECRUNE; ++id) radio(id);
    spin(IDC_AZTECECCVALUE, 1, 99, 3);
    spin(IDC_AZTECCOMPACTVALUE, 1, 4, 2);
    spin(IDC_AZTECFULLVALUE, 1, 32, 3);
    box(IDC_AZTECFLAGB);
    spin(IDC_AZTECCOUNT, 1, 26, 3);
    edit(IDC_AZTECID, sizeof BarDialogXfer::AztecIdentifier);
    cbfRowsList_ = list(IDC_CBFROWS);
    cbfColumnsList_ = list(IDC_CBFCOLUMNS);
    pharmaSizeList_ = list(IDC_PHARMASIZE);
    for (int id = IDC_TOPZONE; id <= IDC_MARKSBOTTOM; ++id) box(id);
    box(IDC_FRAME);
}

void BarDialog::SetTransferBuffer(BarDialogXfer& x) {
    xfer_ = &x;
    const std::pair<int, void*> fields[] = {
        {IDC_TYPE, &x.TypeList}, {IDC_INCLUDECD, &x.IncludeCD}, {IDC_CDINTEXT, &x.CDInText},
        {IDC_AUTOCD, &x.AutoCD}, {IDC_TEXTNONE, &x.TextNone}, {IDC_TEXTBELOW, &x.TextBelow},
        {IDC_TEXTABOVE, &x.TextAbove}, {IDC_VERIFYCD, &x.VerifyCD}, {IDC_MASK, x.MaskText},
        {IDC_MASKCHAR, x.MaskChar}, {IDC_HEIGHT, &x.ModuleHeight}, {IDC_XLIST, &x.XFactorList},
        {IDC_RATIO, &x.RatioList}, {IDC_TURN0, &x.Turn0}, {IDC_TURN90, &x.Turn90}, {IDC_TURN180, &x.Turn180},
        {IDC_TURN270, &x.Turn270}, {IDC_AUTOSCALE, &x.AutoFontScale}, {IDC_PREVIEWON, &x.PreviewOn},
        {IDC_UNIT, x.UnitText}, {IDC_MILS, x.MilsText}, {IDC_YLIST, &x.YFactorList},
        {IDC_SECURITY, &x.SecurityList}, {IDC_TRUNCATED, &x.Truncated}, {IDC_ROWS, &x.Rows},
        {IDC_COLUMNS, &x.Columns}, {IDC_BEARER, &x.BearerBars}, {IDC_GRAPHICS, &x.AsGraphics},
        {IDC_QUIET, &x.QuietZones}, {IDC_MIRRORV, &x.MirrorVertical}, {IDC_MIRRORH, &x.MirrorHorizontal},
        {IDC_MARKS, &x.MarksBox}, {IDC_GAP, &x.GapList}, {IDC_CUSTOMCD, &x.CustomCDBox},
        {IDC_CUSTOMNAME, x.CustomCDText}, {IDC_DMECC, &x.EccList}, {IDC_DMFORMAT, &x.DmFormatList},
        {IDC_DMOPTION, &x.DmOptionList}, {IDC_DMFLAG, &x.DmFlag}, {IDC_MAXISTRUCTURED, &x.MaxiStructured},
        {IDC_QRMODEL1, &x.QrModel1}, {IDC_QRMODEL2, &x.QrModel2}, {170, &x.QrLevelH}, {171, &x.QrLevelQ},
        {172, &x.QrLevelM}, {173, &x.QrLevelL}, {155, &x.QrOption0}, {156, &x.QrOption1}, {157, &x.QrOption2},
        {158, &x.QrOption3}, {159, &x.QrOption4}, {160, &x.QrOption5}, {161, &x.QrOption6}, {162, &x.QrOption7},
        {163, &x.QrOption8}, {164, &x.QrOption9}, {IDC_AZTECFLAGA, &x.AztecFlagA}, {180, &x.AztecSizeAuto},
        {181, &x.AztecSizeEcc}, {182, &x.AztecSizeCompact}, {183, &x.AztecSizeFull}, {184, &x.AztecSizeRune},
        {IDC_AZTECECCVALUE, &x.AztecEccValue}, {IDC_AZTECCOMPACTVALUE, &x.AztecCompactValue},
        {IDC_AZTECFULLVALUE, &x.AztecFullValue}, {IDC_AZTECFLAGB, &x.AztecFlagB},
        {IDC_AZTECCOUNT, &x.AztecSymbolCount}, {IDC_AZTECID, x.AztecIdentifier}, {IDC_CBFROWS, &x.CbfRowsList},
        {IDC_CBFCOLUMNS, &x.CbfColumnsList}, {IDC_PHARMASIZE, &x.PharmaSizeList}, {200, &x.TopZoneBox},
        {201, &x.BottomZoneBox}, {202, &x.FieldTopLeftBox}, {203, &x.FieldTopRightBox},
        {204, &x.FieldBottomLeftBox}, {205, &x.FieldBottomRightBox}, {206, &x.MarksLeftBox},
        {207, &x.MarksTopBox}, {208, &x.MarksRightBox}, {209, &x.MarksBottomBox}, {IDC_FRAME, &x.FrameBox},
    };
    for (const auto& [id, field] : fields) Bind(objects_.at(id), field);
}

void BarDialog::SetResolution(int x, int y) {
    resolutionX_ = x;
    resolutionY_ = y;
}

// ---- Set-up, transfer and close ----

void BarDialog::SetupWindow() {
    TMultiPage::SetupWindow();
    setUp_ = true;
    Show(IDC_CDINTEXT, false);
    if (QWidget* link = GetControl(IDC_LINK)) {
        link->setFont(linkFont_);
        link->setCursor(handCursor_);
        QPalette palette = link->palette();
        palette.setColor(QPalette::WindowText, kLinkColour);
        link->setPalette(palette);
        link->installEventFilter(this);
    }
    FillDataMatrixLists();
    Transfer(tdSetData);
    TPrinterDriver* driver = CachedDriver();
    if (driver && driver->PrintsType(xfer_->TypeId)) {
        Enable(IDC_GRAPHICS, true);
    } else {
        SetCheck(IDC_GRAPHICS, true);
        Enable(IDC_GRAPHICS, false);
    }
    UpdateControls(xfer_->TypeId);
    ShowMils();
}

void BarDialog::FillDataMatrixLists() {
    xfer_->EccList.Clear();
    for (const TEccLevel& level : EccLevels) xfer_->EccList.AddString(level.name);
    xfer_->DmFormatList.Clear();
    for (int format : {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16}) xfer_->DmFormatList.AddString(TwoDigits(format));
    xfer_->DmOptionList.Clear();
    for (int option = 1; option <= 15; ++option) xfer_->DmOptionList.AddString(TwoDigits(option));
}

void BarDialog::Transfer(TTransferDirection direction) {
    if (!transferActive_ || !xfer_) return;
    TransferData(direction);
    if (direction == tdGetData) DeriveFields();
}

int BarDialog::OrientationResolution() const {
    return xfer_->Orientation % 2 ? resolutionX_ : resolutionY_;
}

void BarDialog::DeriveFields() {
    BarDialogXfer& x = *xfer_;
    x.TextPos = x.TextNone ? 0 : x.TextAbove ? 2 : 1;
    x.Orientation = x.Turn0 ? 0 : x.Turn90 ? 1 : x.Turn180 ? 2 : 3;
    switch (x.DialogUnit) {
        case UnitCm: x.HeightHundredths = static_cast<int32_t>(x.ModuleHeight * 1000); break;
        case UnitInch: x.HeightHundredths = static_cast<int32_t>(x.ModuleHeight * 2540); break;
        case UnitMm: x.HeightHundredths = static_cast<int32_t>(x.ModuleHeight * 100); break;
        default: {
            const int r = OrientationResolution();
            x.HeightHundredths = r == 0 ? 1000 : static_cast<int32_t>(x.ModuleHeight * 2540 / r);
        }
    }
    // A list's chosen datum, that of its first entry when none is chosen; an empty list keeps the value.
    auto chosen = [](const TComboBoxData& list, int32_t& field) {
        if (list.GetCount() == 0) return;
        field = static_cast<int32_t>(list.GetItemData(list.GetSelIndex() < 0 ? 0 : list.GetSelIndex()));
    };
    chosen(x.XFactorList, x.ModuleX);
    x.GapValue = LeadingNumber(x.GapList.GetSelection());
    if (x.GapValue <= 0) x.GapValue = 1;
    chosen(x.PharmaSizeList, x.PharmaSize);
    x.CbfRows = LeadingNumber(x.CbfRowsList.GetSelection());
    x.CbfColumns = LeadingNumber(x.CbfColumnsList.GetSelection());
    if (x.TypeId == kPdf417) {
        chosen(x.YFactorList, x.ModuleY);
        chosen(x.SecurityList, x.SecurityLevel);
    }
    if (x.RatioList.GetSelIndex() >= 0) x.RatioIndex = static_cast<int32_t>(x.RatioList.GetItemData(x.RatioList.GetSelIndex()));
}

bool BarDialog::CanClose() {
    if (!TMultiPage::CanClose()) return false;
    if (IsChecked(IDC_CUSTOMCD)) {
        const std::string name = customName_->GetText().substr(0, kAlgorithmNameRead);
        TBarServer* server = GetVordBarServer();
        TAlgo* algo = server ? server->GetAlgo() : nullptr;
        if (!algo || algo->GetID(name) < 0) {
            FocusControl(customName_);
            SelectCatWithFocus();
            return false;
        }
    }
    Transfer(tdGetData);
    // A setting that is never printed is refused by name, not taken for a blank symbol.
    RebuildPreview();
    if (const std::string& refusal = preview_->GetRefusal(); !refusal.empty()) {
        platform::MessageBox(refusal, platform::UnicodeToAnsi(windowTitle()),
                             platform::MB_OK | platform::MB_ICONEXCLAMATION, this);
        return false;
    }
    transferActive_ = false;
    return true;
}

// ---- Controls ----

void BarDialog::Show(int id, bool show) {
    shown_[id] = show;
    QWidget* control = GetControl(id);
    if (!control) return;
    const int category = FindCategoryOf(control, Categories, CategoryCount);
    if (category < 0 || category == CurrentCategory) control->setVisible(show);
}

void BarDialog::Enable(int id, bool enable) {
    if (QWidget* control = GetControl(id)) control->setEnabled(enable);
}

void BarDialog::SetCheck(int id, bool check) {
    auto* button = qobject_cast<QAbstractButton*>(GetControl(id));
    if (!button) return;
    // A radio of an exclusive group can only be cleared with the group's exclusion off.
    QButtonGroup* group = button->group();
    const bool exclusive = group && group->exclusive();
    if (exclusive) group->setExclusive(false);
    button->setChecked(check);
    if (exclusive) group->setExclusive(true);
}

bool BarDialog::IsChecked(int id) const {
    auto* button = qobject_cast<QAbstractButton*>(GetControl(id));
    return button && button->isChecked();
}

int BarDialog::PrinterDpi() const {
    const TPrinterDriver* driver = CachedDriver();
    return driver ? driver->GetResolution() : kDefaultDpi;
}

double BarDialog::DialogLength(int thousandthsCm) const {
    switch (xfer_->DialogUnit) {
        case UnitCm: return thousandthsCm / 1000.0;
        case UnitInch: return thousandthsCm / 2540.0;
        case UnitMm: return thousandthsCm / 100.0;
        default: return thousandthsCm * PrinterDpi() / 2540.0;
    }
}

int BarDialog::MilsValue() const {
    if (xfer_->TypeId == kMaxiCode) return 32;
    const int r = OrientationResolution();
    if (r == 0) return 0;
    const int factor = xfer_->RatioIndex == 1 || xfer_->RatioIndex == 2 ? 1000 : 2000;
    return Round(double(xfer_->ModuleX) * factor / r);
}

void BarDialog::ShowMils() {
    const std::string mils = std::to_string(MilsValue());
    std::snprintf(xfer_->MilsText, sizeof xfer_->MilsText, "%s", mils.c_str());
    if (auto* label = qobject_cast<QLabel*>(GetControl(IDC_MILS))) label->setText(QString::fromStdString(mils));
}

void BarDialog::SelectRatioIndex(int ratioIndex) {
    TComboBoxData& list = xfer_->RatioList;
    list.Select(-1);
    const auto& data = list.GetItemDatas();
    int index = list.GetCount() > 0 ? 0 : -1;
    for (size_t i = 0; i < data.size(); ++i)
        if (static_cast<int>(data[i]) == ratioIndex) {
            index = static_cast<int>(i);
            break;
        }
    list.Select(index);
    xfer_->RatioIndex = ratioIndex;
    ratioList_->Transfer(&list, tdSetData);
}

int BarDialog::SelectModuleChoice(int value, bool yList) {
    TExactComboBox* control = yList ? yList_ : xList_;
    TComboBoxData& list = yList ? xfer_->YFactorList : xfer_->XFactorList;
    control->Transfer(&list, tdGetData);
    list.Select(-1);
    const auto& data = list.GetItemDatas();
    for (size_t i = 0; i < data.size(); ++i) {
        const int datum = static_cast<int>(data[i]);
        if (datum < value) continue;
        size_t pick = i;
        // The nearer neighbour; the greater one on a tie.
        if (datum != value && i > 0 && value - static_cast<int>(data[i - 1]) < datum - value) pick = i - 1;
        list.Select(static_cast<int>(pick));
        value = static_cast<int>(data[pick]);
        break;
    }
    (yList ? xfer_->ModuleY : xfer_->ModuleX) = value;
    control->Transfer(&list, tdSetData);
    return value;
}

// ---- The rules of the symbologies ----

void BarDialog::ShowPages(std::initializer_list<int> pages, std::initializer_list<int> disabled) {
    for (int page : pages) pages_[page].optionA = 0;
    for (int page : disabled) {
        pages_[page].optionA = 0;
        pages_[page].optionB = 1;
    }
}

void BarDialog::ApplyLayout(TLayout layout) {
    const bool pharma = layout == TLayout::Pharmacode || layout == TLayout::MatrixPharmacode;
    const bool yShown = layout == TLayout::Matrix || layout == TLayout::MatrixPharmacode || layout == TLayout::MaxiCode;
    const bool heightShown = layout == TLayout::Linear || layout == TLayout::Postal || layout == TLayout::Pharmacode;
    for (int id : {IDC_RATIO, IDC_RATIOLABEL}) Show(id, !pharma);
    for (int id : {IDC_PHARMASIZE, IDC_PHARMALABEL}) Show(id, pharma);
    for (int id : {IDC_YLIST, IDC_YLABEL}) Show(id, yShown);
    if (yShown) Enable(IDC_YLIST, layout != TLayout::MaxiCode);
    for (int id : {IDC_HEIGHT, IDC_HEIGHTLABEL, IDC_UNIT}) Show(id, heightShown);
    if (heightShown) Enable(IDC_HEIGHT, layout != TLayout::Postal);
    Enable(IDC_XLIST, layout != TLayout::Postal && layout != TLayout::MaxiCode);
}

void BarDialog::ApplyTypeDefaults(int previousType) {
    BarDialogXfer& x = *xfer_;
    const double d = PrinterDpi() / 25.4;
    // A matrix's module and its bar height, which it has none of, say nothing of bars: a type
    // with bars chosen after one starts from the bars of a new symbol of that type.
    if (IsTwoDimensional(previousType) && !IsTwoDimensional(x.TypeId))
        if (TBarServer* server = GetVordBarServer())
            if (const auto fresh = server->CreateBarcode(x.TypeId)) {
                const auto made = std::make_unique<BarDialogXfer>();
                fresh->ToXfer(*made, x.DialogUnit, resolutionX_, resolutionY_);
                x.ModuleX = made->ModuleX;
                x.ModuleHeight = made->ModuleHeight;
            }
    switch (x.TypeId) {
        case kDataMatrix: x.ModuleX = x.ModuleY = 3; break;
        case kCodablockF: x.ModuleHeight = DialogLength(1000); break;
        case kPharmacode:
        case k2DPharmacode: {
            const TPharmaPreset preset = PharmaPreset(x.PharmaSize, d);
            x.ModuleX = x.ModuleY = preset.moduleX;
            x.ModuleHeight = DialogLength(preset.height);
            break;
        }
        case kKix:
            x.ModuleHeight = DialogLength(420);
            x.ModuleX = Round(d * 0.5);
            break;
        case kCode32:
            x.ModuleHeight = DialogLength(750);
            x.ModuleX = static_cast<int>(PrinterDpi() * 0.01 * 0.5);
            x.RatioIndex = 3;
            break;
        default: break;
    }
}

void BarDialog::UpdateControls(int previousType) {
    Transfer(tdGetData);
    for (int i = 0; i < CategoryCount; ++i) {
        pages_[i].optionA = 1;
        pages_[i].optionB = 0;
    }
    pages_[PageGeneral].optionA = 0;
    if (previousType >= 0 && previousType != xfer_->TypeId) ApplyTypeDefaults(previousType);

    const TPrinterDriver plain(nullptr);
    TPrinterDriver* driver = CachedDriver();
    (driver ? *driver : plain).FillDialogLists(xfer_->TypeId, *xfer_, IsChecked(IDC_GRAPHICS));
    Transfer(tdSetData);
    Enable(IDC_QUIET, true);

    TBarServer* server = GetVordBarServer();
    auto object = server ? server->CreateBarcode(xfer_->TypeId) : nullptr;
    const bool mask = object && object->AllowsContentsMask() && IsChecked(IDC_GRAPHICS);
    if (!mask) {
        if (auto* edit = qobject_cast<QLineEdit*>(GetControl(IDC_MASK))) edit->clear();
        xfer_->MaskText[0] = '\0';
    }
    Enable(IDC_MASK, mask);
    Enable(IDC_MASKCHAR, mask);

    ApplySymbologyRules();
    if (!IsChecked(IDC_GRAPHICS)) {
        SetCheck(IDC_CDINTEXT, IsChecked(IDC_INCLUDECD));
        Enable(IDC_CDINTEXT, false);
    }
    ApplyPrinterRules();
    PosButtons();
    RunStartHandlers();
}

void BarDialog::ApplySymbologyRules() {
    const int type = xfer_->TypeId;
    auto set = [this](std::initializer_list<int> ids, bool check) {
        for (int id : ids) SetCheck(id, check);
    };
    auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids) Enable(id, on);
    };
    bool runCheckDigitRules = true;
    // Only the symbologies without rules of their own leave the ratio to the user.
    Enable(IDC_RATIO, false);
    if (IsEanFamily(type)) {
        set({IDC_INCLUDECD, IDC_CDINTEXT}, true);
        enable({IDC_INCLUDECD, IDC_CDINTEXT, IDC_TEXTABOVE}, false);
        Enable(IDC_TEXTBELOW, true);
        SelectRatioIndex(2);
        ApplyLayout(TLayout::Linear);
        ShowPages({PageCheckDigit, PageHuman, PageSpecial});
    } else if (type == kBookland) {
        SetCheck(IDC_INCLUDECD, true);
        SetCheck(IDC_CDINTEXT, false);
        enable({IDC_INCLUDECD, IDC_CDINTEXT, IDC_TEXTBELOW}, false);
        Enable(IDC_TEXTABOVE, true);
        SelectRatioIndex(1);
        ApplyLayout(TLayout::Linear);
        ShowPages({PageCheckDigit, PageHuman, PageSpecial});
    } else if (IsPostnet(type)) {
        set({IDC_INCLUDECD, IDC_CDINTEXT, IDC_TEXTNONE}, true);
        set({IDC_TEXTBELOW, IDC_TEXTABOVE}, false);
        enable({IDC_INCLUDECD, IDC_CDINTEXT, IDC_TEXTBELOW, IDC_TEXTABOVE}, false);
        SelectRatioIndex(2);
        ApplyLayout(TLayout::Postal);
        ShowPages({PageCheckDigit, PageHuman, PageSpecial});
    } else if (IsCode128Family(type)) {
        const bool noText = type == kUccEan128 || type == kSscc;
        if (type == kEan14) {
            SetCheck(IDC_CDINTEXT, true);
        } else {
            SetCheck(IDC_AUTOCD, true);
            SetCheck(IDC_VERIFYCD, false);
            enable({IDC_AUTOCD, IDC_VERIFYCD}, false);
            SetCheck(IDC_CDINTEXT, false);
        }
        Enable(IDC_CDINTEXT, false);
        if (noText) {
            SetCheck(IDC_TEXTNONE, true);
            set({IDC_TEXTBELOW, IDC_TEXTABOVE}, false);
            enable({IDC_TEXTBELOW, IDC_TEXTABOVE}, false);
        } else {
            Enable(IDC_TEXTBELOW, true);
            Enable(IDC_TEXTABOVE, false);
        }
        SetCheck(IDC_INCLUDECD, true);
        Enable(IDC_INCLUDECD, false);
        SelectRatioIndex(1);
        ApplyLayout(TLayout::Linear);
        if (noText || type == kCodablockF) {
            SetCheck(IDC_TEXTNONE, true);
            set({IDC_TEXTBELOW, IDC_TEXTABOVE}, false);
        }
        if (type == kCodablockF)
            ShowPages({PageCodablockF, PageSpecial}, {PageHuman});
        else
            ShowPages({PageCheckDigit, PageHuman, PageSpecial});
    } else if (type == kCode93) {
        SetCheck(IDC_AUTOCD, true);
        SetCheck(IDC_VERIFYCD, false);
        enable({IDC_AUTOCD, IDC_VERIFYCD, IDC_TEXTABOVE, IDC_INCLUDECD, IDC_CDINTEXT}, false);
        Enable(IDC_TEXTBELOW, true);
        SetCheck(IDC_INCLUDECD, true);
        SetCheck(IDC_CDINTEXT, false);
        SelectRatioIndex(1);
        ApplyLayout(TLayout::Linear);
        ShowPages({PageCheckDigit, PageHuman, PageSpecial});
    } else if (type == kCode32) {
        SetCheck(IDC_AUTOCD, true);
        SetCheck(IDC_VERIFYCD, false);
        enable({IDC_AUTOCD, IDC_VERIFYCD, IDC_TEXTBELOW, IDC_TEXTABOVE, IDC_INCLUDECD, IDC_CDINTEXT}, false);
        Enable(IDC_TEXTNONE, true);
        SetCheck(IDC_TEXTNONE, true);
        set({IDC_TEXTBELOW, IDC_TEXTABOVE}, false);
        set({IDC_INCLUDECD, IDC_CDINTEXT}, true);
        SelectRatioIndex(3);
        ApplyLayout(TLayout::Linear);
        ShowPages({PageCheckDigit, PageHuman, PageSpecial});
    } else if (type == kKix || type == kPharmacode) {
        set({IDC_INCLUDECD, IDC_CDINTEXT}, false);
        SetCheck(IDC_TEXTNONE, true);
        set({IDC_TEXTBELOW, IDC_TEXTABOVE}, false);
        enable({IDC_INCLUDECD, IDC_CDINTEXT, IDC_TEXTNONE, IDC_TEXTBELOW, IDC_TEXTABOVE}, false);
        SelectRatioIndex(1);
        ApplyLayout(type == kKix ? TLayout::Linear : TLayout::Pharmacode);
        ShowPages({PageSpecial}, {PageCheckDigit, PageHuman});
        if (type == kPharmacode) {
            ShowPages({PageLaetus});
            pages_[PageLaetus].optionC = 0;
        }
    } else if (IsTwoDimensional(type)) {
        runCheckDigitRules = false;
        SelectRatioIndex(1);
        switch (type) {
            case kPdf417:
                Enable(IDC_TRUNCATED, false);
                ApplyLayout(TLayout::Matrix);
                ShowPages({PageSecurity, PageAspectRatio});
                break;
            case kDataMatrix:
                DataMatrixSetup();
                ApplyLayout(TLayout::Matrix);
                ShowPages({PageDataMatrix, PageAspectRatio});
                break;
            case k2DPharmacode:
                DataMatrixSetup();
                ApplyLayout(TLayout::MatrixPharmacode);
                ShowPages({Page2DPharmacode, PageLaetus, PageAspectRatio});
                pages_[PageLaetus].optionC = 1;
                break;
            case kMaxiCode:
                ApplyLayout(TLayout::MaxiCode);
                ShowPages({PageMaxiCode});
                break;
            case kAztec:
                ApplyLayout(TLayout::Square);
                ShowPages({PageAztec});
                break;
            default:
                ApplyLayout(TLayout::Square);
                ShowPages({PageQR});
        }
    } else {
        Enable(IDC_RATIO, true);
        enable({IDC_INCLUDECD, IDC_CDINTEXT, IDC_TEXTBELOW}, true);
        Enable(IDC_TEXTABOVE, false);
        if (type == kItf14) {
            SetCheck(IDC_CDINTEXT, true);
            Enable(IDC_CDINTEXT, false);
            Enable(IDC_TEXTNONE, true);
            SetCheck(IDC_INCLUDECD, true);
            Enable(IDC_INCLUDECD, false);
            Enable(IDC_QUIET, false);
        }
        ApplyLayout(TLayout::Linear);
        ShowPages({PageCheckDigit, PageHuman, PageSpecial});
    }
    if (runCheckDigitRules) UpdateCheckDigitControls();
}

void BarDialog::UpdateCheckDigitControls() {
    const int type = xfer_->TypeId;
    auto eanStyle = [this] {
        Enable(IDC_AUTOCD, true);
        if (!IsChecked(IDC_VERIFYCD)) SetCheck(IDC_AUTOCD, true);
        Enable(IDC_VERIFYCD, true);
    };
    // A text above the symbol moves below it.
    auto textBelow = [this] {
        Enable(IDC_TEXTABOVE, false);
        if (IsChecked(IDC_TEXTABOVE)) {
            SetCheck(IDC_TEXTABOVE, false);
            SetCheck(IDC_TEXTBELOW, true);
        }
    };
    if (type == kPdf417) {
    } else if (IsChecked(IDC_INCLUDECD)) {
        if (IsEanFamily(type) || type == kEan14 || type == kItf14) {
            eanStyle();
            SetCheck(IDC_CDINTEXT, true);
            Enable(IDC_CDINTEXT, false);
            textBelow();
        } else if (IsCode128Family(type) || type == kCode93) {
            SetCheck(IDC_AUTOCD, true);
            SetCheck(IDC_VERIFYCD, false);
            Enable(IDC_AUTOCD, false);
            Enable(IDC_VERIFYCD, false);
            SetCheck(IDC_CDINTEXT, false);
            Enable(IDC_CDINTEXT, false);
            textBelow();
        } else if (IsPostnet(type)) {
            eanStyle();
            SetCheck(IDC_CDINTEXT, true);
            Enable(IDC_CDINTEXT, false);
            for (int id : {IDC_TEXTABOVE, IDC_TEXTBELOW}) {
                Enable(id, false);
                SetCheck(id, false);
            }
            SetCheck(IDC_TEXTNONE, true);
        } else if (type == kBookland) {
            Enable(IDC_AUTOCD, false);
            SetCheck(IDC_VERIFYCD, false);
            Enable(IDC_VERIFYCD, false);
            SetCheck(IDC_CDINTEXT, false);
            Enable(IDC_CDINTEXT, false);
            Enable(IDC_TEXTABOVE, true);
            Enable(IDC_TEXTBELOW, false);
            if (IsChecked(IDC_TEXTBELOW)) {
                SetCheck(IDC_TEXTBELOW, false);
                SetCheck(IDC_TEXTABOVE, true);
            }
        } else if (type == kPharmacode || type == kKix) {
            for (int id : {IDC_AUTOCD, IDC_VERIFYCD, IDC_CDINTEXT}) {
                SetCheck(id, false);
                Enable(id, false);
            }
            SetCheck(IDC_TEXTNONE, true);
            for (int id : {IDC_TEXTNONE, IDC_TEXTABOVE, IDC_TEXTBELOW}) Enable(id, false);
        } else if (type == kCode32) {
            SetCheck(IDC_AUTOCD, true);
            SetCheck(IDC_VERIFYCD, false);
            Enable(IDC_AUTOCD, false);
            Enable(IDC_VERIFYCD, false);
            SetCheck(IDC_CDINTEXT, true);
            Enable(IDC_CDINTEXT, false);
            Enable(IDC_TEXTNONE, true);
            SetCheck(IDC_TEXTNONE, true);
            for (int id : {IDC_TEXTABOVE, IDC_TEXTBELOW}) {
                Enable(id, false);
                SetCheck(id, false);
            }
        } else {
            eanStyle();
            Enable(IDC_CDINTEXT, true);
        }
    } else {
        for (int id : {IDC_AUTOCD, IDC_VERIFYCD, IDC_CDINTEXT}) {
            SetCheck(id, false);
            Enable(id, false);
        }
    }
    if (!IsChecked(IDC_GRAPHICS)) {
        SetCheck(IDC_CDINTEXT, IsChecked(IDC_INCLUDECD));
        Enable(IDC_CDINTEXT, false);
    }
    Transfer(tdGetData);
    RebuildPreview();
}

bool BarDialog::MirrorAllowed(bool vertical) const {
    const TPrinterDriver* driver = CachedDriver();
    if (!driver) return true;
    const bool forced = IsChecked(IDC_GRAPHICS);
    return vertical ? driver->CapsB1(xfer_->TypeId, forced) : driver->CapsB0(xfer_->TypeId, forced);
}

void BarDialog::ApplyPrinterRules() {
    const int type = xfer_->TypeId;
    const TPrinterDriver* driver = CachedDriver();
    const bool forced = IsChecked(IDC_GRAPHICS);
    const bool noText = IsChecked(IDC_TEXTNONE);
    Enable(IDC_BEARER, driver ? (noText ? driver->CapsBits45(type, forced) : driver->CapsBits01(type, forced))
                              : IsEanFamily(type));
    const bool custom = !(driver && driver->IsOwnDriver()) && TakesCustomCheckDigit(type);
    if (!custom) {
        SetCheck(IDC_CUSTOMCD, false);
        customName_->SetText("");
    }
    for (int id : {IDC_CUSTOMCD, IDC_SELECT, IDC_CUSTOMNAME}) Enable(id, custom);
    for (auto [id, vertical] : {std::pair{IDC_MIRRORH, false}, std::pair{IDC_MIRRORV, true}}) {
        const bool allowed = noText && MirrorAllowed(vertical);
        if (!allowed) SetCheck(id, false);
        Enable(id, allowed);
    }
    const bool marks = (type == kEan13 || type == kEan8) && (!driver || driver->CapsC6(type, forced));
    if (!marks) SetCheck(IDC_MARKS, false);
    Enable(IDC_MARKS, marks);
    Enable(IDC_GAP, type == kCode39 || type == kCode32 || type == kCode39Ascii);
}

void BarDialog::RunStartHandlers() {
    for (int id : {IDC_CUSTOMCD, IDC_TEXTNONE, IDC_TEXTABOVE, IDC_TEXTBELOW, IDC_TURN0, IDC_TURN180, IDC_TURN270,
                   IDC_TURN90})
        EvCommand(id, platform::BN_CLICKED);
    const uint16_t* sizes[] = {&xfer_->AztecSizeAuto, &xfer_->AztecSizeEcc, &xfer_->AztecSizeCompact,
                               &xfer_->AztecSizeFull, &xfer_->AztecSizeRune};
    for (int i = 0; i < 5; ++i)
        if (*sizes[i]) AztecSizeClicked(IDC_AZTECAUTO + i);
    EvCommand(IDC_HEIGHT, platform::EN_KILLFOCUS);
    EvCommand(IDC_PREVIEWON, platform::BN_CLICKED);
    EvCommand(IDC_XLIST, platform::CBN_SELCHANGE);
}

void BarDialog::ChangeProperty() {
    TMultiPage::ChangeProperty();
    for (const auto& [id, show] : shown_)
        if (!show)
            if (QWidget* control = GetControl(id)) control->hide();
    if (CurrentCategory == PageGeneral && xfer_) {
        const int type = xfer_->TypeId;
        const bool heightEnabled = GetControl(IDC_HEIGHT) && GetControl(IDC_HEIGHT)->isEnabled();
        const bool xEnabled = GetControl(IDC_XLIST) && GetControl(IDC_XLIST)->isEnabled();
        ApplyLayout(type == kPdf417 || type == kDataMatrix ? TLayout::Matrix
                    : type == k2DPharmacode              ? TLayout::MatrixPharmacode
                    : type == kMaxiCode                  ? TLayout::MaxiCode
                    : type == kAztec || type == kQR      ? TLayout::Square
                    : type == kPharmacode                ? TLayout::Pharmacode
                    : IsPostnet(type)                    ? TLayout::Postal
                                                         : TLayout::Linear);
        Enable(IDC_XLIST, type != kMaxiCode && xEnabled);
        if (IsTwoDimensional(type)) {
            Enable(IDC_HEIGHT, false);
        } else if (type == kKix || type == kPharmacode) {
            Enable(IDC_HEIGHT, heightEnabled);
        } else {
            Enable(IDC_HEIGHT, true);
            Enable(IDC_YLIST, false);
        }
    }
    const TPrinterDriver* driver = CachedDriver();
    if (driver && driver->IsOwnDriver())
        for (int id : {IDC_CUSTOMCD, IDC_CUSTOMGROUP, IDC_SELECT, IDC_CUSTOMNAME}) Show(id, false);
}

// ---- Handlers of the common pages ----

void BarDialog::SetupHandlers() {
    OnNotify(IDC_TYPE, platform::CBN_SELCHANGE, [this] { TypeChanged(); });
    OnCommand(IDC_INCLUDECD, [this] { UpdateCheckDigitControls(); });
    OnCommand(IDC_TEXTNONE, [this] { TextNoneClicked(); });
    OnCommand(IDC_TEXTBELOW, [this] { TextPlaceClicked(IDC_TEXTBELOW); });
    OnCommand(IDC_TEXTABOVE, [this] { TextPlaceClicked(IDC_TEXTABOVE); });
    OnCommand(IDC_TURN0, [this] { PositionTurnClicked(IDC_TURN0, 0); });
    OnCommand(IDC_TURN90, [this] { PositionTurnClicked(IDC_TURN90, 1); });
    OnCommand(IDC_TURN180, [this] { PositionTurnClicked(IDC_TURN180, 2); });
    OnCommand(IDC_TURN270, [this] { PositionTurnClicked(IDC_TURN270, 3); });
    OnNotify(IDC_HEIGHT, platform::EN_KILLFOCUS, [this] {
        if (height_->isModified()) Refresh();
    });
    OnNotify(IDC_XLIST, platform::CBN_SELCHANGE, [this] {
        const int index = xList_->GetSelIndex();
        if (index < 0 || static_cast<int>(xList_->GetItemData(index)) == xfer_->ModuleX) return;
        xfer_->ModuleX = static_cast<int>(xList_->GetItemData(index));
        ShowMils();
        Refresh();
    });
    OnNotify(IDC_RATIO, platform::CBN_SELCHANGE, [this] {
        Transfer(tdGetData);
        ShowMils();
        RebuildPreview();
    });
    for (int id : {IDC_CDINTEXT, IDC_QUIET, IDC_BEARER, IDC_MIRRORH, IDC_MIRRORV}) OnCommand(id, [this] { Refresh(); });
    OnCommand(IDC_FONT, [this] { ChooseFont(); });
    OnCommand(IDC_GRAPHICS, [this] {
        UpdateControls(-1);
        ShowMils();
    });
    OnCommand(IDC_AUTOSCALE, [this] {
        xfer_->AutoFontScale = IsChecked(IDC_AUTOSCALE);
        Refresh();
    });
    OnCommand(IDC_PREVIEWON, [this] {
        preview_->SetEnabled(IsChecked(IDC_PREVIEWON));
        preview_->update();
    });
    OnCommand(IDC_SELECT, [this] { SelectAlgorithm(); });
    OnCommand(IDC_CUSTOMCD, [this] { CustomCDClicked(); });
    OnCommand(IDC_MARKS, [this] {
        xfer_->MarksBox = IsChecked(IDC_MARKS);
        RebuildPreview();
    });
    OnNotify(IDC_GAP, platform::CBN_SELCHANGE, [this] {
        int value = LeadingNumber(gapList_->GetText());
        if (value <= 0) value = 1;
        if (value == xfer_->GapValue) return;
        xfer_->GapValue = value;
        Refresh();
    });
    for (int id : {IDC_MASK, IDC_MASKCHAR}) OnNotify(id, platform::EN_KILLFOCUS, [this] { Refresh(); });
}

void BarDialog::Refresh(bool onlyWhenSetUp) {
    if (!onlyWhenSetUp || setUp_) Transfer(tdGetData);
    RebuildPreview();
}

void BarDialog::RebuildPreview() {
    if (!xfer_) return;
    preview_->Rebuild(*xfer_);
    preview_->update();
}

void BarDialog::TypeChanged() {
    const int index = typeList_->GetSelIndex();
    if (index < 0) return;
    const int type = static_cast<int>(typeList_->GetItemData(index) & ~kPrinterResident);
    if (type == xfer_->TypeId) return;
    const int previous = xfer_->TypeId;
    xfer_->TypeId = type;
    xfer_->TypeList.Select(index);
    const TPrinterDriver* driver = CachedDriver();
    const bool resident = driver && driver->PrintsType(type);
    SetCheck(IDC_GRAPHICS, !resident);
    Enable(IDC_GRAPHICS, resident);
    UpdateControls(previous);
    ShowMils();
}

void BarDialog::TextNoneClicked() {
    if (IsChecked(IDC_TEXTNONE)) {
        xfer_->TextPos = 0;
        SetCheck(IDC_AUTOSCALE, true);
        Enable(IDC_AUTOSCALE, false);
        Enable(IDC_FONT, false);
        UpdateCheckDigitControls();
        for (auto [id, vertical] : {std::pair{IDC_MIRRORH, false}, std::pair{IDC_MIRRORV, true}}) {
            const bool allowed = MirrorAllowed(vertical);
            if (!allowed) SetCheck(id, false);
            Enable(id, allowed);
        }
    }
    Refresh(true);
}

void BarDialog::TextPlaceClicked(int id) {
    if (IsChecked(id)) {
        xfer_->TextPos = id == IDC_TEXTBELOW ? 1 : 2;
        const bool graphics = IsChecked(IDC_GRAPHICS);
        if (!graphics) SetCheck(IDC_AUTOSCALE, true);
        Enable(IDC_AUTOSCALE, graphics);
        Enable(IDC_FONT, graphics);
        UpdateCheckDigitControls();
        for (int mirror : {IDC_MIRRORH, IDC_MIRRORV}) {
            SetCheck(mirror, false);
            Enable(mirror, false);
        }
    }
    Refresh(true);
}

void BarDialog::PositionTurnClicked(int id, int orientation) {
    if (IsChecked(id)) xfer_->Orientation = orientation;
    Refresh(true);
}

void BarDialog::CustomCDClicked() {
    Transfer(tdGetData);
    const bool custom = xfer_->CustomCDBox != 0;
    if (!custom) customName_->SetText("");
    Enable(IDC_CUSTOMNAME, custom);
    Enable(IDC_SELECT, custom);
    RebuildPreview();
}

void BarDialog::ChooseFont() {
    // The record's height is in printer units; the chooser shows screen units.
    const int printerDpi = CachedDriver() ? CachedDriver()->GetResolution() : 0;
    const int screenDpi = logicalDpiY();
    LOGFONT start = xfer_->Font;
    if (printerDpi > 0) start.lfHeight = MulDiv(start.lfHeight, screenDpi, printerDpi);
    TFont* font = new TFont(start);
    if (ChooseFontA(this, font, nullptr)) {
        LOGFONT chosen = font->GetObject();
        if (printerDpi > 0) chosen.lfHeight = MulDiv(chosen.lfHeight, printerDpi, screenDpi);
        xfer_->Font = chosen;
    }
    delete font;
    Transfer(tdGetData);
    RebuildPreview();
}

void BarDialog::SelectAlgorithm() {
    TBarServer* server = GetVordBarServer();
    TAlgo* algo = server ? server->GetAlgo() : nullptr;
    if (!algo) return;
    const int position = algo->Manipulate(this, algo->GetID(customName_->GetText().substr(0, kAlgorithmNameRead)));
    std::string name;
    if (position != -1 && algo->GetName(position, name)) customName_->SetText(name);
    Refresh();
}

void BarDialog::OpenLink() {
    if (auto* label = qobject_cast<QLabel*>(GetControl(IDC_LINK)))
        platform::OpenWebLink(platform::UnicodeToAnsi(label->text()));
}

bool BarDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == GetControl(IDC_LINK) && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        OpenLink();
        return true;
    }
    return TMultiPage::eventFilter(watched, event);
}

// ---- Handlers of the detail pages ----

void BarDialog::SetupDetailHandlers() {
    OnNotify(IDC_SECURITY, platform::CBN_SELCHANGE, [this] { ListValueChanged(IDC_SECURITY, xfer_->SecurityLevel); });
    OnNotify(IDC_YLIST, platform::CBN_SELCHANGE, [this] { ListValueChanged(IDC_YLIST, xfer_->ModuleY); });
    for (int id : {IDC_ROWS, IDC_COLUMNS})
        OnNotify(id, platform::EN_KILLFOCUS, [this, id] {
            if (auto* edit = qobject_cast<QLineEdit*>(GetControl(id)); edit && edit->isModified()) Refresh();
        });
    OnNotify(IDC_DMECC, platform::CBN_SELCHANGE, [this] { EccChanged(); });
    OnNotify(IDC_DMFORMAT, platform::CBN_SELCHANGE, [this] {
        xfer_->DmFormat = LeadingNumber(dmFormatList_->GetText());
        RebuildPreview();
    });
    OnNotify(IDC_DMOPTION, platform::CBN_SELCHANGE, [this] {
        xfer_->DmOption = LeadingNumber(dmOptionList_->GetText());
        RebuildPreview();
    });
    OnCommand(IDC_DMFLAG, [this] {
        xfer_->DmFlag = IsChecked(IDC_DMFLAG);
        RebuildPreview();
    });
    OnCommand(IDC_MAXISTRUCTURED, [this] {
        xfer_->MaxiStructured = IsChecked(IDC_MAXISTRUCTURED);
        RebuildPreview();
    });
    for (int id = IDC_QROPTION0; id <= IDC_QROPTION9; ++id) OnCommand(id, [this] { Refresh(true); });
    for (int id = IDC_QRLEVELH; id <= IDC_QRMODEL2; ++id) OnCommand(id, [this] { Refresh(true); });
    for (int id : {IDC_AZTECFLAGA, IDC_AZTECFLAGB}) OnCommand(id, [this] { Refresh(true); });
    for (int id = IDC_AZTECAUTO; id <= IDC_AZTECRUNE; ++id) OnCommand(id, [this, id] { AztecSizeClicked(id); });
    for (int id : {IDC_AZTECECCVALUE, IDC_AZTECCOMPACTVALUE, IDC_AZTECFULLVALUE, IDC_AZTECCOUNT}) {
        OnNotify(id, platform::EN_KILLFOCUS, [this] { Refresh(true); });
        OnNotify(id, TExNumEdit::StepNotification, [this] { Refresh(true); });
    }
    OnNotify(IDC_AZTECID, platform::EN_KILLFOCUS, [this] { Refresh(true); });
    OnNotify(IDC_CBFROWS, platform::CBN_SELCHANGE, [this] { NumberListChanged(IDC_CBFROWS, xfer_->CbfRows, 0); });
    OnNotify(IDC_CBFCOLUMNS, platform::CBN_SELCHANGE,
             [this] { NumberListChanged(IDC_CBFCOLUMNS, xfer_->CbfColumns, 0); });
    OnNotify(IDC_PHARMASIZE, platform::CBN_SELCHANGE, [this] { PharmaSizeChanged(); });
    for (int id = IDC_TOPZONE; id <= IDC_MARKSBOTTOM; ++id) OnCommand(id, [this, id] { PharmaBoxClicked(id); });
    OnCommand(IDC_FRAME, [this] { Refresh(); });
    for (int i = 0; i < 4; ++i) OnCommand(IDC_COLOUR1 + i, [this, i] { ColourClicked(i); });
}

void BarDialog::ListValueChanged(int id, int32_t& field) {
    auto* list = static_cast<TExactComboBox*>(objects_.at(id));
    const int index = list->GetSelIndex();
    if (index < 0 || static_cast<int32_t>(list->GetItemData(index)) == field) return;
    field = static_cast<int32_t>(list->GetItemData(index));
    Refresh();
}

void BarDialog::NumberListChanged(int id, int32_t& field, int emptyValue) {
    auto* list = static_cast<TExactComboBox*>(objects_.at(id));
    const int value = list->GetSelIndex() < 0 ? emptyValue : LeadingNumber(list->GetText());
    if (value == field) return;
    field = value;
    Refresh();
}

void BarDialog::DataMatrixSetup() {
    BarDialogXfer& x = *xfer_;
    if (x.TypeId == k2DPharmacode) {
        const TColor colours[] = {x.Color1, x.Color2, x.Color3, x.Color4};
        for (int i = 0; i < 4; ++i) {
            colours_[i]->Color = colours[i];
            colours_[i]->update();
        }
    }
    int ecc = 0;
    for (int i = 0; i < static_cast<int>(std::size(EccLevels)); ++i)
        if (EccLevels[i].value == (x.TypeId == k2DPharmacode ? kEcc200 : x.DmEcc)) {
            ecc = i;
            break;
        }
    eccList_->SetSelIndex(ecc);
    dmFormatList_->SetSelString(TwoDigits(x.DmFormat));
    dmOptionList_->SetSelString(TwoDigits(x.DmOption));
    EccChanged();
}

void BarDialog::EccChanged() {
    const std::string name = eccList_->GetText();
    xfer_->DmEcc = 0;
    for (const TEccLevel& level : EccLevels)
        if (name == level.name) xfer_->DmEcc = level.value;
    const bool options = xfer_->DmEcc != kEcc200;
    for (int id : {IDC_DMFORMAT, IDC_DMOPTION, IDC_DMFLAG}) Enable(id, options);
    RebuildPreview();
}

void BarDialog::AztecSizeClicked(int id) {
    Enable(IDC_AZTECECCVALUE, id == IDC_AZTECECC);
    Enable(IDC_AZTECCOMPACTVALUE, id == IDC_AZTECCOMPACT);
    Enable(IDC_AZTECFULLVALUE, id == IDC_AZTECFULL);
    Refresh(true);
}

void BarDialog::PharmaSizeChanged() {
    const int index = pharmaSizeList_->GetSelIndex();
    const int value = std::max(1, static_cast<int>(pharmaSizeList_->GetItemData(index)));
    if (value == xfer_->PharmaSize) return;
    xfer_->PharmaSize = value;
    const TPharmaPreset preset = PharmaPreset(value, PrinterDpi() / 25.4);
    xfer_->ModuleX = xfer_->ModuleY = preset.moduleX;
    xfer_->ModuleHeight = DialogLength(preset.height);
    height_->Transfer(&xfer_->ModuleHeight, tdSetData);
    SelectModuleChoice(xfer_->ModuleX, false);
    SelectModuleChoice(xfer_->ModuleY, true);
    ShowMils();
    Refresh();
}

void BarDialog::PharmaBoxClicked(int id) {
    // A reserved zone, a colour field and the marks of the same edge exclude each other.
    static const std::map<int, std::vector<int>> cleared = {
        {IDC_TOPZONE, {IDC_MARKSTOP, IDC_FIELDTOPLEFT, IDC_FIELDTOPRIGHT}},
        {IDC_BOTTOMZONE, {IDC_MARKSBOTTOM, IDC_FIELDBOTTOMLEFT, IDC_FIELDBOTTOMRIGHT}},
        {IDC_FIELDTOPLEFT, {IDC_MARKSTOP, IDC_TOPZONE}},
        {IDC_FIELDTOPRIGHT, {IDC_MARKSTOP, IDC_TOPZONE}},
        {IDC_FIELDBOTTOMLEFT, {IDC_MARKSBOTTOM, IDC_BOTTOMZONE}},
        {IDC_FIELDBOTTOMRIGHT, {IDC_MARKSBOTTOM, IDC_BOTTOMZONE}},
        {IDC_MARKSTOP, {IDC_FIELDTOPLEFT, IDC_FIELDTOPRIGHT, IDC_TOPZONE}},
        {IDC_MARKSBOTTOM, {IDC_FIELDBOTTOMLEFT, IDC_FIELDBOTTOMRIGHT, IDC_BOTTOMZONE}},
    };
    if (IsChecked(id))
        if (auto it = cleared.find(id); it != cleared.end())
            for (int other : it->second) SetCheck(other, false);
    Refresh();
}

void BarDialog::ColourClicked(int index) {
    TColor* fields[] = {&xfer_->Color1, &xfer_->Color2, &xfer_->Color3, &xfer_->Color4};
    *fields[index] = ChooseColour(this, *xfer_, *fields[index]);
    colours_[index]->Color = *fields[index];
    colours_[index]->update();
    Refresh();
}
