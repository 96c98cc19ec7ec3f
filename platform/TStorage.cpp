#include "TStorage.h"

#include "TCompoundFile.h"
#include "TCompoundReader.h"
#include "TCompoundWriter.h"
#include "TStorageStream.h"
#include "codepage.h"

#include <algorithm>
#include <utility>

namespace platform {

TStorage::TStorage(TCompoundFile* file, TStorage* parent, QString name)
    : file_(file), parent_(parent), name_(std::move(name)) {}

TStorage::~TStorage() = default;

template <class T>
std::shared_ptr<T> TStorage::Take(std::vector<std::shared_ptr<T>>& list, const QString& name) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return StgNamesEqual(e->name_, name); });
    if (it == list.end()) return nullptr;
    std::shared_ptr<T> found = std::move(*it);
    list.erase(it);
    return found;
}

std::string TStorage::Name() const { return UnicodeToAnsi(name_); }

StgResult TStorage::CheckWrite() const {
    if (!IsValid()) return StgResult::Reverted;
    return file_->Writable() ? StgResult::Ok : StgResult::AccessDenied;
}

std::shared_ptr<TStorage> TStorage::FindStorage(const QString& name) const {
    for (const auto& s : storages_) {
        if (StgNamesEqual(s->name_, name)) return s;
    }
    return nullptr;
}

std::shared_ptr<TStorageStream> TStorage::FindStream(const QString& name) const {
    for (const auto& s : streams_) {
        if (StgNamesEqual(s->name_, name)) return s;
    }
    return nullptr;
}

bool TStorage::Contains(const TStorage& other) const {
    for (const TStorage* s = &other; s; s = s->parent_) {
        if (s == this) return true;
    }
    return false;
}

void TStorage::Remove(const QString& name) {
    if (auto s = Take(storages_, name)) s->Detach();
    if (auto s = Take(streams_, name)) s->Detach();
}

void TStorage::Insert(std::shared_ptr<TStorage> storage) {
    Remove(storage->name_);
    storages_.push_back(std::move(storage));
}

void TStorage::Insert(std::shared_ptr<TStorageStream> stream) {
    Remove(stream->name_);
    streams_.push_back(std::move(stream));
}

StgResult TStorage::OpenStream(std::string_view name, std::shared_ptr<TStorageStream>& stream) {
    if (!IsValid()) return StgResult::Reverted;
    auto found = FindStream(AnsiToUnicode(name));
    if (!found) return StgResult::NotFound;
    stream = std::move(found);
    return StgResult::Ok;
}

StgResult TStorage::OpenStorage(std::string_view name, std::shared_ptr<TStorage>& storage) {
    if (!IsValid()) return StgResult::Reverted;
    auto found = FindStorage(AnsiToUnicode(name));
    if (!found) return StgResult::NotFound;
    storage = std::move(found);
    return StgResult::Ok;
}

StgResult TStorage::CreateStream(std::string_view name, StgCreate how, std::shared_ptr<TStorageStream>& stream) {
    if (StgResult r = CheckWrite(); r != StgResult::Ok) return r;
    if (StgResult r = StgCheckName(name); r != StgResult::Ok) return r;
    QString key = AnsiToUnicode(name);
    if (how == StgCreate::FailIfExists && (FindStream(key) || FindStorage(key))) return StgResult::AlreadyExists;
    std::shared_ptr<TStorageStream> created(new TStorageStream(file_, key));
    created->data_ = std::string();
    Insert(created);
    file_->SetModified();
    stream = std::move(created);
    return StgResult::Ok;
}

StgResult TStorage::CreateStorage(std::string_view name, StgCreate how, std::shared_ptr<TStorage>& storage) {
    if (StgResult r = CheckWrite(); r != StgResult::Ok) return r;
    if (StgResult r = StgCheckName(name); r != StgResult::Ok) return r;
    QString key = AnsiToUnicode(name);
    if (how == StgCreate::FailIfExists && (FindStream(key) || FindStorage(key))) return StgResult::AlreadyExists;
    std::shared_ptr<TStorage> created(new TStorage(file_, this, key));
    Insert(created);
    file_->SetModified();
    storage = std::move(created);
    return StgResult::Ok;
}

StgResult TStorage::EnumElements(std::vector<StgElement>& elements) const {
    if (!IsValid()) return StgResult::Reverted;
    std::vector<std::pair<QString, StgElement>> all;
    for (const auto& s : storages_) all.push_back({s->name_, {s->Name(), StgKind::Storage, 0}});
    for (const auto& s : streams_) {
        uint64_t size = 0;
        s->GetSize(size);
        all.push_back({s->name_, {s->Name(), StgKind::Stream, size}});
    }
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return StgNameLess(a.first, b.first); });
    elements.clear();
    for (auto& e : all) elements.push_back(std::move(e.second));
    return StgResult::Ok;
}

StgResult TStorage::DestroyElement(std::string_view name) {
    if (StgResult r = CheckWrite(); r != StgResult::Ok) return r;
    QString key = AnsiToUnicode(name);
    if (!FindStream(key) && !FindStorage(key)) return StgResult::NotFound;
    Remove(key);
    file_->SetModified();
    return StgResult::Ok;
}

StgResult TStorage::RenameElement(std::string_view oldName, std::string_view newName) {
    if (StgResult r = CheckWrite(); r != StgResult::Ok) return r;
    if (StgResult r = StgCheckName(newName); r != StgResult::Ok) return r;
    QString oldKey = AnsiToUnicode(oldName);
    QString newKey = AnsiToUnicode(newName);
    auto storage = FindStorage(oldKey);
    auto stream = FindStream(oldKey);
    if (!storage && !stream) return StgResult::NotFound;
    // A change of case alone renames the element in place.
    if (!StgNamesEqual(oldKey, newKey) && (FindStorage(newKey) || FindStream(newKey))) return StgResult::AlreadyExists;
    (storage ? storage->name_ : stream->name_) = newKey;
    file_->SetModified();
    return StgResult::Ok;
}

std::shared_ptr<TStorageStream> TStorage::CloneStreamInto(TStorageStream& stream, TStorage& parent,
                                                          const QString& name) {
    std::shared_ptr<TStorageStream> copy(new TStorageStream(parent.file_, name));
    copy->data_ = stream.data_;
    if (!stream.data_ && stream.source_) {
        // Bytes not read yet are shared, not loaded: they stay readable while referenced.
        copy->Rebase(stream.source_, stream.sourceEntry_);
    }
    return copy;
}

std::shared_ptr<TStorage> TStorage::CloneInto(TStorage& parent, const QString& name) const {
    std::shared_ptr<TStorage> copy(new TStorage(parent.file_, &parent, name));
    copy->classId_ = classId_;
    for (const auto& s : storages_) copy->storages_.push_back(s->CloneInto(*copy, s->name_));
    for (const auto& s : streams_) copy->streams_.push_back(CloneStreamInto(*s, *copy, s->name_));
    return copy;
}

StgResult TStorage::CopyTo(TStorage& destination) {
    if (!IsValid()) return StgResult::Reverted;
    if (StgResult r = destination.CheckWrite(); r != StgResult::Ok) return r;
    if (Contains(destination)) return StgResult::InvalidArgument;
    // Every copy is made before the destination changes, since replacing an element
    // there may detach part of this storage.
    std::vector<std::shared_ptr<TStorage>> storages;
    std::vector<std::shared_ptr<TStorageStream>> streams;
    for (const auto& s : storages_) storages.push_back(s->CloneInto(destination, s->name_));
    for (const auto& s : streams_) streams.push_back(CloneStreamInto(*s, destination, s->name_));
    const StgClassId classId = classId_;
    for (auto& s : storages) destination.Insert(std::move(s));
    for (auto& s : streams) destination.Insert(std::move(s));
    destination.classId_ = classId;
    destination.file_->SetModified();
    return StgResult::Ok;
}

StgResult TStorage::CopyElementTo(std::string_view name, TStorage& destination, std::string_view newName) {
    if (!IsValid()) return StgResult::Reverted;
    if (StgResult r = destination.CheckWrite(); r != StgResult::Ok) return r;
    if (StgResult r = StgCheckName(newName); r != StgResult::Ok) return r;
    QString key = AnsiToUnicode(name);
    QString newKey = AnsiToUnicode(newName);
    if (auto storage = FindStorage(key)) {
        if (storage->Contains(destination)) return StgResult::InvalidArgument;
        destination.Insert(storage->CloneInto(destination, newKey));
    } else if (auto stream = FindStream(key)) {
        destination.Insert(CloneStreamInto(*stream, destination, newKey));
    } else {
        return StgResult::NotFound;
    }
    destination.file_->SetModified();
    return StgResult::Ok;
}

StgResult TStorage::GetClassId(StgClassId& id) const {
    if (!IsValid()) return StgResult::Reverted;
    id = classId_;
    return StgResult::Ok;
}

StgResult TStorage::SetClassId(const StgClassId& id) {
    if (StgResult r = CheckWrite(); r != StgResult::Ok) return r;
    classId_ = id;
    file_->SetModified();
    return StgResult::Ok;
}

StgResult TStorage::Rebind(const std::shared_ptr<const TCompoundReader>& source, bool verify,
                           const std::function<StgResult()>& publish) {
    if (verify && !Matches(*source, 0)) return StgResult::WriteFault;
    if (publish) {
        if (StgResult r = publish(); r != StgResult::Ok) return r;
    }
    Apply(source, 0);
    return StgResult::Ok;
}

bool TStorage::Matches(const TCompoundReader& source, size_t entry) const {
    const TCompoundReader::Entry& e = source.At(entry);
    if (e.ClassId != classId_ || e.Children.size() != storages_.size() + streams_.size()) return false;
    for (size_t index : e.Children) {
        const TCompoundReader::Entry& child = source.At(index);
        if (child.Kind == StgKind::Storage) {
            auto s = FindStorage(child.Name);
            if (!s || s->name_ != child.Name || !s->Matches(source, index)) return false;
        } else {
            auto s = FindStream(child.Name);
            uint64_t size = 0;
            if (!s || s->name_ != child.Name || s->GetSize(size) != StgResult::Ok || size != child.Size) return false;
        }
    }
    return true;
}

void TStorage::Apply(const std::shared_ptr<const TCompoundReader>& source, size_t entry) {
    const TCompoundReader::Entry& e = source->At(entry);
    std::vector<std::shared_ptr<TStorage>> storages;
    std::vector<std::shared_ptr<TStorageStream>> streams;
    for (size_t index : e.Children) {
        const TCompoundReader::Entry& child = source->At(index);
        if (child.Kind == StgKind::Storage) {
            auto node = Take(storages_, child.Name);
            if (!node) node.reset(new TStorage(file_, this, child.Name));
            node->name_ = child.Name;
            node->Apply(source, index);
            storages.push_back(std::move(node));
        } else {
            auto node = Take(streams_, child.Name);
            if (!node) node.reset(new TStorageStream(file_, child.Name));
            node->name_ = child.Name;
            node->Rebase(source, index);
            streams.push_back(std::move(node));
        }
    }
    Clear();
    classId_ = e.ClassId;
    storages_ = std::move(storages);
    streams_ = std::move(streams);
}

void TStorage::Clear() {
    for (auto& s : storages_) s->Detach();
    for (auto& s : streams_) s->Detach();
    storages_.clear();
    streams_.clear();
    classId_ = {};
}

void TStorage::Write(TCompoundWriter& writer, size_t storage) const {
    writer.SetClassId(storage, classId_);
    for (const auto& s : storages_) s->Write(writer, writer.AddStorage(storage, s->name_));
    for (const auto& s : streams_) s->Write(writer, storage);
}

void TStorage::Detach() {
    Clear();
    file_ = nullptr;
    parent_ = nullptr;
}

}  // namespace platform
