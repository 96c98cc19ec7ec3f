#pragma once
// The dialogs that editing a label runs: the property wizards of texts, barcodes and
// boxes, the label set-up wizard and the picture chooser. They sit above the label
// model; the designer registers its dialogs at start. Unregistered, every dialog
// answers Cancel and changes nothing.
#include <cstdint>
#include <span>
#include <string>

#include "controls/widgets/page_records.h"

class TBarcode;
class TLabel;
class TRectangle;
class TText;

// The pages a dialog shows with the ids that go with them.
struct TDialogPages {
    std::span<const tagCATEGORYDEF> Pages;
    std::span<const int32_t> PageIds;  // per page a pair of ids and a 0
    std::span<const int32_t> Ids;
};

// What the picture chooser starts with and gives back.
struct TPictureChoice {
    int ResourceId = 1000;
    std::string Filter;      // "text|pattern|..." pairs
    std::string Folder;      // the folder it opens in
    bool Preview = false;    // its preview option; the user may change it
    std::string FileName;    // the chosen file on OK
};

class TLabelDialogs {
public:
    static constexpr int IdOk = 1, IdCancel = 2;

    virtual ~TLabelDialogs() = default;

    // Each answers IdOk after changing the object as the user asked, else IdCancel.
    // `withVariable` opens the wizards on the variable pages of a new object.
    virtual int EditText(TLabel& label, TText& text, const TDialogPages& pages, bool withVariable);
    virtual int EditBarcode(TLabel& label, TBarcode& barcode, const TDialogPages& pages, bool withVariable,
                            unsigned char option);
    virtual int EditBox(TLabel& label, TRectangle& box, const TDialogPages& pages);
    // The label set-up wizard over both page sets; `captionId` 0 keeps its own caption.
    virtual int SetupLabel(TLabel& label, const TDialogPages& expert, const TDialogPages& plain, int pageCount,
                           bool firstSetup, int captionId);
    // The picture file chooser: true with choice.FileName set on OK.
    virtual bool ChoosePicture(TLabel& label, TPictureChoice& choice);
};

// The program's dialogs; the Cancel-answering set until some are registered.
void SetLabelDialogs(TLabelDialogs* dialogs);
TLabelDialogs& LabelDialogs();
