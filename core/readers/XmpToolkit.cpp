#include "readers/XmpToolkit.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>

#include <dlfcn.h>

// exiv2 0.27 spells its owning pointers as std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace corvel::XmpToolkit {

namespace {

using Decode = int (*)(Exiv2::XmpData&, const std::string&);

// Exclusive while a decode may add namespaces to the toolkit's table, shared while decodes only
// read it. Guards `g_registered` too.
std::shared_mutex g_table;
// Namespace names, as packets write them, that an exclusive decode registered with both the toolkit
// and exiv2: a later packet declaring only these changes neither table.
std::set<std::string, std::less<>> g_registered;
// exiv2 takes this around each namespace registration of its own.
std::mutex g_registration;
std::atomic<std::uint64_t> g_decodes{0};
thread_local const std::function<bool(std::string_view)>* t_wanted = nullptr;

void lockRegistration(void*, bool lock)
{
    if (lock) {
        g_registration.lock();
    } else {
        g_registration.unlock();
    }
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The value of the attribute whose name ends at `at` (`= "value"` or `= 'value'`, blanks allowed
// around "="); absent when none follows, as after the word in a text.
std::optional<std::string_view> attributeValue(std::string_view text, std::size_t at)
{
    while (at < text.size() && text[at] != '=' && !isSpace(text[at]) && text[at] != '>' && text[at] != '/') {
        ++at;
    }
    while (at < text.size() && isSpace(text[at])) {
        ++at;
    }
    if (at >= text.size() || text[at] != '=') {
        return std::nullopt;
    }
    ++at;
    while (at < text.size() && isSpace(text[at])) {
        ++at;
    }
    if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) {
        return std::nullopt;
    }
    const std::size_t end = text.find(text[at], at + 1);
    return end == std::string_view::npos ? std::nullopt : std::optional(text.substr(at + 1, end - at - 1));
}

// exiv2's own decode: the definition that the one below stands in front of, found by the name this
// one is exported under.
Decode libraryDecode()
{
    static const Decode decode = [] {
        Dl_info info{};
        const Decode own = &Exiv2::XmpParser::decode;
        if (dladdr(reinterpret_cast<void*>(own), &info) == 0 || info.dli_sname == nullptr) {
            return Decode{nullptr};
        }
        return reinterpret_cast<Decode>(dlsym(RTLD_NEXT, info.dli_sname));
    }();
    return decode;
}

bool allRegistered(const std::optional<std::vector<std::string_view>>& names)
{
    return names && std::all_of(names->begin(), names->end(), [](std::string_view name) {
        return g_registered.find(name) != g_registered.end();
    });
}

// The namespaces of the packet's wrapper and of RDF itself, which every packet declares and which
// never name a schema of properties.
bool isSyntaxNamespace(std::string_view name)
{
    return name == "adobe:ns:meta/" || name == "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
}

// After an exclusive decode the toolkit holds every namespace the packet declared. exiv2 holds the
// schemas it met, and registers a schema it does not know (in both tables) when a later packet
// uses one: only namespaces it knows, and those that are never schemas, are safe to read in
// parallel.
void noteRegistered(const std::optional<std::vector<std::string_view>>& names)
{
    if (!names) {
        return;
    }
    for (const std::string_view name : *names) {
        if (isSyntaxNamespace(name) || (!name.empty() && !Exiv2::XmpProperties::prefix(std::string(name)).empty())) {
            g_registered.emplace(name);
        }
    }
}

} // namespace

void setUp()
{
    static std::once_flag once;
    std::call_once(once, [] { Exiv2::XmpParser::initialize(lockRegistration, nullptr); });
}

std::uint64_t decodeCount()
{
    return g_decodes.load();
}

DecodeOnly::DecodeOnly(std::function<bool(std::string_view)> wanted) : m_wanted(std::move(wanted))
{
    t_wanted = &m_wanted;
}

DecodeOnly::~DecodeOnly()
{
    t_wanted = nullptr;
}

std::optional<std::vector<std::string_view>> declaredNamespaces(std::string_view packet)
{
    if (packet.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::vector<std::string_view> names;
    constexpr std::string_view attribute = "xmlns";
    for (std::size_t at = packet.find(attribute); at != std::string_view::npos;
         at = packet.find(attribute, at + attribute.size())) {
        const std::size_t nameEnd = at + attribute.size();
        const bool startsAttribute = at > 0 && isSpace(packet[at - 1]);
        const bool endsName
            = nameEnd < packet.size() && (packet[nameEnd] == ':' || packet[nameEnd] == '=' || isSpace(packet[nameEnd]));
        if (!startsAttribute || !endsName) {
            continue;
        }
        if (const std::optional<std::string_view> value = attributeValue(packet, nameEnd)) {
            names.push_back(*value);
        }
    }
    return names;
}

} // namespace corvel::XmpToolkit

// exiv2's image readers call the decoder through its exported name, so this definition takes their
// calls in this process (it interposes the library's, which it then calls under the lock). The
// library gives no hook of its own for it.
int Exiv2::XmpParser::decode(Exiv2::XmpData& xmpData, const std::string& xmpPacket)
{
    using namespace corvel::XmpToolkit;
    const Decode decode = libraryDecode();
    if (decode == nullptr) {
        return 2; // as the library answers when its toolkit cannot start
    }
    if (t_wanted != nullptr && !(*t_wanted)(xmpPacket)) {
        xmpData.clear();
        xmpData.setPacket(xmpPacket);
        return 0;
    }
    ++g_decodes;
    const std::optional<std::vector<std::string_view>> names = declaredNamespaces(xmpPacket);
    {
        const std::shared_lock reading(g_table);
        if (allRegistered(names)) {
            return decode(xmpData, xmpPacket);
        }
    }
    const std::unique_lock registering(g_table);
    const int result = decode(xmpData, xmpPacket);
    noteRegistered(names);
    return result;
}

#pragma GCC diagnostic pop
