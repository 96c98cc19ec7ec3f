#pragma once
// The engine's property dialog of one barcode: the symbology, the sizes the cached
// printer offers, check digit, human-readable text, mirroring and the settings of
// each 2D symbology on tabbed pages, with a live preview. It edits the transfer
// record the symbology object filled; the pages and controls a symbology does not use
// are hidden or greyed, and a change of symbology applies the new type's defaults.
#include "controls/TDeviceScale.h"
#include "controls/widgets/TMultiPage.h"

#include "platform/transfer.h"

#include <QCursor>
#include <QFont>

#include <initializer_list>
#include <map>

class TCheckBox;
class TControl;
class TEdit;
class TExNumEdit;
class TExactComboBox;
class TFocusColorButton;
class TNumEdit;
class TPreviewBc;
class TPrinterDriver;
class TRadioButton;
class TStatic;
struct BarDialogXfer;

class BarDialog : public TMultiPage {
    Q_OBJECT

public:
    // Dialog units of the module height.
    static constexpr int UnitCm = 0, UnitInch = 1, UnitDots = 2, UnitMm = 3;

    // Control ids of the common pages.
    static constexpr int
        IDC_LINK = 101, IDC_TURN90 = 102, IDC_TURN180 = 103, IDC_TURN270 = 104, IDC_HEIGHT = 105,
        IDC_XLIST = 106, IDC_RATIO = 107, IDC_TURN0 = 108, IDC_INCLUDECD = 109, IDC_AUTOCD = 110,
        IDC_VERIFYCD = 111, IDC_SELECT = 112, IDC_TEXTNONE = 113, IDC_TEXTBELOW = 114, IDC_TEXTABOVE = 115,
        IDC_CDINTEXT = 116, IDC_FONT = 117, IDC_GRAPHICS = 118, IDC_QUIET = 119, IDC_BEARER = 120,
        IDC_MIRRORH = 123, IDC_MIRRORV = 124, IDC_TYPE = 125, IDC_AUTOSCALE = 126, IDC_PREVIEW = 127,
        IDC_PREVIEWON = 128, IDC_MILS = 130, IDC_UNIT = 131, IDC_YLABEL = 143, IDC_YLIST = 144,
        IDC_CUSTOMCD = 145, IDC_CUSTOMNAME = 146, IDC_CUSTOMGROUP = 152, IDC_MARKS = 153, IDC_GAP = 154,
        IDC_PHARMALABEL = 198, IDC_RATIOLABEL = 199, IDC_HEIGHTLABEL = 300, IDC_MASK = 301, IDC_MASKCHAR = 302;
    // Control ids of the symbology detail pages.
    static constexpr int
        IDC_ROWS = 137, IDC_COLUMNS = 138, IDC_SECURITY = 140, IDC_TRUNCATED = 141, IDC_DMFORMAT = 147,
        IDC_DMECC = 148, IDC_DMOPTION = 149, IDC_DMFLAG = 150, IDC_MAXISTRUCTURED = 151, IDC_QROPTION0 = 155,
        IDC_QROPTION9 = 164, IDC_QRLEVELH = 170, IDC_QRLEVELL = 173, IDC_QRMODEL1 = 175, IDC_QRMODEL2 = 176,
        IDC_AZTECAUTO = 180, IDC_AZTECECC = 181, IDC_AZTECCOMPACT = 182, IDC_AZTECFULL = 183, IDC_AZTECRUNE = 184,
        IDC_AZTECECCVALUE = 185, IDC_AZTECCOMPACTVALUE = 186, IDC_AZTECFULLVALUE = 187, IDC_AZTECFLAGA = 190,
        IDC_AZTECFLAGB = 191, IDC_AZTECCOUNT = 192, IDC_AZTECID = 193, IDC_CBFCOLUMNS = 195, IDC_CBFROWS = 196,
        IDC_PHARMASIZE = 197, IDC_TOPZONE = 200, IDC_BOTTOMZONE = 201, IDC_FIELDTOPLEFT = 202,
        IDC_FIELDTOPRIGHT = 203, IDC_FIELDBOTTOMLEFT = 204, IDC_FIELDBOTTOMRIGHT = 205, IDC_MARKSLEFT = 206,
        IDC_MARKSTOP = 207, IDC_MARKSRIGHT = 208, IDC_MARKSBOTTOM = 209, IDC_COLOUR1 = 210, IDC_COLOUR4 = 213,
        IDC_FRAME = 215;

    // `pages` is the opening's own copy of the page table; the dialog rewrites it.
    BarDialog(TWindow* parent, tagCATEGORYDEF* pages, int pageCount, int tabRows, int dialogUnit,
              const TDeviceScale* device, TResId templateId, const TModule* module);
    ~BarDialog() override;

    // The record the controls move to and from; the caller owns it.
    void SetTransferBuffer(BarDialogXfer& xfer);
    void SetResolution(int x, int y);

    void SetupWindow() override;
    bool CanClose() override;
    void ChangeProperty() override;

    // The controls' values to or from the record; in the get direction the values
    // derived from them follow. Nothing once the closing check has passed.
    void Transfer(TTransferDirection direction);
    // Pages, lists, defaults (when `previousType` is another type) and the enabling
    // rules for the record's type.
    void UpdateControls(int previousType);
    void UpdateCheckDigitControls();
    void SelectRatioIndex(int ratioIndex);
    void ShowMils();
    // The entry of the X (or Y) list nearest to `value`, the greater on a tie; the
    // value that was stored.
    int SelectModuleChoice(int value, bool yList);
    // The base element width in mils.
    int MilsValue() const;

    const BarDialogXfer& GetRecord() const { return *xfer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class TLayout { Linear, Postal, Pharmacode, Matrix, MatrixPharmacode, MaxiCode, Square };

    void CreateControls();
    void SetupHandlers();
    void SetupDetailHandlers();
    void FillDataMatrixLists();
    void DeriveFields();
    int OrientationResolution() const;
    int PrinterDpi() const;
    double DialogLength(int thousandthsCm) const;

    // Shows or hides a control as its page allows; the choice is kept for page changes.
    void Show(int id, bool show);
    void Enable(int id, bool enable);
    void SetCheck(int id, bool check);
    bool IsChecked(int id) const;
    void ApplyLayout(TLayout layout);
    void ShowPages(std::initializer_list<int> pages, std::initializer_list<int> disabled = {});

    void ApplyTypeDefaults(int previousType);
    void ApplySymbologyRules();
    void ApplyPrinterRules();
    void RunStartHandlers();
    bool MirrorAllowed(bool vertical) const;

    void Refresh(bool onlyWhenSetUp = false);
    void RebuildPreview();
    void TypeChanged();
    void TextNoneClicked();
    void TextPlaceClicked(int id);
    void CustomCDClicked();
    void ChooseFont();
    void SelectAlgorithm();
    void OpenLink();
    void DataMatrixSetup();
    void EccChanged();
    void AztecSizeClicked(int id);
    void PharmaSizeChanged();
    void PharmaBoxClicked(int id);
    void ColourClicked(int index);
    void ListValueChanged(int id, int32_t& field);
    void NumberListChanged(int id, int32_t& field, int emptyValue);
    void PositionTurnClicked(int id, int orientation);

    BarDialogXfer* xfer_ = nullptr;
    tagCATEGORYDEF* pages_;
    int dialogUnit_;
    int resolutionX_ = 0, resolutionY_ = 0;
    bool transferActive_ = true;
    bool setUp_ = false;
    QFont linkFont_;
    QCursor handCursor_;
    std::map<int, bool> shown_;
    std::map<int, TControl*> objects_;

    TExactComboBox* typeList_;
    TNumEdit* height_;
    TExactComboBox* xList_;
    TExactComboBox* ratioList_;
    TExactComboBox* yList_;
    TExactComboBox* securityList_;
    TExactComboBox* gapList_;
    TEdit* customName_;
    TExactComboBox* eccList_;
    TExactComboBox* dmFormatList_;
    TExactComboBox* dmOptionList_;
    TExactComboBox* cbfRowsList_;
    TExactComboBox* cbfColumnsList_;
    TExactComboBox* pharmaSizeList_;
    TFocusColorButton* colours_[4];
    TPreviewBc* preview_;
};
