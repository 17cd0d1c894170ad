/*
 * Builds the keys of stored choices and lays an in-memory map over the stored defaults for writes
 * that failed. A failed `set` or `remove` goes through `keepInMemory`, reads let that map win, and
 * the next successful write of the key drops its entry. The mutex guards the two in-memory
 * collections and is not held during calls to the stored defaults.
 */
#include "common/StoredChoices.h"

#include <QByteArray>
#include <QString>

#include "platform/SystemLog.h"
#include "stats/DateRangeMemory.h"

namespace corvel {

namespace ChoiceKey {

std::string scanRunning(std::string_view sourceId)
{
    std::string key = "scanRunning.";
    const QByteArray bytes(sourceId.data(), static_cast<qsizetype>(sourceId.size()));
    // Decoding replaces invalid bytes, so an id that is not UTF-8 does not survive the round trip
    // and is escaped below.
    if (QString::fromUtf8(bytes).toUtf8() == bytes) {
        return key.append(sourceId);
    }
    static constexpr char digits[] = "0123456789ABCDEF";
    for (const char character : sourceId) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 0x80) {
            key += character;
            continue;
        }
        // The byte 0xE9 becomes "%E9": the high four bits pick "E", the low four "9".
        key += '%';
        key += digits[byte >> 4U];
        key += digits[byte & 0x0FU];
    }
    return key;
}

std::string chartStyle(std::string_view statisticId)
{
    return "chartStyle." + std::string(statisticId);
}

std::string split(std::string_view statisticId)
{
    return "split." + std::string(statisticId);
}

std::string dateRange(std::optional<std::int64_t> sourceId)
{
    return dateRangeKey(sourceId);
}

} // namespace ChoiceKey

StoredChoices::StoredChoices(std::shared_ptr<Defaults> stored) : m_stored(std::move(stored))
{ }

std::optional<Defaults::Value> StoredChoices::value(std::string_view key) const
{
    {
        std::lock_guard lock(m_mutex);
        // An entry without a value is a removal that failed; returning it hides the value still
        // stored.
        if (const auto unkept = m_unkept.find(key); unkept != m_unkept.end()) {
            return unkept->second;
        }
    }
    return m_stored->value(key);
}

void StoredChoices::set(std::string_view key, Value value)
{
    try {
        // Passed as a copy, because the handler below still needs the value.
        m_stored->set(key, value);
    } catch (const DefaultsError& error) {
        keepInMemory(key, std::move(value), error);
        return;
    }
    std::lock_guard lock(m_mutex);
    // An older unkept value would otherwise go on hiding the one just stored.
    m_unkept.erase(std::string(key));
}

void StoredChoices::remove(std::string_view key)
{
    try {
        m_stored->remove(key);
    } catch (const DefaultsError& error) {
        keepInMemory(key, std::nullopt, error);
        return;
    }
    std::lock_guard lock(m_mutex);
    m_unkept.erase(std::string(key));
}

void StoredChoices::removeAll()
{
    // Comes first, so that a throw leaves the unkept choices in place.
    m_stored->removeAll();
    std::lock_guard lock(m_mutex);
    m_unkept.clear();
}

std::vector<std::string> StoredChoices::keys() const
{
    std::set<std::string> keys;
    for (std::string& key : m_stored->keys()) {
        keys.insert(std::move(key));
    }
    std::lock_guard lock(m_mutex);
    for (const auto& [key, value] : m_unkept) {
        if (value) {
            keys.insert(key);
        } else {
            keys.erase(key);
        }
    }
    return {keys.begin(), keys.end()};
}

std::vector<std::string> StoredChoices::unkeptKeys() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> keys;
    for (const auto& [key, value] : m_unkept) {
        keys.push_back(key);
    }
    return keys;
}

void StoredChoices::keepInMemory(std::string_view key, std::optional<Value> value, const DefaultsError& error)
{
    bool firstOfItsKind = false;
    {
        std::lock_guard lock(m_mutex);
        m_unkept.insert_or_assign(std::string(key), std::move(value));
        // `second` is true only the first time this key fails for this cause, which limits the log
        // to one line for each pair.
        firstOfItsKind = m_reported.emplace(std::string(key), error.cause()).second;
    }
    if (firstOfItsKind) {
        SystemLog::errorLine("defaults",
            "the choice \"" + std::string(key) + "\" holds until Corvel quits but could not be kept: " + error.what());
    }
}

} // namespace corvel
