#include "platform/FileDefaults.h"

#include "platform/AtomicFile.h"
#include "platform/Base64.h"
#include "platform/DefaultsError.h"
#include "platform/FileDescriptor.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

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
    if (json.is_number_unsigned() && json.get<std::uint64_t>() > std::uint64_t{INT64_MAX}) {
        return std::nullopt;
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

std::optional<std::string> regularFileText(int descriptor)
{
    struct stat info { };
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace

FileDefaults::FileDefaults(std::filesystem::path file) : m_file(std::move(file))
{
    load();
}

void FileDefaults::load()
{
    // A pipe or a device in the file's place must not block start-up: it is opened without
    // waiting and then refused.
    const FileDescriptor file(::open(m_file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen()) {
        if (errno != ENOENT) {
            moveAside();
        }
        return;
    }
    const std::optional<std::string> text = regularFileText(file.get());
    if (!text) {
        moveAside();
        return;
    }
    loadObject(*text);
}

void FileDefaults::loadObject(const std::string& text)
{
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        moveAside();
        return;
    }
    for (const auto& [key, entry] : json.items()) {
        auto value = decode(entry);
        if (!value) {
            ::syslog(LOG_WARNING, "defaults: ignored the unreadable value of \"%s\"", key.c_str());
            m_droppedKeys.push_back(key);
            continue;
        }
        m_values.emplace(key, std::move(*value));
    }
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
        text = json.dump(2) + "\n";
    } catch (const Json::type_error&) {
        throw DefaultsError(DefaultsError::Cause::invalidText, m_file.string(), "a text is not valid UTF-8");
    }
    AtomicFile::write(m_file, text);
}

std::vector<std::string> FileDefaults::keys() const
{
    std::lock_guard lock(m_mutex);
    return keysOf(m_values);
}

} // namespace corvel
