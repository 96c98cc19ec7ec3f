#pragma once
// The versioned key names of the profile text form: the field vocabulary of stored
// label templates, in the order in which each record's reader and writer moves its
// fields. The names are kept exactly as stored files spell them.
#include <cstdint>
#include <span>
#include <string_view>

struct ProfileKey {
    char name[30];  // at most 29 characters; empty in the row that ends a group
    int32_t first;  // first file version that has the key; 0 ends the group
    int32_t last;   // last file version that has it; -1 while it is current
};

// Every row, the groups one after another, each ending in its end row.
std::span<const ProfileKey> ProfileKeyTable();

// The group names in table order.
std::span<const std::string_view> ProfileKeyGroups();

// The first row of a group, the name compared without regard to case; null for an
// unknown group.
const ProfileKey* FindProfileKeyGroup(std::string_view group);
