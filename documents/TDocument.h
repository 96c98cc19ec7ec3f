#pragma once
// A document of the designer's document/view scheme: a file (or an untitled new
// document) with its path, title, modified flag and open mode, the template that made
// it and the views that show it. The document manager creates documents through their
// templates and deletes them when they close; a view attaches itself to its document
// and detaches when its window goes, and a document left without views closes.
//
// The label and stock documents derive from it and give the file operations
// (InitDoc, Open, Commit, Revert) their meaning.
#include <string>
#include <vector>

class TCommonDocData;
class TDocTemplate;
class TView;
class vordDocManager;

class TDocument {
public:
    // Open modes.
    static constexpr int ofRead = 0x0001, ofWrite = 0x0002, ofReadWrite = 0x0003, ofNoCreate = 0x0010,
                         ofTransacted = 0x1000, ofTemporary = 0x8000;

    TDocument();
    virtual ~TDocument();
    TDocument(const TDocument&) = delete;
    TDocument& operator=(const TDocument&) = delete;

    // Prepares a new or just named document; false when its file cannot be opened.
    virtual bool InitDoc() { return true; }
    // Reads the document from its file; true when it was read.
    virtual bool Open(int mode, const std::string& path = {});
    // Writes the document to its path. When the path changed since the file was opened
    // (Save As), the new file is written beside its final name and takes that name only
    // when complete, so that a failure leaves any old file there as it was.
    virtual bool Commit(bool force);
    // Drops the changes since the last commit.
    virtual bool Revert(bool clear);
    // Sets the path and the title from it.
    virtual void SetDocPath(const std::string& path);
    // Releases the document's file.
    virtual bool Close() { return true; }
    // The label that a label or stock document holds; null for other documents.
    virtual TCommonDocData* GetDocData() { return nullptr; }
    // A label document reads and writes the text form from now on; others ignore it.
    virtual void SetTextForm(bool) {}
    // Whether the document may close now: a modified document is offered for saving
    // (the manager's FlushDoc). A view that is asked first asks its document in turn.
    virtual bool CanClose();

    const std::string& GetDocPath() const { return Path; }
    // The file name of the path (UTF-8, as paths are), or the caption of an untitled document.
    const std::string& GetTitle() const { return Title; }
    void SetTitle(const std::string& title) { Title = title; }
    virtual bool IsDirty() const { return Dirty; }
    virtual void SetDirty(bool dirty) { Dirty = dirty; }
    int GetOpenMode() const { return OpenMode; }
    // The mode the document's file at its present path is open in.
    void SetOpenMode(int mode) {
        OpenMode = mode;
        ModePath = Path;
    }
    // Open for writing: not read-only.
    bool IsWritable() const { return (OpenMode & ofWrite) != 0; }
    // Read-only, and still under the name it was opened with: it may only be saved
    // under another name.
    bool IsReadOnlyName() const;
    TDocTemplate* GetTemplate() const { return Template; }
    void SetTemplate(TDocTemplate* tpl) { Template = tpl; }
    // Kept inside another program's document: saved without asking.
    bool IsEmbedded() const { return Embedded; }
    void SetEmbedded(bool embedded) { Embedded = embedded; }
    vordDocManager* GetDocManager() const { return Manager; }

    // The views, the first one made first.
    const std::vector<TView*>& GetViews() const { return Views; }
    TView* GetFirstView() const { return Views.empty() ? nullptr : Views.front(); }
    // Tells every view that the document was committed.
    void NotifyCommitted();
    // Writes the document to `path` as a copy to hand elsewhere (a mailed label). The
    // document keeps its path, title, modified state and what it may write, and its
    // views are not told: they still show the document under its own name.
    bool CommitCopy(const std::string& path);

protected:
    // The untitled text of the title (text 32503, with the manager's running number in
    // MDI mode); the label and stock documents' titles without a path.
    std::string UntitledTitle() const;
    // Before a commit writes the file: a read-only document under its own name is
    // refused with message 1263, and a path where no file can be made (its folder
    // missing or no folder, a folder in its place) with 10004 and the system's reason
    // naming the path. False after the message; the file stays as it is.
    bool CheckSavePath() const;
    // After a commit under another name: the document is open for writing there.
    void WrittenUnder();
    // Within CommitCopy: the file written is a copy, and the document stays bound to its own.
    bool IsWritingCopy() const { return WritingCopy; }

private:
    friend class TView;
    friend class vordDocManager;

    void AttachView(TView& view);
    // Detaches the view; a document left without views is closed by its manager.
    void DetachView(TView& view);

    std::string Path;
    std::string ModePath;
    std::string Title;
    bool Dirty = false;
    int OpenMode = 0;
    bool Embedded = false;
    bool WritingCopy = false;
    int UntitledIndex = 0;
    TDocTemplate* Template = nullptr;
    vordDocManager* Manager = nullptr;
    std::vector<TView*> Views;
};
