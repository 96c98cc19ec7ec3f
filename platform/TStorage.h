#pragma once
// A storage of a compound file: a folder of named streams and storages, the root
// storage being the file itself. Names are compared as the format compares them
// (compound_storage.h). Changes collect in memory; the file's Commit writes them all
// at once, its Revert drops them.
//
// Handles are shared as for TStorageStream: a destroyed, replaced or reverted storage,
// and every element below it, answers StgResult::Reverted.
#include "platform/compound_storage.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TCompoundFile;
class TCompoundReader;
class TCompoundWriter;
class TStorageStream;

class TStorage {
public:
    ~TStorage();
    TStorage(const TStorage&) = delete;
    TStorage& operator=(const TStorage&) = delete;

    // "Root Entry" for the root storage.
    std::string Name() const;
    bool IsValid() const { return file_ != nullptr; }

    StgResult OpenStream(std::string_view name, std::shared_ptr<TStorageStream>& stream);
    StgResult OpenStorage(std::string_view name, std::shared_ptr<TStorage>& storage);
    // With StgCreate::Replace an element of the same name, of either kind, is destroyed
    // first; the new element is empty.
    StgResult CreateStream(std::string_view name, StgCreate how, std::shared_ptr<TStorageStream>& stream);
    StgResult CreateStorage(std::string_view name, StgCreate how, std::shared_ptr<TStorage>& storage);

    // The elements in the format's order: shorter names first, then by upper case.
    StgResult EnumElements(std::vector<StgElement>& elements) const;
    StgResult DestroyElement(std::string_view name);
    StgResult RenameElement(std::string_view oldName, std::string_view newName);

    // Copies every element (storages with all they hold) into `destination`, which may
    // belong to another file; elements of the same name there are replaced. The class
    // id goes along. A destination inside this storage is refused (InvalidArgument).
    StgResult CopyTo(TStorage& destination);
    // Copies one element under `newName` into `destination`, replacing what is there.
    StgResult CopyElementTo(std::string_view name, TStorage& destination, std::string_view newName);

    StgResult GetClassId(StgClassId& id) const;
    StgResult SetClassId(const StgClassId& id);

private:
    friend class TCompoundFile;

    TStorage(TCompoundFile* file, TStorage* parent, QString name);
    StgResult CheckWrite() const;
    std::shared_ptr<TStorage> FindStorage(const QString& name) const;
    std::shared_ptr<TStorageStream> FindStream(const QString& name) const;
    bool Contains(const TStorage& other) const;
    template <class T>
    static std::shared_ptr<T> Take(std::vector<std::shared_ptr<T>>& list, const QString& name);
    void Remove(const QString& name);
    void Insert(std::shared_ptr<TStorage> storage);
    void Insert(std::shared_ptr<TStorageStream> stream);
    std::shared_ptr<TStorage> CloneInto(TStorage& parent, const QString& name) const;
    static std::shared_ptr<TStorageStream> CloneStreamInto(TStorageStream& stream, TStorage& parent,
                                                           const QString& name);

    // Makes the tree the file's content: with `verify`, refuses (WriteFault) a source
    // that does not hold exactly this tree; then calls `publish`, if given, and applies
    // the source only when it succeeds. Elements the source lacks are detached.
    StgResult Rebind(const std::shared_ptr<const TCompoundReader>& source, bool verify,
                     const std::function<StgResult()>& publish);
    bool Matches(const TCompoundReader& source, size_t entry) const;
    void Apply(const std::shared_ptr<const TCompoundReader>& source, size_t entry);
    void Clear();
    // Adds this storage's class id and elements to `storage` of `writer`.
    void Write(TCompoundWriter& writer, size_t storage) const;
    void Detach();

    TCompoundFile* file_;
    TStorage* parent_;
    QString name_;
    StgClassId classId_{};
    std::vector<std::shared_ptr<TStorage>> storages_;
    std::vector<std::shared_ptr<TStorageStream>> streams_;
};

}  // namespace platform
