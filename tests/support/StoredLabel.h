#pragma once
// A label as the designer keeps it: stored as a label file (or, with `textForm`, a
// text template) through the label document, and opened again as a document, bound
// to its printer as its view binds it when it frames the label.
#include "documents/TCommonDocData.h"
#include "documents/vordDocument.h"
#include "label/TLabel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline bool StoreLabel(std::unique_ptr<TLabel> label, const std::string& path, bool textForm = false) {
    TCommonDocData::HandOver(label.release(), false);
    vordDocument document(textForm);
    if (!document.InitDoc()) return false;
    document.SetDocPath(path);
    return document.Commit(true);
}

inline std::unique_ptr<vordDocument> OpenStoredLabel(const std::string& path, bool textForm = false) {
    TCommonDocData::HandOver(new TLabel(false), false);
    auto document = std::make_unique<vordDocument>(textForm);
    document->SetDocPath(path);
    EXPECT_TRUE(document->InitDoc()) << path;
    EXPECT_TRUE(document->Open(0)) << path;
    document->GetLabel()->ApplyPrinter(true, false);
    return document;
}

inline std::unique_ptr<vordDocument> StoreAndOpen(std::unique_ptr<TLabel> label, const std::string& path,
                                                  bool textForm = false) {
    EXPECT_TRUE(StoreLabel(std::move(label), path, textForm)) << path;
    return OpenStoredLabel(path, textForm);
}
