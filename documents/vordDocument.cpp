#include "documents/vordDocument.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "services/TVordError.h"
#include "services/messages.h"
#include "controls/TIO.h"
#include "controls/message_ids.h"
#include "documents/TDocTemplate.h"
#include "documents/vordDocManager.h"
#include "documents/write_access.h"
#include "label/TInPlaceEditor.h"
#include "label/TLabel.h"
#include "platform/TCompoundFile.h"
#include "platform/TStorage.h"
#include "platform/TStorageStream.h"
#include "platform/TXOwl.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace fs = std::filesystem;
using platform::StgResult;

namespace {

constexpr int PrinterErrorNoDefault = 4104;
constexpr int MessageNoTextForm = 1168;
constexpr int MessageReadOnly = 1263;
constexpr size_t MaxPartName = 32;
constexpr char PartListStream[] = "OcDocument";
constexpr char PreviewStream[] = "VORD Preview";

// The body streams of a label file and the sub-streams they feed; 3 and 8 have none.
struct BodyStream {
    const char* name;
    int subStream;
};
constexpr BodyStream BodyStreams[] = {
    {"Contents", 0}, {"V30 Data", 1},   {"V2R3 Data", 2}, {"V2R4 Data", 4}, {"V2R5 Data", 5},
    {"V21R2 Data", 6}, {"V21R6 Data", 7}, {"V26 Data", 9}, {"V3 Data", 10},
};
constexpr size_t BodyStreamCount = std::size(BodyStreams);

// The streams of a label file bound to the label's body stream for one read or
// write, and unbound whatever happens.
class StreamBinding {
public:
    StreamBinding(TIO& io, bool output) : io_(io), output_(output) {}
    ~StreamBinding() {
        for (const BodyStream& body : BodyStreams) {
            if (output_)
                io_.SetStreams(static_cast<std::ostream*>(nullptr), body.subStream);
            else
                io_.SetStreams(static_cast<std::istream*>(nullptr), body.subStream);
        }
    }
    StreamBinding(const StreamBinding&) = delete;
    StreamBinding& operator=(const StreamBinding&) = delete;

    void Bind(size_t index, std::shared_ptr<platform::TStorageStream> stream) {
        streams_[index] = std::move(stream);
        views_[index] = streams_[index]->OpenIOStream();
        if (output_)
            io_.SetStreams(static_cast<std::ostream*>(views_[index].get()), BodyStreams[index].subStream);
        else
            io_.SetStreams(static_cast<std::istream*>(views_[index].get()), BodyStreams[index].subStream);
    }
    // The writes reached their streams.
    bool Flushed() {
        for (auto& view : views_)
            if (view && !view->flush()) return false;
        return true;
    }

private:
    TIO& io_;
    bool output_;
    std::shared_ptr<platform::TStorageStream> streams_[BodyStreamCount];
    std::unique_ptr<std::iostream> views_[BodyStreamCount];
};

uint32_t ReadLE(const std::string& bytes, size_t at, int width) {
    uint32_t value = 0;
    for (int i = 0; i < width; ++i) value |= uint32_t(uint8_t(bytes[at + size_t(i)])) << (8 * i);
    return value;
}

void PutLE(std::string& out, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(char(uint8_t(value >> (8 * i))));
}

std::string TemporaryBeside(const std::string& path) { return path + ".tmp" + std::to_string(::getpid()); }

// The bytes of a file just written; false with the system's reason when it cannot be read.
bool ReadWrittenFile(const std::string& path, std::string& bytes, std::error_code& reason) {
    std::ifstream in(path, std::ios::binary);
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.is_open() && !in.bad()) return true;
    reason = std::error_code(errno ? errno : EIO, std::generic_category());
    return false;
}

}  // namespace

vordDocument::vordDocument(bool textForm) : data_(false), textForm_(textForm) {}

vordDocument::~vordDocument() = default;

void vordDocument::SetDocPath(const std::string& path) {
    TDocument::SetDocPath(path);
    if (TLabel* label = GetLabel()) label->SetDocumentPath(path);
}

int vordDocument::DetectOpenMode() const {
    const bool requested = GetDocManager() && GetDocManager()->IsReadOnlyRequested();
    return requested || (!GetDocPath().empty() && IsWriteProtected(GetDocPath())) ? ModeRead : ModeReadWrite;
}

bool vordDocument::InitDoc() {
    TLabel* label = GetLabel();
    if (GetDocPath().empty() && label && label->Printer.GetError() == PrinterErrorNoDefault)
        label->Printer.ClearError();
    SetOpenMode(DetectOpenMode());
    // Both forms refuse what is no file before reading it: a FIFO nobody writes, or a
    // device, would keep the read waiting for good.
    if (!GetDocPath().empty() && !platform::NotAFileReason(platform::NativePath(GetDocPath())).empty()) return false;
    if (GetTemplate() && GetTemplate()->GetId() == vordDocManager::TextLabelTemplateId) textForm_ = true;
    if (textForm_) {
        file_.reset();
        return true;
    }
    if (GetDocPath().empty()) {
        file_ = platform::TCompoundFile::CreateInMemory();
        return true;
    }
    const auto mode = GetOpenMode() == ModeRead ? platform::StgMode::Read : platform::StgMode::ReadWrite;
    return platform::TCompoundFile::Open(GetDocPath(), mode, file_) == StgResult::Ok;
}

bool vordDocument::Open(int /*mode*/, const std::string& path) {
    SetDirty(false);
    if (!path.empty()) SetDocPath(path);
    TLabel* label = GetLabel();
    if (!label) return false;
    const bool read = textForm_ ? OpenTextForm() : OpenCompound();
    if (!read) return false;
    if (!textForm_) label->SyncOleParts(parts_, 0);
    if (label->PrinterReplaced) SetDirty(true);
    return true;
}

bool vordDocument::OpenTextForm() {
    TLabel& label = *GetLabel();
    label.SetTextFormat(true);
    try {
        return label.Read();
    } catch (const TXOwl& error) {
        ReportReadFailure(error);
        return false;
    }
}

bool vordDocument::OpenCompound() {
    TLabel& label = *GetLabel();
    label.SetTextFormat(false);
    if (!file_ || !ReadPartList()) return false;
    std::shared_ptr<platform::TStorage> root = file_->Root();
    StreamBinding binding(label.GetBodyStream(), false);
    for (size_t i = 0; i < BodyStreamCount; ++i) {
        std::shared_ptr<platform::TStorageStream> stream;
        if (root->OpenStream(BodyStreams[i].name, stream) == StgResult::Ok) {
            binding.Bind(i, std::move(stream));
        } else if (i == 0) {
            ShowMessageById(nullptr, MessageNoBody);
            return false;
        }
    }
    try {
        return label.Read();
    } catch (const TXOwl& error) {
        ReportReadFailure(error);
        return false;
    }
}

// The list of parts: the next part id, the count, then each part's name, which also
// names its storage. A name longer than 32 bytes or a short list fails the read.
bool vordDocument::ReadPartList() {
    std::shared_ptr<platform::TStorage> root = file_->Root();
    std::shared_ptr<platform::TStorageStream> stream;
    if (root->OpenStream(PartListStream, stream) != StgResult::Ok) return true;
    std::string bytes;
    if (stream->ReadAll(bytes) != StgResult::Ok || bytes.size() < 6) return false;
    nextPartId_ = uint16_t(ReadLE(bytes, 0, 2));
    const uint32_t count = ReadLE(bytes, 2, 4);
    while (parts_.size()) parts_.Remove(parts_[0]);
    size_t at = 6;
    for (uint32_t i = 0; i < count; ++i) {
        if (bytes.size() - at < 2) return false;
        const size_t length = ReadLE(bytes, at, 2);
        at += 2;
        if (length > MaxPartName || bytes.size() - at < length) return false;
        std::string name = bytes.substr(at, length);
        at += length;
        std::shared_ptr<platform::TStorage> storage;
        if (root->OpenStorage(name, storage) == StgResult::Ok)
            parts_.Add(TOcPart::FromStorage(name, storage));
        else
            parts_.Add(std::make_unique<TOcPart>(name, TRect()));
    }
    return true;
}

bool vordDocument::Commit(bool /*force*/) {
    TLabel* label = GetLabel();
    if (!label) return false;
    const bool written = CheckSavePath() && (textForm_ ? CommitTextForm() : CommitCompound());
    // A failed save leaves the document modified, so that closing asks again; so does a
    // save during an edit in place, whose Esc still takes back what the file now holds.
    // The views then show the mark as it is.
    const TInPlaceEditor* editor = label->GetInPlaceEditor();
    SetDirty(!written || (editor && editor->GetMode() == 0));
    if (written) {
        WrittenUnder();
        NotifyCommitted();
        // The design is now the file's: a job on the open label names what a read of the
        // file names. A copy written elsewhere (File > Send) leaves it.
        if (!IsWritingCopy() && label->AreDesignedOverlapsKept()) label->KeepDesignedOverlaps();
    }
    return written;
}

bool vordDocument::CommitTextForm() {
    TLabel& label = *GetLabel();
    // The text form has no place for embedded objects or pictures kept only inside.
    if (!label.CanSaveAsText()) {
        ShowMessageById(nullptr, MessageNoTextForm);
        return false;
    }
    label.SetTextFormat(true);
    // The text is written into a new file beside the old one, so that no key of the old
    // file survives, then replaces the old file whole.
    const std::string target = platform::NativePath(GetDocPath());
    const std::string temporary = TemporaryBeside(target);
    std::error_code ec;
    fs::remove(temporary, ec);
    // Made empty at once: each key written finds the file by its name instead of looking
    // for it through the folder.
    std::ofstream(temporary, std::ios::binary | std::ios::trunc).close();
    label.SetDocumentPath(temporary);
    bool written = false;
    try {
        written = label.Write();
    } catch (const TXOwl& error) {
        ReportWriteFailure(error.TextId(), error.Detail());
    }
    label.SetDocumentPath(GetDocPath());
    if (written) {
        std::string bytes;
        std::error_code reason;
        written = ReadWrittenFile(temporary, bytes, reason) && platform::WriteFileAtomically(target, bytes, &reason);
        if (!written) ReportWriteFailure(TextWriteFailed, reason.message());
    }
    fs::remove(temporary, ec);
    return written;
}

bool vordDocument::CommitCompound() {
    TLabel& label = *GetLabel();
    label.SetTextFormat(false);
    // Under a new name the label goes into a new file; the old one stays as it was.
    const bool saveAs = !file_ || (!GetDocPath().empty() && !platform::SameFile(file_->Path(), GetDocPath()));
    std::unique_ptr<platform::TCompoundFile> created;
    platform::TCompoundFile* file = file_.get();
    if (saveAs) {
        std::error_code reason;
        if (platform::TCompoundFile::Create(GetDocPath(), created, &reason) != StgResult::Ok) {
            ReportWriteFailure(TextWriteFailed, reason.message());
            return false;
        }
        file = created.get();
    } else if (file->Mode() != platform::StgMode::ReadWrite) {
        ShowMessageById(nullptr, MessageReadOnly);
        return false;
    }
    std::shared_ptr<platform::TStorage> root = file->Root();

    bool written = WritePartList(*file, saveAs);
    if (written) {
        std::shared_ptr<platform::TStorageStream> streams[BodyStreamCount];
        for (size_t i = 0; i < BodyStreamCount; ++i) {
            if (root->CreateStream(BodyStreams[i].name, platform::StgCreate::Replace, streams[i]) != StgResult::Ok) {
                file->Revert();
                throw TXOwl(MessageNoBody, std::string("cannot create the stream ") + BodyStreams[i].name);
            }
        }
        StreamBinding binding(label.GetBodyStream(), true);
        for (size_t i = 0; i < BodyStreamCount; ++i) binding.Bind(i, streams[i]);
        try {
            written = label.Write() && binding.Flushed();
        } catch (const TXOwl& error) {
            ReportWriteFailure(error.TextId(), error.Detail());
            written = false;
        }
    }
    if (written) {
        std::shared_ptr<platform::TStorageStream> preview;
        if (root->CreateStream(PreviewStream, platform::StgCreate::Replace, preview) == StgResult::Ok) {
            std::unique_ptr<std::iostream> view = preview->OpenIOStream();
            TIO io(nullptr, view.get());
            try {
                label.WritePreview(io);
            } catch (const TXOwl& error) {
                ReportWriteFailure(error.TextId(), error.Detail());
                written = false;
            }
        }
    }
    if (written) {
        const StgResult committed = file->Commit();
        written = committed == StgResult::Ok;
        if (!written)
            ReportWriteFailure(TextWriteFailed, file->CommitError() ? file->CommitError().message()
                                                                      : platform::StgResultText(committed));
    }
    if (!written) {
        file->Revert();
        return false;
    }
    // A copy handed elsewhere leaves the document's parts in its own file.
    if (saveAs && !IsWritingCopy()) {
        // The parts now live in the new file.
        file_ = std::move(created);
        std::vector<std::string> names;
        for (size_t i = 0; i < parts_.size(); ++i) names.push_back(parts_[i]->GetName());
        while (parts_.size()) parts_.Remove(parts_[0]);
        std::shared_ptr<platform::TStorage> newRoot = file_->Root();
        for (const std::string& name : names) {
            std::shared_ptr<platform::TStorage> storage;
            if (newRoot->OpenStorage(name, storage) == StgResult::Ok)
                parts_.Add(TOcPart::FromStorage(name, storage));
            else
                parts_.Add(std::make_unique<TOcPart>(name, TRect()));
        }
        label.SyncOleParts(parts_, 0);
    }
    return true;
}

void vordDocument::ReportReadFailure(const TXOwl& error) const {
    if (!error.Detail().empty()) ErrorStack().PushPath(GetDocPath(), error.Detail());
    ShowMessageById(nullptr, error.TextId());
}

void vordDocument::ReportWriteFailure(int messageId, const std::string& reason) const {
    ErrorStack().PushPath(GetDocPath(), reason);
    ShowMessageById(nullptr, messageId);
}

// Writes the part list; under a new name the parts' storages are copied along. A part
// that no object shows and no undo step may bring back leaves the list, and the file.
bool vordDocument::WritePartList(platform::TCompoundFile& file, bool copyParts) {
    std::shared_ptr<platform::TStorage> root = file.Root();
    const TLabel* label = GetLabel();
    for (size_t i = parts_.size(); i-- > 0;) {
        TOcPart* part = parts_[i];
        if (label && label->HoldsPart(part->GetName())) continue;
        if (!copyParts) (void)root->DestroyElement(part->GetName());
        parts_.Remove(part);
    }
    std::string bytes;
    PutLE(bytes, nextPartId_, 2);
    PutLE(bytes, uint32_t(parts_.size()), 4);
    for (size_t i = 0; i < parts_.size(); ++i) {
        const TOcPart* part = parts_[i];
        const std::string name = part->GetName().substr(0, MaxPartName);
        PutLE(bytes, uint32_t(name.size()), 2);
        bytes += name;
        if (copyParts && file_ && part->GetStorage() &&
            file_->Root()->CopyElementTo(part->GetName(), *root, part->GetName()) != StgResult::Ok)
            return false;
    }
    std::shared_ptr<platform::TStorageStream> stream;
    return root->CreateStream(PartListStream, platform::StgCreate::Replace, stream) == StgResult::Ok &&
           stream->SetBytes(std::move(bytes)) == StgResult::Ok;
}

bool vordDocument::Revert(bool /*clear*/) {
    if (!textForm_ && file_ && file_->Revert() != StgResult::Ok) return false;
    SetDirty(false);
    return true;
}
