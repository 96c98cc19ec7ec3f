#pragma once
// The label's sorted list of object pointers: kept in the order of T's operator<,
// searched by T's operator== (the object id for label objects). The list owns
// nothing; whoever fills it deletes the objects.
//
// The sort key of a label object (the area of its rectangle) changes while the object
// is in the list; callers ask Resort once its size changed, and removal searches the whole
// list, so a stale order never loses one.
#include <algorithm>
#include <cstddef>
#include <vector>

template <typename T>
class TVordListImp {
public:
    // Inserts after every element that does not order after it; false for null.
    bool Add(T* item) {
        if (!item) return false;
        auto at = std::upper_bound(items_.begin(), items_.end(), item, [](const T* a, const T* b) { return *a < *b; });
        items_.insert(at, item);
        return true;
    }
    // Removes the first element equal to `item`; false when there is none.
    bool Detach(const T* item) {
        const int index = Find(item);
        if (index < 0) return false;
        items_.erase(items_.begin() + index);
        return true;
    }
    // Puts `item` in the place of the first element equal to it, as an element whose key
    // changed in the list; false when there is none.
    bool Replace(T* item) {
        const int index = Find(item);
        if (index < 0) return false;
        items_[size_t(index)] = item;
        return true;
    }
    // Moves `item` to its sorted place when it no longer orders between its neighbours; an
    // item still in order stays where it is.
    void Resort(T* item) {
        const auto at = std::find(items_.begin(), items_.end(), item);
        if (at == items_.end()) return;
        const bool afterPrevious = at == items_.begin() || !(*item < **(at - 1));
        const bool beforeNext = at + 1 == items_.end() || !(**(at + 1) < *item);
        if (afterPrevious && beforeNext) return;
        items_.erase(at);
        Add(item);
    }
    // Index of the first element equal to `item`, or -1.
    int Find(const T* item) const {
        if (!item) return -1;
        for (size_t i = 0; i < items_.size(); ++i)
            if (*items_[i] == *item) return int(i);
        return -1;
    }
    bool HasMember(const T* item) const { return Find(item) >= 0; }
    void Flush() { items_.clear(); }
    // Takes the elements in the order given, as a list whose keys went stale holds them:
    // a list put back as it was at another time.
    void Arrange(std::vector<T*> items) { items_ = std::move(items); }

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T* operator[](size_t i) const { return items_[i]; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<T*> items_;
};
