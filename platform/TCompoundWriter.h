#pragma once
// Writes a tree of storages and streams as the bytes of a compound file (structured
// storage): streams under 4096 bytes in the mini stream, each storage's elements as a
// balanced tree in the format's order of names, DIFAT sectors once the allocation table
// outgrows the header's 109 slots.
#include "platform/compound_storage.h"

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

class TCompoundWriter {
public:
    // 9 for the 512-byte sectors of the format's version 3, 12 for the 4096-byte ones of
    // version 4.
    explicit TCompoundWriter(unsigned sectorShift = 9);

    // Storages are named by the index AddStorage gives; the root storage is 0.
    static constexpr size_t kRoot = 0;
    size_t AddStorage(size_t parent, const QString& name);
    void AddStream(size_t parent, const QString& name, std::string bytes);
    void SetClassId(size_t storage, const StgClassId& id);

    std::string Image() const;

private:
    struct Node {
        QString name;
        StgKind kind;
        StgClassId classId{};
        std::string bytes;
        std::vector<size_t> children;
    };

    size_t Add(size_t parent, const QString& name, StgKind kind);

    unsigned sectorShift_;
    std::vector<Node> nodes_;
};

}  // namespace platform
