#pragma once
// Where the label wizard finds stock files: the stock document template's description,
// file filter and folder, which belong to the shell's registration; the shell sets it.
#include <string>

class TStockFiles {
public:
    virtual ~TStockFiles() = default;

    virtual std::string GetDescription() const = 0;
    // Patterns separated by ";", e.g. "*.stk".
    virtual std::string GetFilter() const = 0;
    virtual std::string GetDirectory() const = 0;
    virtual void SetDirectory(const std::string& folder) = 0;
};
