#pragma once
// The process-wide list of every connection (one list per module): a connection enters
// it when made and leaves it when destroyed. Tables find their connection here by name.
// Not guarded: the connections of a process are used from one thread.
#include <cstddef>
#include <string_view>

class TBvDatabase;

class TBvDatabases {
public:
    // The first connection of that name, matched exactly; null when there is none.
    static TBvDatabase* Find(std::string_view name);
    static size_t Count();

private:
    friend class TBvDatabase;
    static void Add(TBvDatabase& connection);
    static void Remove(TBvDatabase& connection);
};
