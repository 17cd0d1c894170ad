/*
 * Keeps one date range per source selection in the defaults, as the bytes of its JSON text.
 * Loading, saving and pruning all rely on the same key prefix, so changing it would orphan the
 * ranges already stored.
 */
#include "stats/DateRangeMemory.h"

#include <string_view>

#include "platform/Defaults.h"
#include "stats/DateRangeCoding.h"
#include "stats/DecimalText.h"
#include "stats/DecodingError.h"

namespace corvel {

namespace {

constexpr std::string_view keyPrefix = "dateRange.";

} // namespace

std::string dateRangeKey(std::optional<std::int64_t> sourceId)
{
    if (!sourceId) {
        return std::string(keyPrefix) + "all";
    }
    return std::string(keyPrefix) + DecimalText::format(*sourceId);
}

std::optional<DateRange> DateRangeMemory::load(std::optional<std::int64_t> sourceId) const
{
    const auto data = m_defaults.data(dateRangeKey(sourceId));
    if (!data) {
        return std::nullopt;
    }
    try {
        // The view borrows the bytes of `data`, which stays alive until decoding returns.
        return DateRangeCoding::decodeRange(
            std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

void DateRangeMemory::save(const std::optional<DateRange>& range, std::optional<std::int64_t> sourceId)
{
    const std::string key = dateRangeKey(sourceId);
    // No range removes the key, whereas a range with both ends open is stored as "{}" and loads as
    // a present range.
    if (!range) {
        m_defaults.remove(key);
        return;
    }
    const std::string json = DateRangeCoding::encode(*range);
    m_defaults.set(key, Defaults::Data(json.begin(), json.end()));
}

void DateRangeMemory::prune(const std::set<std::int64_t>& keep)
{
    for (const std::string& key : m_defaults.keys()) {
        if (!key.starts_with(keyPrefix)) {
            continue;
        }
        // "dateRange.12" gives 12 and is checked against `keep`; "dateRange.all" gives no number
        // and is passed over.
        const auto sourceId = DecimalText::integer(std::string_view(key).substr(keyPrefix.size()));
        if (sourceId && !keep.contains(*sourceId)) {
            m_defaults.remove(key);
        }
    }
}

} // namespace corvel
