// A small table keyed by a non-null pointer: open addressing, linear
// probing, a power of two places, the place a key probes from taken from
// the high bits of its address times a constant. The owner decides when it
// grows (`resize`), and keeps it less than full, so that a probe always
// meets a free place; making an entry (`place`) and `erase` never
// allocate. The table allocates through PyMem_RawCalloc (no interpreter
// lock needed) and frees only when asked (`drop`, `resize`): it has no
// destructor, so that one at namespace scope lasts to the process's end.
// The pin index (runtime/replaced.cpp) and this copy's wrapper registry
// (runtime/marks.cpp) are each one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "py.h"

template <typename Key, typename Value>
class PointerTable {
public:
    // A key and its value; a free place's key is null.
    struct Entry {
        Key key;
        Value value;
    };

    constexpr PointerTable() = default;

    // The places, a power of two, or 0 before the first resize.
    size_t places() const { return entries_ != nullptr ? mask() + 1 : 0; }
    // The entries made and not erased.
    size_t size() const { return size_; }

    // The key's entry, or null when it has none.
    Entry* find(Key key) const {
        if (entries_ == nullptr) return nullptr;
        for (size_t i = home(key);; i = (i + 1) & mask()) {
            if (entries_[i].key == key) return &entries_[i];
            if (entries_[i].key == nullptr) return nullptr;
        }
    }
    // The key's entry, made with the value `Value{}` when it has none: the
    // owner has kept a place free for it.
    Entry& place(Key key) {
        size_t i = home(key);
        while (entries_[i].key != nullptr && entries_[i].key != key) i = (i + 1) & mask();
        if (entries_[i].key == nullptr) {
            entries_[i] = Entry{key, Value{}};
            ++size_;
        }
        return entries_[i];
    }
    // Takes an entry out, moving back the ones after it that probed past it.
    void erase(Entry& entry) {
        size_t hole = size_t(&entry - entries_);
        for (size_t i = (hole + 1) & mask(); entries_[i].key != nullptr; i = (i + 1) & mask()) {
            const size_t start = home(entries_[i].key);
            // The entry at i stays where its home lies in (hole, i], cyclically.
            if (hole < i ? (start > hole && start <= i) : (start > hole || start <= i)) continue;
            entries_[hole] = entries_[i];
            hole = i;
        }
        entries_[hole].key = nullptr;
        --size_;
    }

    // 2^bits places (more than the entries there are) holding every
    // entry: false with MemoryError pending, the table as it was.
    bool resize(int bits) {
        Entry* entries = static_cast<Entry*>(PyMem_RawCalloc(size_t(1) << bits, sizeof(Entry)));
        if (entries == nullptr) {
            PyErr_NoMemory();
            return false;
        }
        Entry* const old = entries_;
        const size_t old_places = places();
        entries_ = entries;
        bits_ = bits;
        for (size_t i = 0; i < old_places; ++i)
            if (old[i].key != nullptr) {
                size_t k = home(old[i].key);
                while (entries_[k].key != nullptr) k = (k + 1) & mask();
                entries_[k] = old[i];
            }
        PyMem_RawFree(old);
        return true;
    }
    // The places freed, every entry with them.
    void drop() {
        PyMem_RawFree(entries_);
        entries_ = nullptr;
        bits_ = 0;
        size_ = 0;
    }
    // The bits of the places (0 before the first resize).
    int bits() const { return bits_; }

private:
    size_t mask() const { return (size_t(1) << bits_) - 1; }
    size_t home(Key key) const {
        return size_t((uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
    }

    Entry* entries_ = nullptr;
    int bits_ = 0;
    size_t size_ = 0;
};
