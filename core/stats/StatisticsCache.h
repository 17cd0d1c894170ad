#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace corvel {

/// One value per source selection (a source id, or absent for all sources), each stamped with the
/// generation of the stored data it was made for. One stale entry empties the whole cache, so
/// after the data changes every selection's value is made anew.
template <typename Value, typename Key = std::optional<std::int64_t>> struct StatisticsCache {
    struct Entry {
        Value value;
        int generation = 0;
    };

    /// Readable and writable by the owner, who may add an entry directly.
    std::map<Key, Entry> entries;

    /// The value of `key`, or none. Empties the cache first when any entry is of another generation;
    /// with `dropping`, removes the key's entry (and so returns none).
    std::optional<Value> value(const Key& key, int generation, bool dropping)
    {
        const bool stale = std::any_of(
            entries.begin(), entries.end(), [&](const auto& entry) { return entry.second.generation != generation; });
        if (stale) {
            entries.clear();
        }
        if (dropping) {
            entries.erase(key);
        }
        const auto found = entries.find(key);
        if (found == entries.end()) {
            return std::nullopt;
        }
        return found->second.value;
    }

    void store(Value value, const Key& key, int generation)
    {
        entries.insert_or_assign(key, Entry{std::move(value), generation});
    }

    /// Keeps at most the entry of the selection on screen, re-stamped with `generation`; with no
    /// selection on screen, or none cached for it, empties the cache.
    void keepOnly(const std::optional<Key>& key, int generation)
    {
        if (!key) {
            entries.clear();
            return;
        }
        auto found = entries.find(*key);
        if (found == entries.end()) {
            entries.clear();
            return;
        }
        Entry kept{std::move(found->second.value), generation};
        entries.clear();
        entries.emplace(*key, std::move(kept));
    }

    bool isEmpty() const { return entries.empty(); }

    void removeAll() { entries.clear(); }
};

} // namespace corvel
