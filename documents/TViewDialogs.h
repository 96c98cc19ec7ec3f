#pragma once
// The dialogs the label view's commands open, which live above the view: the zoom
// dialog, the align dialog and the choice among the forms of the clipboard that
// paste special offers. The shell registers the designer's; without them the zoom
// and align commands end as if cancelled.
#include <optional>
#include <vector>

class QWidget;

class TViewDialogs {
public:
    // The zoom dialog's results besides OK (1) and Cancel (2): 100 percent, fit the
    // label, the page, the objects.
    static constexpr int ZoomOk = 1, ZoomCancel = 2, Zoom100 = 102, ZoomLabel = 103, ZoomPage = 104,
                         ZoomObjects = 105;
    struct TZoomAnswer {
        int Result = ZoomCancel;
        int Percent = 100;  // the entered percent, read on OK
    };
    // The forms paste special offers, as the picture insertion names them.
    enum TPasteForm { FormLabel = 0, FormBitmap = 1, FormMetaFile = 2 };

    virtual ~TViewDialogs() = default;
    // On the label's percent; the zoom-to-objects choice only when the label has objects.
    virtual TZoomAnswer RunZoomDialog(QWidget* parent, int percent, bool objectsExist);
    // The align flags (TLabel::AlignSelection) on OK, nothing when cancelled.
    virtual std::optional<int> RunAlignDialog(QWidget* parent, int flags);
    // One of `forms`, or nothing when cancelled.
    virtual std::optional<TPasteForm> ChoosePasteForm(QWidget* parent, const std::vector<TPasteForm>& forms);
};

void SetViewDialogs(TViewDialogs* dialogs);
TViewDialogs& ViewDialogs();
