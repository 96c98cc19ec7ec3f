#pragma once
// The framework's static text object; its transfer moves the text.
#include "TControl.h"
#include "TWindow.h"

#include <QLabel>

#include <string>

class TStatic : public QLabel, public TControl {
    Q_OBJECT

public:
    // `textLimit` characters move in a transfer (a buffer of textLimit + 1 bytes).
    TStatic(TWindow* parent, int id, unsigned textLimit = 0);
    TStatic(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h, unsigned textLimit = 0);

    std::string GetText() const;
    void SetText(const std::string& text);
    unsigned Transfer(void* buffer, TTransferDirection direction) override;

private:
    unsigned textLimit_;
};
