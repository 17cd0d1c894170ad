#include "platform/FileDefaults.h"

#include "platform/AtomicFile.h"
#include "platform/Base64.h"
#include "platform/DefaultsError.h"
#include "platform/FileDescriptor.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <new>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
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

// nlohmann's error for a number beyond the range of a double.
constexpr int numberOverflowError = 406;
// More such numbers than this make a file damaged beyond single values.
constexpr int maximumOverflowRepairs = 16;
// Names tried for an unreadable file moved aside within one second.
constexpr int maximumAsideNames = 1000;

// Walks a text without building anything, so that a deep nesting is refused before it costs memory
// or time. A number beyond the range of a double stops the walk, which notes where it ends.
class ShapeCheck final : public nlohmann::json_sax<Json> {
public:
    struct Overflow {
        std::size_t end = 0;
        std::string token;
    };

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool key(string_t&) override { return true; }
    bool start_object(std::size_t) override { return enter(); }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override { return leave(); }
    bool parse_error(std::size_t position, const std::string& token, const Json::exception& error) override
    {
        if (error.id == numberOverflowError) {
            m_overflow = Overflow{position, token};
        }
        return false;
    }

    const std::optional<Overflow>& overflow() const noexcept { return m_overflow; }

private:
    bool enter() { return ++m_depth <= FileDefaults::maximumDepth; }
    bool leave()
    {
        --m_depth;
        return true;
    }

    std::size_t m_depth = 0;
    std::optional<Overflow> m_overflow;
};

// The text as JSON within the depth bound; absent when it is not JSON or nests too deep. A number
// beyond the range of a double, which nlohmann refuses for the whole text, reads as null instead,
// so that it costs only the value that holds it.
std::optional<Json> parseBounded(std::string text)
{
    for (int repairs = 0; repairs <= maximumOverflowRepairs; ++repairs) {
        ShapeCheck check;
        if (Json::sax_parse(text, &check)) {
            Json json = Json::parse(text, nullptr, false);
            return json.is_discarded() ? std::nullopt : std::optional<Json>(std::move(json));
        }
        const std::optional<ShapeCheck::Overflow>& overflow = check.overflow();
        if (!overflow || overflow->token.size() > overflow->end) {
            return std::nullopt;
        }
        const std::size_t start = overflow->end - overflow->token.size();
        if (text.compare(start, overflow->token.size(), overflow->token) != 0) {
            return std::nullopt;
        }
        text.replace(start, overflow->token.size(), "null");
    }
    return std::nullopt;
}

// The file's text, or absent when it is not a regular file, cannot be read or is larger than the
// bound (even if it grows while it is read).
std::optional<std::string> regularFileText(int descriptor)
{
    struct stat info { };
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)
        || static_cast<std::uintmax_t>(info.st_size) > FileDefaults::maximumFileSize) {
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
        if (text.size() + static_cast<std::size_t>(got) > FileDefaults::maximumFileSize) {
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

// Moves `from` to `to` only when nothing is at `to`; false with errno set otherwise.
bool moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without that kind of rename: a second name, which link() takes only when it
    // is free, then the first name goes.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    if (::unlink(from.c_str()) == 0) {
        return true;
    }
    const int error = errno;
    ::unlink(to.c_str());
    errno = error;
    return false;
}

} // namespace

FileDefaults::FileDefaults(std::filesystem::path file, WallClock clock)
    : m_file(std::move(file))
    , m_clock(std::move(clock))
{
    load();
}

void FileDefaults::load()
{
    try {
        // A pipe or a device in the file's place must not block start-up: it is opened without
        // waiting and then refused.
        const FileDescriptor file(::open(m_file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (!file.isOpen()) {
            if (errno != ENOENT) {
                moveAside();
            }
            return;
        }
        std::optional<std::string> text = regularFileText(file.get());
        if (!text) {
            moveAside();
            return;
        }
        loadObject(std::move(*text));
    } catch (const std::bad_alloc&) {
        // A file too large for the memory at hand is one more file that cannot be read.
        m_values.clear();
        m_droppedKeys.clear();
        moveAside();
    }
}

void FileDefaults::loadObject(std::string text)
{
    const std::optional<Json> json = parseBounded(std::move(text));
    if (!json || !json->is_object()) {
        moveAside();
        return;
    }
    for (const auto& [key, entry] : json->items()) {
        auto value = decode(entry);
        if (!value) {
            m_droppedKeys.push_back(key);
            continue;
        }
        m_values.emplace(key, std::move(*value));
    }
}

void FileDefaults::moveAside()
{
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(m_clock().time_since_epoch()).count();
    const std::string stem = m_file.string() + ".unreadable-" + std::to_string(stamp);
    for (int attempt = 1; attempt <= maximumAsideNames; ++attempt) {
        std::filesystem::path target = attempt == 1 ? stem : stem + "-" + std::to_string(attempt);
        if (moveWithoutReplacing(m_file, target)) {
            m_movedAside = std::move(target);
            return;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    m_notMovedAside = std::error_code(errno, std::generic_category());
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
    if (m_notMovedAside) {
        throw DefaultsError(DefaultsError::Cause::cannotWrite, m_file.string(),
            "the unreadable file there could not be moved aside (" + m_notMovedAside->message() + ")");
    }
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
