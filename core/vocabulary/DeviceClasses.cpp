/*
 * Sorts a camera into a device class by walking an ordered rule table. classify gets a brand and a
 * cleaned model from CleanUp, and ruleClass tries the rules of that brand from top to bottom until
 * one matches the start of the model. The table is compiled on first use and then shared. The
 * texts of a class are looked up by its enum value.
 */
#include "vocabulary/DeviceClasses.h"

namespace corvel::DeviceClasses {

namespace {

struct RuleRow {
    const char* brand;
    const char* pattern;
    DeviceClass deviceClass;
};

using enum DeviceClass;

// Order matters within a brand: a narrow pattern stands above the wider one that would swallow it.
// "EOS R5" meets EOS R and is mirrorless, while "EOS 90D" falls through to EOS and is a DSLR. The
// lookahead in DSC-RX10(?!0) lets "DSC-RX100" pass on to the compact rule. A lone dot catches the
// models that the brand's earlier rules left over.
constexpr RuleRow ruleRows[] = {
    {"Nikon", R"(D\d)", dslr},
    {"Nikon", R"(Z ?\d|Zf)", mirrorless},
    {"Nikon", R"(COOLPIX|E\d)", compact},
    {"Canon", R"(EOS R|EOS M)", mirrorless},
    {"Canon", R"(EOS)", dslr},
    {"Canon", R"(PowerShot SX)", superzoom},
    {"Canon", R"(PowerShot|IXUS|DIGITAL IXUS|IXY)", compact},
    {"Fujifilm", R"(X-T|X-S|X-H|X-A|X-M)", mirrorless},
    {"Fujifilm", R"(X-E|X-Pro|X100)", rangefinder},
    {"Fujifilm", R"(GFX)", mirrorless},
    {"Fujifilm", R"(FinePix S|FinePix HS)", superzoom},
    {"Fujifilm", R"(FinePix|XF\d|X\d\d)", compact},
    {"Sony", R"(ILCE-6)", rangefinder},
    {"Sony", R"(ILCE|NEX)", mirrorless},
    {"Sony", R"(SLT|DSLR)", dslr},
    {"Sony", R"(DSC-H|DSC-RX10(?!0)|DSC-F828)", superzoom},
    {"Sony", R"(DSC)", compact},
    {"Sony", R"(Xperia|SO-|SOV|[A-Z]{1,2}\d{2,4}[a-z]?$)", phoneModern},
    {"Panasonic", R"(DMC-FZ|DC-FZ)", superzoom},
    {"Panasonic", R"(DMC-G|DC-G|DC-S|DMC-GX|DC-GH)", mirrorless},
    {"Panasonic", R"(DMC|DC-)", compact},
    {"Olympus", R"(.*UZ)", superzoom},
    {"Olympus", R"(E-M|E-P|PEN)", mirrorless},
    {"Olympus", R"(E-\d)", dslr},
    {"Olympus", R"(.)", compact},
    {"Apple", R"(iPad)", tablet},
    {"Apple", R"(iPhone (SE|[3-8](s| Plus|s Plus)?)( \(.*\))?$)", phoneHomeButton},
    {"Apple", R"(iPhone)", phoneModern},
    {"Nokia", R"(Lumia|[1-9]\.\d|X\d|G\d)", phoneModern},
    {"Nokia", R"(.)", phoneClassic},
    {"Sony Ericsson", R"(.)", phoneClassic},
    {"DJI", R"(FC\d|L\d|Mavic|Mini|Air)", drone},
    {"DJI", R"(OT|Osmo|Pocket|Action)", actionCamera},
    {"GoPro", R"(.)", actionCamera},
    {"Insta360", R"(.)", actionCamera},
    {"Xiaomi", R"(.)", phoneModern},
    {"Motorola", R"(.)", phoneModern},
    {"Samsung", R"(SM-|Galaxy|GT-)", phoneModern},
    {"Google", R"(Pixel)", phoneModern},
    {"Huawei", R"(.)", phoneModern},
    {"OnePlus", R"(.)", phoneModern},
    {"HP", R"(PhotoSmart)", compact},
    {"Leica", R"(M\d|M )", rangefinder},
    {"Pentax", R"(K)", dslr},
    {"Ricoh", R"(GR)", compact},
    {"Kodak", R"(.)", compact},
    {"Casio", R"(.)", compact},
};

std::vector<Rule> compileRules()
{
    std::vector<Rule> compiled;
    compiled.reserve(std::size(ruleRows));
    for (const RuleRow& row : ruleRows) {
        // The group keeps the anchor in front of every alternative: without it, ^ would bind only
        // to the first one and the others could match in mid-name. There is no end anchor, so D\d
        // also takes "D750". Case is ignored.
        compiled.push_back(Rule{row.brand,
            CompiledPattern("^(?:" + std::string(row.pattern) + ")", true, "DeviceClasses"), row.deviceClass});
    }
    return compiled;
}

struct ClassText {
    std::string_view raw;
    std::string_view label;
};

// Indexed by the enum's numeric value, so a new class needs its row at the same position. Three
// classes share the label "phone", so only the raw text can be turned back into a class.
constexpr std::array<ClassText, 12> classTexts{{
    {"dslr", "DSLR"},
    {"mirrorless", "mirrorless"},
    {"rangefinder", "rangefinder style"},
    {"compact", "compact"},
    {"superzoom", "superzoom"},
    {"phoneModern", "phone"},
    {"phoneHomeButton", "phone"},
    {"phoneClassic", "phone"},
    {"tablet", "tablet"},
    {"drone", "drone"},
    {"actionCamera", "action camera"},
    {"unknown", "camera"},
}};

} // namespace

const std::vector<Rule>& rules()
{
    static const std::vector<Rule> compiled = compileRules();
    return compiled;
}

std::optional<DeviceClass> ruleClass(std::string_view brand, std::string_view model)
{
    for (const Rule& rule : rules()) {
        // The brand is compared first, exactly and with case, so the regular expression runs only
        // for rows of that brand.
        if (rule.brand == brand && rule.pattern.found(model)) {
            return rule.deviceClass;
        }
    }
    return std::nullopt;
}

DeviceClass classify(OptionalText make, OptionalText model)
{
    const std::optional<std::string> brand = CleanUp::brand(make, model);
    if (!brand) {
        return unknown;
    }
    const std::optional<std::string> cleaned = CleanUp::model(make, model);
    if (!cleaned) {
        return unknown;
    }
    return ruleClass(*brand, *cleaned).value_or(unknown);
}

DeviceClass classifyCameraKey(std::string_view cameraKey)
{
    const auto [brand, model] = CleanUp::splitCameraKey(cameraKey);
    return classify(brand, model);
}

std::string_view label(DeviceClass deviceClass)
{
    return classTexts[static_cast<std::size_t>(deviceClass)].label;
}

bool isPhone(DeviceClass deviceClass)
{
    return deviceClass == phoneModern || deviceClass == phoneHomeButton || deviceClass == phoneClassic;
}

std::string_view rawValue(DeviceClass deviceClass)
{
    return classTexts[static_cast<std::size_t>(deviceClass)].raw;
}

// "unknown" is itself a raw text and gives the class unknown; an unlisted text, such as the label
// "phone", gives absent.
std::optional<DeviceClass> fromRawValue(std::string_view raw)
{
    for (const DeviceClass deviceClass : allCases()) {
        if (rawValue(deviceClass) == raw) {
            return deviceClass;
        }
    }
    return std::nullopt;
}

const std::array<DeviceClass, 12>& allCases()
{
    static constexpr std::array<DeviceClass, 12> cases{dslr, mirrorless, rangefinder, compact, superzoom, phoneModern,
        phoneHomeButton, phoneClassic, tablet, drone, actionCamera, unknown};
    return cases;
}

} // namespace corvel::DeviceClasses
