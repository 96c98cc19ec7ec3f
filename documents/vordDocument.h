#pragma once
// The document of a label and its storage. A label file (*.lbl) is a compound file:
// the label body in "Contents" and eight version streams (sub-streams 1, 2, 4, 5, 6,
// 7, 9 and 10 of the label's body stream), the preview in "VORD Preview", the list
// of embedded parts in "OcDocument" and one storage per part. A label template
// (*.lbt) is the profile text form of the same body.
//
// Saving never leaves a file half written: a compound file is committed through a
// temporary file renamed over the old one, and the text form is written beside the
// old file and then replaces it whole. A save that fails says so, with the file's path
// and the reason (10004 for a file the system would not write), and keeps the document
// modified.
//
// The view side (title, the child window, the views told to commit) belongs to the
// document's views.
#include <memory>
#include <string>

#include "documents/TCommonDocData.h"
#include "documents/TDocument.h"
#include "label/TOcPart.h"

class TXOwl;

namespace platform {
class TCompoundFile;
}

class vordDocument : public TDocument {
public:
    // Open modes of a label file: transacted for reading and writing, or for reading.
    static constexpr int ModeReadWrite = ofTransacted | ofReadWrite;
    static constexpr int ModeRead = ofTransacted | ofRead;
    // The message of a label file without its body stream, and the failure of a save
    // whose streams cannot be made.
    static constexpr int MessageNoBody = 10001;

    // `textForm`: made for the text form (*.lbt) whatever its template.
    explicit vordDocument(bool textForm = false);
    ~vordDocument() override;

    TCommonDocData* GetDocData() override { return &data_; }
    TLabel* GetLabel() const { return data_.GetLabel(); }
    TOcPartList& GetParts() { return parts_; }
    platform::TCompoundFile* GetCompoundFile() const { return file_.get(); }

    // The path and title; the label learns the path too (pictures are looked for
    // beside it).
    void SetDocPath(const std::string& path) override;
    // The text form: set for the text-form template ("vord.Document.2") or by Save
    // As into it, it decides every later read and write.
    bool IsTextForm() const { return textForm_; }
    void SetTextForm(bool textForm) override { textForm_ = textForm; }

    // Prepares a new or just named document: chooses the open mode and, for a label
    // file, opens it (or, with no path, makes an empty one in memory). False when the
    // compound file cannot be opened.
    bool InitDoc() override;
    // 0x1001 when the manager's read-only request or the file's own write protection
    // holds, else 0x1003.
    int DetectOpenMode() const;
    // Reads the label; false when it was not read (its message shown).
    bool Open(int mode, const std::string& path = {}) override;
    // Writes the label into the document's path; false when it was not written
    // (its message shown), and the document stays modified. Under a new path (Save
    // As) the parts go along into the new file, and the old file stays as it was. A
    // document open read-only is written only under another name (1263), and both
    // forms refuse a path where no file can be made with the system's reason.
    bool Commit(bool force) override;
    // Drops the changes since the last commit (the text form only forgets them).
    bool Revert(bool clear) override;

private:
    bool OpenTextForm();
    bool OpenCompound();
    bool ReadPartList();
    bool CommitTextForm();
    bool CommitCompound();
    bool WritePartList(platform::TCompoundFile& file, bool copyParts);
    // A failed read's message, naming the file and what the reader found.
    void ReportReadFailure(const TXOwl& error) const;
    // A failed save's message `messageId`, naming the file and what went wrong.
    void ReportWriteFailure(int messageId, const std::string& reason) const;

    TCommonDocData data_;
    TOcPartList parts_;
    std::unique_ptr<platform::TCompoundFile> file_;
    bool textForm_;
    uint16_t nextPartId_ = 0;
};
