#pragma once
// The plain windows of template controls, made by class name and style, and what
// dialogs and page managers ask of any control: its text and its dialog code.
#include <QAbstractItemView>
#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

class QWidget;
struct TDialogItemTemplate;

namespace platform {

// A widget of the class ("Button" by its BS_ kind: push button, check box, radio
// button, group box; "Edit", "Static", "Listbox", "Scrollbar", "Combobox",
// "SysTreeView32"), child of `parent`; null for a class this does not make.
QWidget* CreateControlWindow(std::string_view className, uint32_t style, QWidget* parent);
// The selection a list box of that LBS_ style allows.
QAbstractItemView::SelectionMode ListBoxSelectionMode(uint32_t style);
// The class of a template control: its name, or the predefined class of its ordinal.
std::string_view ControlClassName(const TDialogItemTemplate& item);
// The title a template gives its control: "#<n>" for an ordinal, else its text.
QString TemplateTitle(const TDialogItemTemplate& item);

// The text of a control as SetWindowText sets it: a button's caption, a label's text,
// a group box's title, an edit's text; other controls have none.
void SetControlText(QWidget* control, const QString& text);
QString GetControlText(const QWidget* control);
// What the control asks of the dialog's keyboard handling (DLGC_ values).
unsigned GetDlgCode(const QWidget* control);

// Radio buttons of one group (from a WS_GROUP control to the next) exclude each
// other; labels name the next control as the one their mnemonic focuses.
void LinkControls(const std::vector<QWidget*>& controls);

}  // namespace platform
