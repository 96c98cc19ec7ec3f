#pragma once
// What the open and save dialogs of the document manager exchange with it: the
// dialog's flags, folder, file name, default extension and file type, the open
// dialog's read-only and preview boxes, and the templates whose file types it offers,
// so that a chosen file type maps to its template.
#include <cstdint>
#include <string>
#include <vector>

class TDocTemplate;

struct TVordOpenSaveData {
    uint32_t Flags = 0;
    std::string InitialDir;
    // In: the name filled in; out: the chosen file.
    std::string FileName;
    std::string DefaultExt;
    // In: the file type shown first (1-based; 0 for the first); out: the chosen one, 1-based.
    int FilterIndex = 0;
    bool ReadOnly = false;
    bool Preview = false;
    // 0, or the dialog's failure.
    int Error = 0;
    std::vector<TDocTemplate*> Templates;

    // The 0-based template of a file type index as FilterIndex holds it.
    size_t TemplatePosition(int filterIndex) const;
};
