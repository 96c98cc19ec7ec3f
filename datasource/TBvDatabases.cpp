/*
 * Keeps pointers, not ownership, in one list in order of creation, so of two connections with the
 * same name Find returns the older.
 */
#include "TBvDatabases.h"

#include "TBvDatabase.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<TBvDatabase*>& connections() {
    // Made at first use, so a connection with static storage can register during program start.
    static std::vector<TBvDatabase*> list;
    return list;
}

}  // namespace

TBvDatabase* TBvDatabases::Find(std::string_view name) {
    for (TBvDatabase* connection : connections())
        if (connection->Name() == name) return connection;
    return nullptr;
}

size_t TBvDatabases::Count() { return connections().size(); }

void TBvDatabases::Add(TBvDatabase& connection) { connections().push_back(&connection); }

void TBvDatabases::Remove(TBvDatabase& connection) {
    auto& list = connections();
    list.erase(std::remove(list.begin(), list.end(), &connection), list.end());
}
