#pragma once
// The open dialog of labels and stocks: a file dialog extended by the caller's
// dialog template with a preview: the check box 101 turns it on and off, the statics
// 102, 103 and 105 show three texts and the frame 104 a picture. As the selection
// moves, a subclass reads the texts and the picture from the selected file; a folder
// or no selection clears them.
#include "platform/TDib.h"
#include "platform/TFileOpenDialog.h"
#include "platform/TResId.h"

#include <QPointer>

#include <array>
#include <memory>
#include <string>

class TDialog;
class TModule;

class TPreviewOpenDialog : public TFileOpenDialog {
    Q_OBJECT

public:
    enum { IDC_PREVIEW = 101, IDC_TEXT1 = 102, IDC_TEXT2 = 103, IDC_PICTURE = 104, IDC_TEXT3 = 105 };

    // `templateId`: the extension template of `module`; `previewOn`: the box's first state.
    TPreviewOpenDialog(TWindow* parent, TData& data, const TResId& templateId, const char* title, TModule* module,
                       int previewOn);
    ~TPreviewOpenDialog() override;

    // IDOK with the chosen path in the record, or IDCANCEL.
    int DoExecute();
    int Execute() override { return DoExecute(); }

    // Sets the box and reads the selection again (on) or clears the preview (off).
    void SetPreview(int on);
    // Reads the preview of `path` and shows it; a folder or no path clears it.
    void SetControls(const QString& path);
    void ResetControls();
    // The state of the box, kept after the dialog has closed.
    int GetPreview() const { return PreviewOn; }

    // Fills PreviewText and PreviewPicture from the file at `path`.
    virtual void ReadPreviewInfo(const char* path) = 0;
    // A help request of the dialog: answered as handled, nothing shown.
    virtual int DisplayHelp();

    // Draws the picture in the frame's area (pixels of the frame).
    void DrawPicture(QPainter& painter, const QRect& area) const;

protected:
    std::array<std::string, 3> PreviewText;
    std::unique_ptr<TDib> PreviewPicture;
    int PreviewOn;

private:
    void SelectionChanged(const QString& path);
    void PreviewClicked();
    void ShowTexts();

    QPointer<TDialog> pane_;
    QString selection_;
};
