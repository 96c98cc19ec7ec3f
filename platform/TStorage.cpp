#include "TStorage.h"

#include "TCompoundFile.h"
#include "TStorageStream.h"
#include "codepage.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output.h>

#include <algorithm>
#include <utility>

namespace platform {

// The content of a storage as a file holds it, read whole before anything is changed.
struct StgSource {
    QString name;
    bool storage = false;
    GsfInput* input = nullptr;  // a stream's bytes, owned
    uint64_t size = 0;
    StgClassId classId{};
    std::vector<StgSource> children;

    StgSource() = default;
    StgSource(StgSource&& other) noexcept
        : name(std::move(other.name)),
          storage(other.storage),
          input(std::exchange(other.input, nullptr)),
          size(other.size),
          classId(other.classId),
          children(std::move(other.children)) {}
    StgSource(const StgSource&) = delete;
    StgSource& operator=(const StgSource&) = delete;
    StgSource& operator=(StgSource&&) = delete;
    ~StgSource() {
        if (input) g_object_unref(input);
    }
};

namespace {

// The format's order of names: shorter first, then unit by unit in upper case.
bool nameLess(const QString& a, const QString& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].toUpper().unicode();
        char16_t y = b[i].toUpper().unicode();
        if (x != y) return x < y;
    }
    return false;
}

StgResult readSource(GsfInfile* folder, StgSource& node) {
    gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(folder), node.classId.data());
    const int count = gsf_infile_num_children(folder);
    if (count < 0) return StgResult::Corrupt;
    node.children.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        GsfInput* child = gsf_infile_child_by_index(folder, i);
        if (!child) return StgResult::Corrupt;
        StgSource entry;
        const char* name = gsf_input_name(child);
        entry.name = QString::fromUtf8(name ? name : "");
        entry.input = child;
        // The format forbids two names that differ only in case; look-ups could not tell them apart.
        for (const StgSource& sibling : node.children) {
            if (StgNamesEqual(sibling.name, entry.name)) return StgResult::Corrupt;
        }
        if (gsf_infile_num_children(GSF_INFILE(child)) >= 0) {
            entry.storage = true;
            StgResult r = readSource(GSF_INFILE(child), entry);
            g_object_unref(std::exchange(entry.input, nullptr));
            if (r != StgResult::Ok) return r;
        } else {
            entry.size = static_cast<uint64_t>(gsf_input_size(child));
        }
        node.children.push_back(std::move(entry));
    }
    return StgResult::Ok;
}

}  // namespace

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
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return nameLess(a.first, b.first); });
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
        g_object_ref(stream.source_);
        copy->source_ = stream.source_;
        copy->sourceSize_ = stream.sourceSize_;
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

StgResult TStorage::Rebind(GsfInfile* source, bool verify, const std::function<StgResult()>& publish) {
    StgSource tree;
    tree.storage = true;
    if (StgResult r = readSource(source, tree); r != StgResult::Ok) return r;
    if (verify && !Matches(tree)) return StgResult::WriteFault;
    if (publish) {
        if (StgResult r = publish(); r != StgResult::Ok) return r;
    }
    Apply(tree);
    return StgResult::Ok;
}

bool TStorage::Matches(const StgSource& source) const {
    if (source.classId != classId_ || source.children.size() != storages_.size() + streams_.size()) return false;
    for (const StgSource& child : source.children) {
        if (child.storage) {
            auto s = FindStorage(child.name);
            if (!s || s->name_ != child.name || !s->Matches(child)) return false;
        } else {
            auto s = FindStream(child.name);
            uint64_t size = 0;
            if (!s || s->name_ != child.name || s->GetSize(size) != StgResult::Ok || size != child.size) return false;
        }
    }
    return true;
}

void TStorage::Apply(StgSource& source) {
    std::vector<std::shared_ptr<TStorage>> storages;
    std::vector<std::shared_ptr<TStorageStream>> streams;
    for (StgSource& child : source.children) {
        if (child.storage) {
            auto node = Take(storages_, child.name);
            if (!node) node.reset(new TStorage(file_, this, child.name));
            node->name_ = child.name;
            node->Apply(child);
            storages.push_back(std::move(node));
        } else {
            auto node = Take(streams_, child.name);
            if (!node) node.reset(new TStorageStream(file_, child.name));
            node->name_ = child.name;
            node->Rebase(std::exchange(child.input, nullptr), child.size);
            streams.push_back(std::move(node));
        }
    }
    Clear();
    classId_ = source.classId;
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

StgResult TStorage::Write(GsfOutfile* target) const {
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(target), classId_.data());
    for (const auto& s : storages_) {
        GsfOutput* out = gsf_outfile_new_child(target, s->name_.toUtf8().constData(), TRUE);
        if (!out) return StgResult::WriteFault;
        StgResult r = s->Write(GSF_OUTFILE(out));
        bool closed = gsf_output_close(out);
        g_object_unref(out);
        if (r != StgResult::Ok) return r;
        if (!closed) return StgResult::WriteFault;
    }
    for (const auto& s : streams_) {
        if (StgResult r = s->Write(target); r != StgResult::Ok) return r;
    }
    return StgResult::Ok;
}

void TStorage::Detach() {
    Clear();
    file_ = nullptr;
    parent_ = nullptr;
}

}  // namespace platform
