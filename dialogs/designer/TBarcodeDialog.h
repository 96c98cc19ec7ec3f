#pragma once
// The property dialog of a barcode: its general page (the definition edited in the
// engine's own dialog, fixed contents, name, not printed) and the variable source
// pages. UCC/EAN-128 and SSCC barcodes take their value from the EAN/UCC-128 wizard
// instead: OK builds the label's EAN/UCC-128 function, its prompted inputs and the text
// under the symbol. Every contents is proved encodable before the object changes.
#include "dialogs/designer/TVarSourcePages.h"

#include "barcode/TBarcodeData.h"
#include "platform/geometry.h"

#include <map>
#include <memory>

class TBarcode;
class TCheckBox;
class TEan128Operator;
class TEanWizData;
class TEdit;
class TFormat;
class TPromptVar;
class TText;
class TVordEdit;

class TBarcodeDialog : public TVarSourcePages {
    Q_OBJECT

public:
    static constexpr int ContentsId = 115, SymbologyId = 112, DefinitionId = 110, NameId = 7360, NotPrintedId = 7366;
    static constexpr int ContentsLimit = 4096, NameLimit = 255;
    static constexpr int CaptionText = 1206, GeneralBitmap = 1527;
    static constexpr int RefusedVariableMessage = 1049, NotEncodableMessage = 1150, CharactersRemovedMessage = 1151;
    // The symbologies whose value the EAN/UCC-128 wizard composes.
    static constexpr int Ean128Type = 26, SsccType = 29;

    TBarcodeDialog(TWindow* parent, TLabel& label, TBarcode& barcode, bool withVariable, bool openDefinition,
                   const TDialogPages& pages, const TModule* bitmapModule, const TModule* module);
    ~TBarcodeDialog() override;

    // Opened for the definition: the engine's dialog first; its OK closes this dialog as
    // Finish would, without showing the pages, and its Cancel ends it cancelled.
    int Execute() override;
    void SetupWindow() override;
    bool CanClose() override;
    tagWIZTOP_CONTROL GetV3Controls(int page) override;
    void ChangeProperty() override;
    bool HasNextPage() override;
    bool CanFinish() override;
    void NextClicked() override;

    // Edits the working definition in the engine's dialog; its answer (0 done).
    int EditDefinition();
    // Runs the EAN/UCC-128 wizard on the dialog's wizard data; its answer.
    int RunEanWizard();

    bool IsEanMode() const { return eanMode_; }
    TEanWizData& GetEanData() const { return *eanData_; }
    const TBarcodeData& GetWorkingDefinition() const { return working_; }
    // The text under the symbol that shows the human-readable output, or null.
    TText* GetHumanText() const { return humanText_; }

protected:
    std::string GetContents() const override;
    TVordEdit* GetContentsEdit() const override;
    bool IsTextDialog() const override { return false; }
    bool CheckStartValue() override;
    void ApplyOwnSource() override;
    bool KeepsOwnSource() const override;

private:
    static bool IsEanType(int typeId) { return typeId == Ean128Type || typeId == SsccType; }
    // Encodes `text` with the working definition; false for a refusal or an unbound engine.
    // A `placeholder` is a variable's designer text, which stands for a value not known yet.
    bool Encodes(const std::string& text, bool placeholder = false);
    void LoadEanFunction();
    // The contents edit shows the text of the function the symbol kept.
    void ShowEanText();
    // The data length, the lengths and formats of the pages, after a new definition.
    void RefreshDefinition();
    void SetContentsValidator();
    void UpdateContentsEdit();
    // The final contents encoded and the new variable accepted, on working copies; the
    // first refusal shown. Nothing of the label changes.
    bool ProveFinalContents();
    // The coded text the EAN/UCC-128 function would give for the wizard data.
    std::string ComposeEanContents() const;
    // An input the function no longer reads: once the dialog has applied, it goes unless
    // something else refers to it.
    void Retire(TVar* var);
    // The wizard data differs from the function it was loaded from.
    bool EanDataChanged() const;
    // The changes of an entry's variable since it was loaded, written into `input` when
    // given; their number.
    static int TakeEntryChanges(TVar* input, const TPromptVar& entry, const TPromptVar& loaded);
    // The input of that id as the wizard data was loaded from it, or null.
    const TPromptVar* LoadedInput(int id) const;
    void MakeEanFunction();
    // The function takes the wizard data: separators, parts, inputs (those that stay keep
    // their names and ids), the outputs' lengths and values, the contents and the text
    // under the symbol.
    void ComposeEanFunction(TEan128Operator& function);
    void PlaceHumanText(TVar* human, const std::string& text);
    // Writes the object's defaults, with rotation 0, to DB.DOB and the defaults block.
    void WriteDefaults();

    TBarcode& barcode_;
    TBarcodeData working_;
    TFormat* format_ = nullptr;
    std::unique_ptr<TEanWizData> eanData_;
    bool openDefinition_;
    bool eanMode_ = false;
    bool wasEan_ = false;  // the type when the dialog opened
    TEan128Operator* eanFunction_ = nullptr;
    TText* humanText_ = nullptr;
    TRect humanRect_;
    std::vector<TVar*> retired_;
    // The function's inputs as the wizard data was loaded from them, by id.
    std::map<int, std::unique_ptr<TPromptVar>> loadedInputs_;
    TVordEdit* contents_;
    TEdit* symbology_;
    TEdit* name_;
    TCheckBox* notPrinted_;
};
