/*
 * Carries a label between its stock file and memory by way of one global block. Open reads the
 * whole file into a block and lets the label read its body stream from it; Commit lets the label
 * write into a block and then puts those bytes into the file. BlockStream owns the block and
 * BlockBinding attaches it to the stream for one scope, so the binding must end before the block
 * does. A TXOwl from the label is shown and gives false, while a file that cannot be read or
 * written throws to the caller.
 */
#include "documents/TStockDocument.h"

#include <optional>

#include "services/messages.h"
#include "controls/TIO.h"
#include "documents/vordDocManager.h"
#include "documents/write_access.h"
#include "label/TLabel.h"
#include "platform/TXOwl.h"
#include "platform/global_memory.h"
#include "platform/paths.h"

namespace {

constexpr int PrinterErrorNoDefault = 4104;

// A global block for the body stream: the stock's one stream serves every sub-stream,
// whose parts then follow one another inline.
class BlockStream {
public:
    explicit BlockStream(size_t size) : block_(GlobalAlloc(GHND, size)) {}
    ~BlockStream() {
        if (block_) GlobalFree(block_);
    }
    BlockStream(const BlockStream&) = delete;
    BlockStream& operator=(const BlockStream&) = delete;

    // By reference, because the stream is given the handle's address: if it puts another handle
    // there, that one is read back and freed.
    HGLOBAL& Handle() { return block_; }

private:
    HGLOBAL block_;
};

// Detaches the blocks from the label's body stream whatever happens.
class BlockBinding {
public:
    BlockBinding(TIO& io, HGLOBAL* block, bool output) : io_(io), output_(output) {
        if (output_)
            io_.SetOutputBlock(block);
        else
            io_.SetInputBlock(block);
        io_.Open();
    }
    ~BlockBinding() {
        // The stream is closed and stripped while the block is still attached; only then is the
        // pointer to it withdrawn.
        io_.Close();
        if (output_) {
            io_.Strip();
            io_.SetOutputBlock(nullptr);
        } else {
            io_.SetInputBlock(nullptr);
        }
    }
    BlockBinding(const BlockBinding&) = delete;
    BlockBinding& operator=(const BlockBinding&) = delete;

private:
    TIO& io_;
    bool output_;
};

}  // namespace

TStockDocument::TStockDocument() : data_(true) {}

void TStockDocument::SetDocPath(const std::string& path) {
    TDocument::SetDocPath(path);
    if (TLabel* label = GetLabel()) label->SetDocumentPath(path);
}

bool TStockDocument::InitDoc() {
    TLabel* label = GetLabel();
    // Only a document without a path is refused for want of a default printer; an existing stock
    // still opens.
    if (GetDocPath().empty() && label && label->Printer.GetError() == PrinterErrorNoDefault) {
        ShowMessageById(nullptr, MessageNoPrinter);
        return false;
    }
    const bool requested = GetDocManager() && GetDocManager()->IsReadOnlyRequested();
    SetOpenMode(requested || (!GetDocPath().empty() && IsWriteProtected(GetDocPath())) ? ModeRead : ModeReadWrite);
    return true;
}

bool TStockDocument::Open(int /*mode*/, const std::string& path) {
    if (!path.empty()) SetDocPath(path);
    TLabel* label = GetLabel();
    if (!label) return false;
    // A FIFO or a device in the stock's place is refused, never waited on.
    std::string reason;
    // The path comes from the document, so an empty `path` argument reads the one set earlier.
    const std::optional<std::string> file = platform::ReadFileBytes(platform::NativePath(GetDocPath()), &reason);
    if (!file) throw TXOwl(MessageStockFile, "cannot read " + GetDocPath() + ": " + reason);
    const std::string& bytes = *file;

    BlockStream block(bytes.size());
    if (!block.Handle()) throw TXOwl(MessageStockFile, "no memory for " + GetDocPath());
    if (void* data = GlobalLock(block.Handle())) {
        std::copy(bytes.begin(), bytes.end(), static_cast<char*>(data));
        GlobalUnlock(block.Handle());
    }
    label->SetTextFormat(false);
    bool read = false;
    try {
        BlockBinding binding(label->GetBodyStream(), &block.Handle(), false);
        read = label->Read();
    } catch (const TXOwl& error) {
        ShowMessageById(nullptr, error.TextId());
        return false;
    }
    // A label whose printer was replaced while reading differs from its file, so it counts as
    // changed at once.
    SetDirty(read && label->PrinterReplaced);
    return read;
}

bool TStockDocument::Commit(bool /*force*/) {
    TLabel* label = GetLabel();
    if (!label) return false;
    if (!CheckSavePath()) {
        SetDirty(true);
        return false;
    }
    BlockStream block(0);
    label->SetTextFormat(false);
    bool written = false;
    try {
        BlockBinding binding(label->GetBodyStream(), &block.Handle(), true);
        written = label->Write();
    } catch (const TXOwl& error) {
        ShowMessageById(nullptr, error.TextId());
    }
    if (!written) {
        SetDirty(true);
        return false;
    }
    // The binding ended with the try block, so the stream is closed and the block's size can serve
    // as the file's length.
    std::string bytes(GlobalSize(block.Handle()), '\0');
    if (void* data = GlobalLock(block.Handle())) {
        std::copy_n(static_cast<const char*>(data), bytes.size(), bytes.data());
        GlobalUnlock(block.Handle());
    }
    std::error_code reason;
    // The file is first touched here, with the label complete in memory: a failed Write returns
    // earlier and leaves the old stock as it was.
    if (!platform::WriteFileAtomically(platform::NativePath(GetDocPath()), bytes, &reason)) {
        SetDirty(true);
        throw TXOwl(MessageStockFile, GetDocPath() + ": " + reason.message());
    }
    WrittenUnder();
    // The document is marked unchanged before the others are notified, so they find it in its
    // saved state.
    SetDirty(false);
    NotifyCommitted();
    return true;
}

bool TStockDocument::Revert(bool clear) { return TDocument::Revert(clear); }
