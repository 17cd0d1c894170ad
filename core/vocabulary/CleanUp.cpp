/*
 * Cleans make and model texts by table lookup first and by general rules where no table row fits.
 * brand() matches the upper-cased make against prefixes and otherwise drops company words; model()
 * calls brand(), uses the result to look for an alias, and then to cut a repeated maker word off
 * the front. cameraKey() joins both results and splitCameraKey() takes such a key apart. Maker
 * words are compared in upper case but cut from the original text, and both splitting and cutting
 * go by whole user-perceived characters, so an accent isn't torn from its letter.
 */
#include "vocabulary/CleanUp.h"

#include "vocabulary/IcuText.h"

#include <unicode/uchar.h>

#include <functional>

namespace corvel::CleanUp {

namespace {

using icu::UnicodeString;
namespace UT = UnicodeText;

// A prefix test by user-perceived characters: "NIKON" followed by a combining accent does not
// begin with "NIKON", since its last character is another one.
bool hasPrefix(const UnicodeString& text, const UnicodeString& prefix)
{
    return text.startsWith(prefix) && UT::isGraphemeBoundary(text, prefix.length());
}

// Splits at every character whose first scalar passes `isSeparator`, dropping empty pieces.
std::vector<UnicodeString> splitWords(const UnicodeString& text, const std::function<bool(UChar32)>& isSeparator)
{
    // Consecutive separators give no empty word: in "A  B" the second space lies exactly at
    // wordStart, so nothing is added for it.
    std::vector<UnicodeString> words;
    const std::vector<int32_t> bounds = UT::graphemeBoundaries(text);
    int32_t wordStart = 0;
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        if (!isSeparator(text.char32At(bounds[i]))) {
            continue;
        }
        if (bounds[i] > wordStart) {
            words.emplace_back(text, wordStart, bounds[i] - wordStart);
        }
        wordStart = bounds[i + 1];
    }
    if (text.length() > wordStart) {
        words.emplace_back(text, wordStart, text.length() - wordStart);
    }
    return words;
}

// Only U+0020 separates here, so a tab stays inside a word, unlike in fallbackBrand(), which
// splits with UT::isWhiteSpace.
bool isSpace(UChar32 c)
{
    return c == U' ';
}

bool holdsLetter(const UnicodeString& text)
{
    const std::vector<int32_t> bounds = UT::graphemeBoundaries(text);
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        if (UT::isAlphabetic(text.char32At(bounds[i]))) {
            return true;
        }
    }
    return false;
}

UnicodeString joined(const std::vector<UnicodeString>& words)
{
    UnicodeString out;
    for (const UnicodeString& word : words) {
        if (!out.isEmpty()) {
            out.append(u' ');
        }
        out.append(word);
    }
    return out;
}

// The first character is kept as it stands, not raised, which is enough for fallbackBrand(), whose
// words are already in upper case by then: "ACME" becomes "Acme".
UnicodeString titleCased(const UnicodeString& word)
{
    const std::vector<int32_t> bounds = UT::graphemeBoundaries(word);
    // Fewer than two bounds means an empty word, for which bounds[1] would be out of range.
    if (bounds.size() < 2) {
        return word;
    }
    UnicodeString out(word, 0, bounds[1]);
    out.append(UT::lower(UnicodeString(word, bounds[1])));
    return out;
}

// "ACME CORPORATION" loses its company word and becomes "Acme"; "AcmeCam Ltd" becomes "AcmeCam",
// since a text in mixed case keeps its spelling. The remaining words are rejoined with single
// spaces.
std::string fallbackBrand(const UnicodeString& make)
{
    std::vector<UnicodeString> kept;
    for (const UnicodeString& word : splitWords(make, UT::isWhiteSpace)) {
        if (!companyWords().contains(UT::toUtf8(UT::composed(UT::upper(word))))) {
            kept.push_back(word);
        }
    }
    // A make of company words alone, such as "CO LTD", is returned whole rather than as an empty
    // brand.
    if (kept.empty()) {
        return UT::toUtf8(make);
    }
    const UnicodeString j = joined(kept);
    // Only a text wholly in upper case is recased. Composing both sides keeps an accented letter
    // written in two code points from counting as a difference. Digits equal their upper-case form
    // too, so a text like "360" is caught by the letter test and returned as it is.
    if (UT::composed(j) != UT::composed(UT::upper(j)) || !holdsLetter(j)) {
        return UT::toUtf8(j);
    }
    std::vector<UnicodeString> titled;
    for (const UnicodeString& word : kept) {
        titled.push_back(titleCased(word));
    }
    return UT::toUtf8(joined(titled));
}

std::optional<std::string> brandOfMake(const UnicodeString& make)
{
    const UnicodeString upperMake = UT::upper(make);
    for (const BrandPrefix& row : brandPrefixes()) {
        const UnicodeString prefix = UT::fromUtf8(row.prefix);
        if (!hasPrefix(upperMake, prefix)) {
            continue;
        }
        // The prefix must end a word: "HPE" isn't taken for "HP" because a letter follows, while
        // "HP 1" and "HP-1" are.
        if (upperMake.length() == prefix.length() || !UT::isAlphabetic(upperMake.char32At(prefix.length()))) {
            return row.brand;
        }
    }
    return fallbackBrand(make);
}

bool holdsControl(const UnicodeString& text)
{
    // moveIndex32 steps over a surrogate pair at once, so char32At() reads each code point once.
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        if (u_charType(text.char32At(i)) == U_CONTROL_CHAR) {
            return true;
        }
    }
    return false;
}

// Looking at single UTF-16 units is enough, as surrogates lie outside the ASCII ranges.
bool holdsAsciiLetterOrDigit(const UnicodeString& text)
{
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t c = text.charAt(i);
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> aliasOf(const std::string& brand, const UnicodeString& model)
{
    const auto& aliases = modelAliases();
    const auto brandAliases = aliases.find(brand);
    if (brandAliases == aliases.end()) {
        return std::nullopt;
    }
    // The whole text comes first because a key may contain spaces, as "Redmi Note 14 Pro
    // 5G/24090RA29G" does. The first word is the second try, so "D5803 Black" still finds the
    // entry for "D5803". Both lookups are case-sensitive.
    if (const auto hit = brandAliases->second.find(UT::toUtf8(model)); hit != brandAliases->second.end()) {
        return hit->second;
    }
    const std::vector<UnicodeString> words = splitWords(model, isSpace);
    if (words.empty()) {
        return std::nullopt;
    }
    if (const auto hit = brandAliases->second.find(UT::toUtf8(words.front())); hit != brandAliases->second.end()) {
        return hit->second;
    }
    return std::nullopt;
}

// The length of the front of `text` whose upper-cased form is `target` (composed), ending on a
// character boundary. Measured in the original text: upper-casing may change the length ("ß"
// becomes "SS"), so the upper-cased length is no measure of how much to cut.
std::optional<int32_t> originalPrefixLength(const UnicodeString& text, const UnicodeString& target)
{
    const std::vector<int32_t> bounds = UT::graphemeBoundaries(text);
    UnicodeString front;
    // Grows the upper-cased front one character at a time: for "Canon EOS" and "CANON " it equals
    // the target after six characters, and 6 is returned. A front that reaches the target's length
    // without being equal, or stops being its beginning, ends the search.
    for (std::size_t i = 1; i < bounds.size(); ++i) {
        UT::appendComposed(front, UT::upper(UnicodeString(text, bounds[i - 1], bounds[i] - bounds[i - 1])));
        if (front.length() >= target.length()) {
            return front == target ? std::optional<int32_t>(bounds[i]) : std::nullopt;
        }
        if (!target.startsWith(front)) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

UnicodeString trimmedOfSpacesAndTabs(const UnicodeString& text)
{
    int32_t start = 0;
    int32_t end = text.length();
    while (start < end && (text.charAt(start) == u' ' || text.charAt(start) == u'\t')) {
        ++start;
    }
    while (end > start && (text.charAt(end - 1) == u' ' || text.charAt(end - 1) == u'\t')) {
        --end;
    }
    return UnicodeString(text, start, end - start);
}

// Drops a leading maker word ("Canon EOS R5" -> "EOS R5") when the model begins with it.
std::optional<UnicodeString> withoutLeadingWord(
    const UnicodeString& model, const UnicodeString& composedUpperModel, const std::string& word)
{
    const UnicodeString upperWord = UT::composed(UT::upper(UT::fromUtf8(word)));
    for (const char16_t joiner : {u' ', u'-'}) {
        const UnicodeString head = UnicodeString(upperWord).append(joiner);
        if (!hasPrefix(composedUpperModel, head)) {
            continue;
        }
        // Three bounds mean two characters. So short a word before a hyphen is left in the model:
        // "LG-P500" stays whole, while "NIKON-D50" loses its maker word.
        if (joiner == u'-' && UT::graphemeBoundaries(upperWord).size() <= 3) {
            continue;
        }
        const std::optional<int32_t> cut = originalPrefixLength(model, head);
        if (!cut) {
            continue;
        }
        const UnicodeString rest = trimmedOfSpacesAndTabs(UnicodeString(model, *cut));
        // A model made of nothing but the word and its hyphen, such as "Canon-", is returned
        // unchanged instead of as an empty name.
        return rest.isEmpty() ? model : rest;
    }
    return std::nullopt;
}

// Needed beside the brand because the two can differ: the make "HMD Global" has the brand "Nokia",
// but a model may begin with "HMD".
std::optional<std::string> firstWordOfMake(OptionalText make)
{
    if (!make) {
        return std::nullopt;
    }
    const std::vector<UnicodeString> words = splitWords(UT::trimmed(UT::fromUtf8(*make)), isSpace);
    if (words.empty()) {
        return std::nullopt;
    }
    return UT::toUtf8(words.front());
}

} // namespace

// Order matters where one prefix begins another: "SONY ERICSSON" must come before "SONY", which
// would fit too, since a space follows it. Prefixes must be in upper case, as they are compared
// with the upper-cased make.
const std::vector<BrandPrefix>& brandPrefixes()
{
    static const std::vector<BrandPrefix> table{
        {"NIKON", "Nikon"},
        {"CANON", "Canon"},
        {"FUJIFILM", "Fujifilm"},
        {"FUJI PHOTO FILM", "Fujifilm"},
        {"APPLE", "Apple"},
        {"PANASONIC", "Panasonic"},
        {"OLYMPUS", "Olympus"},
        {"OM DIGITAL SOLUTIONS", "OM System"},
        {"SONY ERICSSON", "Sony Ericsson"},
        {"SONY", "Sony"},
        {"NOKIA", "Nokia"},
        {"HMD GLOBAL", "Nokia"},
        {"DJI", "DJI"},
        {"XIAOMI", "Xiaomi"},
        {"MOTOROLA", "Motorola"},
        {"GOPRO", "GoPro"},
        {"HEWLETT-PACKARD", "HP"},
        {"HP", "HP"},
        {"EASTMAN KODAK", "Kodak"},
        {"KODAK", "Kodak"},
        {"SAMSUNG", "Samsung"},
        {"GOOGLE", "Google"},
        {"HUAWEI", "Huawei"},
        {"ONEPLUS", "OnePlus"},
        {"LG ELECTRONICS", "LG"},
        {"LGE", "LG"},
        {"LEICA", "Leica"},
        {"PENTAX", "Pentax"},
        {"RICOH", "Ricoh"},
        {"CASIO", "Casio"},
        {"KONICA MINOLTA", "Konica Minolta"},
        {"MINOLTA", "Minolta"},
        {"SIGMA", "Sigma"},
        {"HASSELBLAD", "Hasselblad"},
        {"INSTA360", "Insta360"},
        {"ARASHI VISION", "Insta360"},
        {"NORITSU", "Noritsu"},
    };
    return table;
}

// Words are compared whole after splitting at white space, so a spelling with its own punctuation,
// such as "CO.,LTD", needs its own entry.
const std::set<std::string, std::less<>>& companyWords()
{
    static const std::set<std::string, std::less<>> words{
        "CORPORATION",
        "CORP",
        "CORP.",
        "CO",
        "CO.",
        "CO.,LTD",
        "CO.,LTD.",
        "CO,.LTD.",
        "LTD",
        "LTD.",
        "INC",
        "INC.",
        "COMPANY",
        "IMAGING",
        "OPTICAL",
        "ELECTRONICS",
        "AG",
        "GMBH",
        "LIMITED",
    };
    return words;
}

// The outer key must be spelled exactly as brand() returns it, "Apple" and not "APPLE".
const std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>& modelAliases()
{
    static const std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> aliases{
        {"Apple", {{"iPhone11,8", "iPhone XR"}}},
        {"Sony", {{"LT25i", "Xperia V"}, {"D5803", "Xperia Z3 Compact"}}},
        {"Xiaomi", {{"24090RA29G", "Redmi Note 14 Pro 5G"}, {"Redmi Note 14 Pro 5G/24090RA29G", "Redmi Note 14 Pro 5G"},
                       {"M2101K6G", "Redmi Note 10 Pro"}}},
        {"Motorola", {{"MB526", "Defy+"}}},
    };
    return aliases;
}

std::optional<std::string> brand(OptionalText make, OptionalText model)
{
    if (make) {
        const UnicodeString trimmedMake = UT::trimmed(UT::fromUtf8(*make));
        if (!trimmedMake.isEmpty()) {
            // A make with text in it settles the brand, as brandOfMake() falls back on the make
            // itself; the model is only asked when the make is absent or blank.
            return brandOfMake(trimmedMake);
        }
    }
    if (!model) {
        return std::nullopt;
    }
    const UnicodeString trimmedModel = UT::trimmed(UT::fromUtf8(*model));
    // Case counts here: "iPhone 12" gives "Apple", "IPHONE 12" gives nothing.
    if (hasPrefix(trimmedModel, u"iPhone") || hasPrefix(trimmedModel, u"iPad")) {
        return std::string("Apple");
    }
    return std::nullopt;
}

std::optional<std::string> model(OptionalText make, OptionalText model)
{
    if (!model) {
        return std::nullopt;
    }
    const UnicodeString text = UT::trimmed(UT::fromUtf8(*model));
    // A name of signs alone, such as "---", or one holding a control character gives no model, and
    // so no camera key.
    if (text.isEmpty() || holdsControl(text) || !holdsAsciiLetterOrDigit(text)) {
        return std::nullopt;
    }
    const std::string textUtf8 = UT::toUtf8(text);
    const std::optional<std::string> maker = brand(make, textUtf8);
    if (maker) {
        // The alias is looked up before a maker word is cut, because the lookup needs the uncut
        // text, and its name is returned as the table has it.
        if (auto alias = aliasOf(*maker, text)) {
            return alias;
        }
    }
    std::vector<std::string> candidates;
    if (maker) {
        candidates.push_back(*maker);
    }
    if (auto word = firstWordOfMake(make)) {
        candidates.push_back(std::move(*word));
    }
    const UnicodeString composedUpper = UT::composed(UT::upper(text));
    // The first candidate that fits ends the search. With the make "NIKON CORPORATION", the model
    // "NIKON D750" begins with "NIKON " and becomes "D750".
    for (const std::string& candidate : candidates) {
        if (auto rest = withoutLeadingWord(text, composedUpper, candidate)) {
            return UT::toUtf8(*rest);
        }
    }
    return textUtf8;
}

std::optional<std::string> cameraKey(OptionalText make, OptionalText model)
{
    // The qualified name is needed because the parameter model hides the function.
    std::optional<std::string> cleaned = CleanUp::model(make, model);
    if (!cleaned) {
        return std::nullopt;
    }
    const std::optional<std::string> maker = brand(make, model);
    if (!maker) {
        return cleaned;
    }
    return *maker + std::string(cameraKeySeparator) + *cleaned;
}

std::pair<std::optional<std::string>, std::string> splitCameraKey(std::string_view key)
{
    // Cutting at the first separator leaves a later one in the model part.
    const std::size_t at = key.find(cameraKeySeparator);
    if (at == std::string_view::npos) {
        return {std::nullopt, std::string(key)};
    }
    return {std::string(key.substr(0, at)), std::string(key.substr(at + cameraKeySeparator.size()))};
}

} // namespace corvel::CleanUp
