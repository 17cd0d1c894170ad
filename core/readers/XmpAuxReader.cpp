/*
 * Runs a packet through expat in a single call and picks two values out of the event stream,
 * without building a tree. `read` creates the parser and a `Reading`, whose static handlers
 * forward each event to the member functions; these track the depth to know where a property may
 * stand. Values from attributes and from element text both end in `take`. A handler that has seen
 * enough or refuses the packet stops the parser, so `read` has to tell from the state of `Reading`
 * why parsing ended.
 */
#include "readers/XmpAuxReader.h"

#include <memory>
#include <new>

#include <expat.h>

#include "store/StoredText.h"

namespace corvel::XmpAuxReader {

namespace {

// Between a namespace and a local name in the names the parser gives; neither holds a blank.
constexpr XML_Char separator = ' ';
constexpr std::string_view rdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";

using Property = std::optional<std::string> XmpAux::*;

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using Parser = std::unique_ptr<XML_ParserStruct, ParserFree>;

struct Name {
    std::string_view space;
    std::string_view local;
};

Name split(const XML_Char* name)
{
    const std::string_view text(name);
    const std::size_t at = text.rfind(separator);
    return at == std::string_view::npos ? Name{{}, text} : Name{text.substr(0, at), text.substr(at + 1)};
}

bool isRdf(Name name, std::string_view local)
{
    return name.space == rdfNamespace && name.local == local;
}

// Returns the member that the name fills, so that attributes and elements share one way to store a
// value; null for every other name.
Property auxProperty(Name name)
{
    if (name.space != auxNamespace) {
        return nullptr;
    }
    if (name.local == "Lens") {
        return &XmpAux::lens;
    }
    return name.local == "SerialNumber" ? &XmpAux::serialNumber : nullptr;
}

// The parser's events, followed from the root: the properties are the attributes and the child
// elements of a description directly inside the RDF element. What a property's element holds is
// its value only when that is plain text: neither a structure nor a resource.
class Reading {
public:
    explicit Reading(XML_Parser parser) : m_parser(parser) { }

    const XmpAux& values() const { return m_values; }
    std::optional<XmpPacketError> refusal() const { return m_refusal; }
    bool rootEnded() const { return m_rootEnded; }

    static void XMLCALL start(void* self, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<Reading*>(self)->onStart(split(name), attributes);
    }
    static void XMLCALL end(void* self, const XML_Char*) { static_cast<Reading*>(self)->onEnd(); }
    static void XMLCALL text(void* self, const XML_Char* text, int length)
    {
        static_cast<Reading*>(self)->onText(std::string_view(text, static_cast<std::size_t>(length)));
    }
    static void XMLCALL documentType(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<Reading*>(self)->refuse(XmpPacketError::documentType);
    }

private:
    // The stop is final, but expat may still deliver an event or two, such as the end of an empty
    // element. The reason is therefore kept in `m_refusal`, which `read` checks first.
    void refuse(XmpPacketError error)
    {
        m_refusal = error;
        XML_StopParser(m_parser, XML_FALSE);
    }

    void onStart(Name name, const XML_Char** attributes)
    {
        // With the usual wrapper, the root is at depth 1, RDF at 2, the description at 3 and
        // `Lens` at 4, so `m_rdfDepth` is 2 and the property is at `m_rdfDepth + 2`. Without the
        // wrapper RDF is the root and everything moves up by one.
        if (++m_depth > deepestElement) {
            refuse(XmpPacketError::tooDeep);
        } else if (m_property != nullptr) {
            // An element inside the property makes it a structure, whose text is not taken as the
            // value.
            m_simple = false;
        } else if (m_rdfDepth == 0) {
            m_rdfDepth = isRdf(name, "RDF") ? m_depth : 0;
        } else if (m_depth == m_rdfDepth + 1) {
            m_inDescription = isRdf(name, "Description");
            if (m_inDescription) {
                readAttributes(attributes);
            }
        } else if (m_depth == m_rdfDepth + 2 && m_inDescription) {
            m_property = auxProperty(name);
            m_simple = !hasStructureOrResource(attributes);
            m_text.clear();
        }
    }

    void onEnd()
    {
        // The depth test lets the ends of nested elements pass, so only the property's own end
        // stores the text and clears `m_property`.
        if (m_property != nullptr && m_depth == m_rdfDepth + 2) {
            if (m_simple) {
                take(m_property, m_text);
            }
            m_property = nullptr;
        }
        if (m_depth == m_rdfDepth) {
            m_rdfDepth = 0;
        }
        // Writers pad a packet, and some leave bytes after it: what follows the root is not read.
        if (m_depth == 1) {
            m_rootEnded = true;
            XML_StopParser(m_parser, XML_FALSE);
        }
        --m_depth;
    }

    // Expat may hand over one run of text in several pieces, so they are appended until the end
    // event. Text of nested elements lies deeper and is skipped.
    void onText(std::string_view text)
    {
        // One byte past the longest value is enough to know that the value is left out.
        if (m_property != nullptr && m_depth == m_rdfDepth + 2 && StoredText::fits(m_text)) {
            m_text += text.substr(0, StoredText::longest + 1 - m_text.size());
        }
    }

    void readAttributes(const XML_Char** attributes)
    {
        for (; attributes[0] != nullptr; attributes += 2) {
            const Property property = auxProperty(split(attributes[0]));
            if (property != nullptr) {
                take(property, attributes[1]);
            }
        }
    }

    // When a property appears more than once, the last value that fits wins; an overlong one is
    // counted and leaves an earlier value standing.
    void take(Property property, std::string_view value)
    {
        if (StoredText::fits(value)) {
            m_values.*property = std::string(value);
        } else {
            ++m_values.overlong;
        }
    }

    static bool hasStructureOrResource(const XML_Char** attributes)
    {
        for (; attributes[0] != nullptr; attributes += 2) {
            const Name name = split(attributes[0]);
            if (isRdf(name, "parseType") || isRdf(name, "resource")) {
                return true;
            }
        }
        return false;
    }

    XML_Parser m_parser;
    XmpAux m_values;
    int m_depth = 0;
    // Depth of the open RDF element, 0 while none is open; the root is at 1, so 0 is never a real
    // depth.
    int m_rdfDepth = 0;
    // Stays set after a description closes; the next element at that depth decides it anew before
    // anything deeper is looked at.
    bool m_inDescription = false;
    Property m_property = nullptr;
    bool m_simple = false;
    std::string m_text;
    std::optional<XmpPacketError> m_refusal;
    bool m_rootEnded = false;
};

} // namespace

std::variant<XmpAux, XmpPacketError> read(std::string_view packet)
{
    // Checked first, which also keeps the size within the `int` that `XML_Parse` takes.
    if (packet.size() > largestPacket) {
        return XmpPacketError::tooLarge;
    }
    const Parser parser(XML_ParserCreateNS(nullptr, separator));
    if (!parser) {
        throw std::bad_alloc();
    }
    Reading reading(parser.get());
    XML_SetUserData(parser.get(), &reading);
    XML_SetElementHandler(parser.get(), Reading::start, Reading::end);
    XML_SetCharacterDataHandler(parser.get(), Reading::text);
    // Entities are declared only in a document type; refusing one keeps every expansion away.
    XML_SetStartDoctypeDeclHandler(parser.get(), Reading::documentType);
    const XML_Status status = XML_Parse(parser.get(), packet.data(), static_cast<int>(packet.size()), XML_TRUE);
    if (const std::optional<XmpPacketError> refusal = reading.refusal()) {
        return *refusal;
    }
    // Stopping at the root's end makes `XML_Parse` report an error as well, so that abort counts
    // as success. An empty or truncated packet never reaches the root's end and is refused here.
    if (status != XML_STATUS_OK && !(reading.rootEnded() && XML_GetErrorCode(parser.get()) == XML_ERROR_ABORTED)) {
        return XmpPacketError::notWellFormed;
    }
    // A well-formed packet with neither property gives an empty `XmpAux`, not an error.
    return reading.values();
}

} // namespace corvel::XmpAuxReader
