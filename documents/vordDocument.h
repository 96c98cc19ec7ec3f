#pragma once
// The document of a label and its storage. A label file (*.lbl) is a compound file:
// the label body in "Contents" and eight version streams (sub-streams 1, 2, 4, 5, 6,
// 7, 9 and 10 of the label's body stream), the preview in "VORD Preview", the list
// of embedded parts in "OcDocument" and one storage per part. A label template
// (*.lbt) is the profile text form of the same body.
//
// Saving never leaves a file half written: a compound file is committed through a
// temporary file renamed over the old one, and the text form is written beside the
// old file and renamed over it. A save that fails keeps the document modified.
//
// The view side (title, the child window, the views told to commit) belongs to the
// document's views.
#include <memory>
#include <string>

#include "documents/TCommonDocData.h"
#include "label/TOcPart.h"

namespace platform {
class TCompoundFile;
}

class vordDocument {
public:
    // Open modes of a label file: transacted for reading and writing, or for reading.
    static constexpr unsigned ModeReadWrite = 0x1003;
    static constexpr unsigned ModeRead = 0x1001;
    // The message of a label file without its body stream, and the failure of a save
    // whose streams cannot be made.
    static constexpr int MessageNoBody = 10001;

    // `textForm`: made by the label template's text-form template (*.lbt).
    explicit vordDocument(bool textForm = false);
    ~vordDocument();
    vordDocument(const vordDocument&) = delete;
    vordDocument& operator=(const vordDocument&) = delete;

    TCommonDocData& GetDocData() { return data_; }
    TLabel* GetLabel() const { return data_.GetLabel(); }
    TOcPartList& GetParts() { return parts_; }
    platform::TCompoundFile* GetCompoundFile() const { return file_.get(); }

    // The file; the label learns it too (pictures are looked for beside it).
    void SetDocPath(const std::string& path);
    const std::string& GetDocPath() const { return path_; }
    bool IsTextForm() const { return textForm_; }
    // Save As into the text form (or back) decides every later read and write.
    void SetTextForm(bool textForm) { textForm_ = textForm; }
    // The document manager's read-only request (open dialog, write-access test).
    void SetReadOnlyRequest(bool readOnly) { readOnlyRequest_ = readOnly; }
    unsigned GetOpenMode() const { return openMode_; }
    bool IsDirty() const { return dirty_; }
    void SetDirty(bool dirty) { dirty_ = dirty; }

    // Prepares a new or just named document: chooses the open mode and, for a label
    // file, opens it (or, with no path, makes an empty one in memory). False when the
    // compound file cannot be opened.
    bool InitDoc();
    // 0x1001 when the read-only request or the file's own write protection holds,
    // else 0x1003.
    unsigned DetectOpenMode() const;
    // Reads the label; false when it was not read (its message shown). `path` null:
    // the document's path.
    bool Open(int mode, const char* path);
    // Writes the label into the document's path; false when it was not written
    // (its message shown). Under a new path (Save As) the parts go along into the
    // new file, and the old file stays as it was.
    bool Commit(bool force);
    // Drops the changes since the last commit (the text form only forgets them).
    bool Revert(bool clear);

private:
    bool OpenTextForm();
    bool OpenCompound();
    bool ReadPartList();
    bool CommitTextForm();
    bool CommitCompound();
    bool WritePartList(platform::TCompoundFile& file, bool copyParts);

    TCommonDocData data_;
    TOcPartList parts_;
    std::unique_ptr<platform::TCompoundFile> file_;
    std::string path_;
    bool textForm_;
    bool readOnlyRequest_ = false;
    bool dirty_ = false;
    unsigned openMode_ = ModeReadWrite;
    uint16_t nextPartId_ = 0;
};

// The write-access test: false when the file is write-protected or the user may not
// write it. A missing file counts as writable.
bool IsFileWritable(const std::string& path);
