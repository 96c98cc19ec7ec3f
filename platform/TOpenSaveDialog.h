#pragma once
// The framework's file dialog over its data record, as a non-native Qt file dialog
// run through ExecModal. The record gives the filter, the start folder and the
// proposed name; an accepted dialog leaves the chosen path in it.
#include "TWindow.h"

#include <QFileDialog>

#include <cstdint>
#include <string>

inline constexpr uint32_t OFN_HIDEREADONLY = 0x4, OFN_NOCHANGEDIR = 0x8, OFN_PATHMUSTEXIST = 0x800,
                          OFN_FILEMUSTEXIST = 0x1000, OFN_EXPLORER = 0x80000;

class TOpenSaveDialog : public QFileDialog {
    Q_OBJECT

public:
    struct TData {
        uint32_t Flags = 0;
        // The common dialog's error code; 0 for a plain cancel.
        uint32_t Error = 0;
        std::string FileName;
        // Pairs of a description and its patterns, each ended by '|': "Labels|*.lbl|".
        std::string Filter;
        int FilterIndex = 0;
        std::string InitialDir;
        std::string DefExt;
    };

    TOpenSaveDialog(TWindow* parent, TData& data, const std::string& title);

    TData& GetData() { return data_; }
    // IDOK with the chosen path and filter in the record, or IDCANCEL.
    virtual int Execute();
    // Applies the record's filter, folder and name to the dialog.
    void Init();

protected:
    TData& data_;
};

// The Qt name filters of a record's filter ("All files|*.*|" gives "All files (*)").
QStringList NameFilters(const std::string& filter);
// The row of the dialog's chosen filter (from 0), and its choice by row: two filters of
// the record may read the same, so their texts do not tell them apart.
int SelectedFilterRow(const QFileDialog& dialog);
void SelectFilterRow(QFileDialog& dialog, int row);
// The detail view's sizes and dates as wide as they are, the names taking the rest: the
// framework's widths cut them short.
void FitFileColumns(QFileDialog& dialog);
