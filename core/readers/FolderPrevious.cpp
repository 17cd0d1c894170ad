/*
 * Keeps entries sorted by canonical id and finds them with a cursor backed by a binary search.
 * Entries are added first, then sealed, which sorts them and drops repeats; lookups rely on that
 * order, so an add after sealing needs another seal.
 */
#include "readers/FolderPrevious.h"

#include <algorithm>

#include "readers/FolderPathText.h"

namespace corvel {

void FolderPrevious::add(Stored stored)
{
    std::string composed;
    if (!FolderPathText::isAscii(stored.sourceItemId)) {
        composed = FolderPathText::canonical(stored.sourceItemId);
    }
    // An id that is already composed is not stored twice; key() then falls back to the id.
    if (composed == stored.sourceItemId) {
        composed.clear();
    }
    m_entries.push_back({std::move(composed), std::move(stored)});
}

void FolderPrevious::seal()
{
    const auto byKey = [](const Entry& a, const Entry& b) { return a.key() < b.key(); };
    // The store hands them over in the order of their ids, which is already this one for names in
    // ASCII.
    if (!std::is_sorted(m_entries.begin(), m_entries.end(), byKey)) {
        // Stability keeps entries of one key in the order added, so that unique below retains the
        // first.
        std::stable_sort(m_entries.begin(), m_entries.end(), byKey);
    }
    const auto repeated = std::unique(
        m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.key() == b.key(); });
    m_entries.erase(repeated, m_entries.end());
    m_next = 0;
}

FolderPrevious::Stored* FolderPrevious::find(std::string_view sourceItemId)
{
    std::string composed;
    if (!FolderPathText::isAscii(sourceItemId)) {
        composed = FolderPathText::canonical(sourceItemId);
    }
    const std::string_view key = composed.empty() ? sourceItemId : std::string_view(composed);
    // Lookups in key order end here without a search. With keys a, b, c, finding a sets m_next to
    // 1; asking for c next needs the search, which sets it to 3. A miss leaves it unchanged.
    if (m_next < m_entries.size() && m_entries[m_next].key() == key) {
        return &m_entries[m_next++].stored;
    }
    const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), key,
        [](const Entry& entry, std::string_view wanted) { return entry.key() < wanted; });
    if (found == m_entries.end() || found->key() != key) {
        return nullptr;
    }
    m_next = static_cast<std::size_t>(found - m_entries.begin()) + 1;
    return &found->stored;
}

} // namespace corvel
