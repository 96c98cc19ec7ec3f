#pragma once
// A label as the designer keeps it: stored as a label file (or, with `textForm`, a
// text template) through the label document, and opened again as a document, bound
// to its printer as its view binds it when it frames the label.
#include "documents/TCommonDocData.h"
#include "documents/vordDocument.h"
#include "label/TLabel.h"
#include "platform/TCompoundFile.h"
#include "platform/TStorage.h"
#include "platform/TStorageStream.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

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

// Every stream of a compound file's root, by name.
inline std::map<std::string, std::string> StoredStreams(const std::string& path) {
    std::unique_ptr<platform::TCompoundFile> file;
    EXPECT_EQ(platform::TCompoundFile::Open(path, platform::StgMode::Read, file), platform::StgResult::Ok) << path;
    std::map<std::string, std::string> streams;
    if (!file) return streams;
    std::vector<platform::StgElement> elements;
    file->Root()->EnumElements(elements);
    for (const platform::StgElement& element : elements) {
        std::shared_ptr<platform::TStorageStream> stream;
        if (element.Kind == platform::StgKind::Stream &&
            file->Root()->OpenStream(element.Name, stream) == platform::StgResult::Ok)
            stream->ReadAll(streams[element.Name]);
    }
    return streams;
}
