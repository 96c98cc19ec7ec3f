#pragma once
// The framework's dialog: a window made from a template of its resource module,
// whose control objects (made in the constructor for template ids, or with places of
// their own) take part in one close check and one data transfer, in the order they
// were made. Controls tell the dialog what happened as (control id, notification
// code), and one table of handlers answers them, the most derived class's entries
// first. Enter gives the default command, Escape and the close box IDCANCEL, F1 a
// help request.
//
// With nobody at the screen a modal Execute returns IDCANCEL at once with a trace
// line, unless a test has set a driver: the driver gets the live dialog and works it.
#include "TControl.h"
#include "TResId.h"
#include "TWindow.h"
#include "transfer.h"

#include <QDialog>
#include <QPointer>
#include <QSize>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TModule;
struct TDialogItemTemplate;

// A help request (WM_HELP) and what it was made on.
inline constexpr int HELPINFO_WINDOW = 1, HELPINFO_MENUITEM = 2;
struct HELPINFO {
    int iContextType;
    int iCtrlId;
    QWidget* hItemHandle;
};

class TDialog : public QDialog {
    Q_OBJECT

public:
    // `module` null: the module of the nearest parent that carries one.
    TDialog(TWindow* parent, TResId resId, const TModule* module = nullptr);
    ~TDialog() override;

    const TResId& GetResId() const { return resId_; }
    const TModule* GetModule() const;
    void SetModule(const TModule* module);

    // Makes the window from its template and sets it up. A missing template or a
    // control that cannot be made raises TXOwl(10001) naming it; the window is not made.
    void Create();
    bool IsCreated() const { return created_; }
    // Runs the dialog modally; the result its Destroy was given.
    virtual int Execute();
    bool IsModal() const { return modal_; }

    // Sets the window up (SetupWindow); true lets the focus go to the first tab stop.
    virtual bool EvInitDialog();
    // Checks that every control object made for a template id got its window, then
    // fills the controls from their fields.
    virtual void SetupWindow();
    // Every control object's close check, in the order they were made; the first refusal ends it.
    virtual bool CanClose();
    // After the close check: the fields from the controls, then Destroy.
    virtual void CloseWindow(int result);
    // Ends the dialog with that result, without any check.
    void Destroy(int result);
    void TransferData(TTransferDirection direction);

    // A command or a control's notification: the first handler of the table for them.
    void EvCommand(int id, unsigned code);
    // Sends the notification to the dialog that holds the control.
    static void SendNotification(QWidget* control, unsigned code);
    // F1: the framework does nothing with it.
    virtual void EvHelp(const HELPINFO& info);

    // Called by each control object as it is made.
    void AddControl(TControl* control);
    // The field a control object's transfer moves its value to and from.
    void Bind(TControl* control, void* field);
    // The window of control `id`; null when it has none.
    QWidget* GetControl(int id) const;
    // The control objects, in the order they were made.
    std::vector<TControl*> Controls() const;

    // The window of one template control at `rect` (pixels in the dialog) with these
    // styles: the control object made for its id, else a plain window of its class.
    // Null when the class is one no window is made for.
    QWidget* MakeControl(const TDialogItemTemplate& item, const QRect& rect, uint32_t style, uint32_t exStyle);
    // Pixels of the dialog's own font per dialog unit (average character width, height).
    QSize BaseUnits() const;

    // Gives a control the focus; a hidden one holds it until it is shown, as a window does.
    static void FocusControl(QWidget* control);
    // The control that has the focus (or holds it while hidden); null when none.
    QWidget* GetFocusControl() const;

    // The command Enter gives: the template's default push button, else IDOK.
    int GetDefaultId() const { return defaultId_; }

    using TestDriver = std::function<void(TDialog& dialog)>;
    static void SetTestDriver(TestDriver driver);

protected:
    using CodeHandler = std::function<void(unsigned code)>;
    // BN_CLICKED of control `id` (a command).
    void OnCommand(int id, std::function<void()> handler);
    void OnCommandRange(int firstId, int lastId, std::function<void()> handler);
    void OnNotify(int id, unsigned code, std::function<void()> handler);
    // Any code of `id`; the handler gets the code.
    void OnAnyCode(int id, CodeHandler handler);
    // The handler the table holds for the command; null when none.
    const CodeHandler* Find(int id, unsigned code) const;

    virtual void CmOk();
    virtual void CmCancel();
    // Runs the made window, with someone at the screen, until it ends: modally. A dialog
    // that leaves other windows some of their input runs it in a loop of its own.
    virtual int RunShown();

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        int firstId;
        int lastId;
        std::optional<unsigned> code;
        CodeHandler handler;
    };
    struct Binding {
        QPointer<QWidget> widget;
        TControl* control;
        void* field;
        bool placed;
    };

    Binding* FindBinding(const TControl* control);
    void ConnectNotifications(QWidget* control);
    void PlaceOwnControls();

    TResId resId_;
    const TModule* module_;
    std::vector<Entry> table_;
    std::vector<Binding> controls_;
    QPointer<QWidget> pendingFocus_;
    int defaultId_;
    bool created_ = false;
    bool modal_ = false;
    bool destroyed_ = false;
};
