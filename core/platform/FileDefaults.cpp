#include "platform/FileDefaults.h"

#include "platform/AtomicFile.h"
#include "platform/Base64.h"
#include "platform/DefaultsError.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <sstream>

namespace corvel {

namespace {

using Json = nlohmann::json;

Json encode(const Defaults::Value& value)
{
    return std::visit(
        [](const auto& payload) -> Json {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, Defaults::Data>) {
                return Json{{"data", Base64::encode(payload)}};
            } else if constexpr (std::is_same_v<T, std::vector<Defaults::Data>>) {
                Json list = Json::array();
                for (const Defaults::Data& data : payload) {
                    list.push_back(Base64::encode(data));
                }
                return Json{{"dataArray", list}};
            } else {
                return Json(payload);
            }
        },
        value);
}

std::optional<Defaults::Data> decodeData(const Json& json)
{
    if (!json.is_string()) {
        return std::nullopt;
    }
    return Base64::decode(json.get_ref<const std::string&>());
}

std::optional<Defaults::Value> decodeWrapped(const Json& json)
{
    if (json.size() != 1) {
        return std::nullopt;
    }
    if (const auto found = json.find("data"); found != json.end()) {
        if (auto data = decodeData(*found)) {
            return Defaults::Value(std::move(*data));
        }
        return std::nullopt;
    }
    const auto found = json.find("dataArray");
    if (found == json.end() || !found->is_array()) {
        return std::nullopt;
    }
    std::vector<Defaults::Data> list;
    for (const Json& entry : *found) {
        auto data = decodeData(entry);
        if (!data) {
            return std::nullopt;
        }
        list.push_back(std::move(*data));
    }
    return Defaults::Value(std::move(list));
}

std::optional<Defaults::Value> decode(const Json& json)
{
    if (json.is_boolean()) {
        return Defaults::Value(json.get<bool>());
    }
    if (json.is_number_integer()) {
        return Defaults::Value(json.get<std::int64_t>());
    }
    if (json.is_string()) {
        return Defaults::Value(json.get<std::string>());
    }
    if (json.is_object()) {
        return decodeWrapped(json);
    }
    return std::nullopt;
}

} // namespace

FileDefaults::FileDefaults(std::filesystem::path file) : m_file(std::move(file))
{
    load();
}

void FileDefaults::load()
{
    std::error_code ec;
    if (!std::filesystem::exists(m_file, ec)) {
        return;
    }
    std::ifstream in(m_file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (!in) {
        moveAside();
        return;
    }
    const Json json = Json::parse(buffer.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        moveAside();
        return;
    }
    std::map<std::string, Value, std::less<>> values;
    for (const auto& [key, entry] : json.items()) {
        auto value = decode(entry);
        if (!value) {
            moveAside();
            return;
        }
        values.emplace(key, std::move(*value));
    }
    m_values = std::move(values);
}

void FileDefaults::moveAside()
{
    const auto stamp
        = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::filesystem::path target = m_file;
    target += ".unreadable-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(m_file, target, ec);
    if (!ec) {
        m_movedAside = target;
    }
}

std::optional<Defaults::Value> FileDefaults::value(std::string_view key) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(key);
    if (found == m_values.end()) {
        return std::nullopt;
    }
    return found->second;
}

void FileDefaults::set(std::string_view key, Value value)
{
    std::lock_guard lock(m_mutex);
    auto previous = m_values;
    m_values.insert_or_assign(std::string(key), std::move(value));
    try {
        save();
    } catch (...) {
        m_values = std::move(previous);
        throw;
    }
}

void FileDefaults::remove(std::string_view key)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(key);
    if (found == m_values.end()) {
        return;
    }
    auto previous = m_values;
    m_values.erase(std::string(key));
    try {
        save();
    } catch (...) {
        m_values = std::move(previous);
        throw;
    }
}

void FileDefaults::removeAll()
{
    std::lock_guard lock(m_mutex);
    auto previous = std::move(m_values);
    m_values.clear();
    try {
        save();
    } catch (...) {
        m_values = std::move(previous);
        throw;
    }
}

void FileDefaults::save() const
{
    Json json = Json::object();
    for (const auto& [key, value] : m_values) {
        json[key] = encode(value);
    }
    std::string text;
    try {
        text = json.dump(2);
    } catch (const Json::exception&) {
        // The file format is UTF-8 JSON: a key or text that is not UTF-8 cannot be kept.
        throw DefaultsError(DefaultsError::Cause::cannotWrite, m_file.string(), "a key or text is not valid UTF-8");
    }
    AtomicFile::write(m_file, text + "\n");
}

std::vector<std::string> FileDefaults::keys() const
{
    std::lock_guard lock(m_mutex);
    return keysOf(m_values);
}

} // namespace corvel
