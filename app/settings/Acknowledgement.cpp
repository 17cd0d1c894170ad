/*
 * Builds the list of credits from fixed tables and from licence texts read out of the resources.
 * `make` puts four credits first and then runs through `linkedWorks`; `made` turns a table entry
 * into a finished credit by joining the texts that `licenceText` reads. The country borders skip
 * that path, as their notice is written in the code. `all` does this once for the application's
 * own folder, while `make` reads afresh from the folder it is given.
 */
#include "settings/Acknowledgement.h"

#include <QFile>
#include <QStringDecoder>

// Resources compiled into a static library are linked only when something names them.
static void initLicenceResources()
{
    // The macro declares a function of the global namespace, so it has to be used outside
    // `corvel`.
    Q_INIT_RESOURCE(licences);
}

namespace corvel::Acknowledgements {

namespace {

/// A credit whose text is made of one or more licence resources, in order.
struct Credit {
    const char* name;
    const char* role;
    const char* licence;
    // Bare names: `licenceText` adds the folder and the .txt ending.
    QStringList resources;
};

// Corvel runs on whatever computer holds the photos, so the notice names no kind of machine.
QString naturalEarthNotice()
{
    return QStringLiteral(
        "Natural Earth 1:50m Admin 0 Countries, used on this computer to find the country a photo was taken in.\n\n"
        "Natural Earth map data is in the public domain: no permission is needed to use it.\n\n"
        "Made with Natural Earth. Free vector and raster map data at naturalearthdata.com.");
}

const std::vector<Credit>& linkedWorks()
{
    static const std::vector<Credit> credits{
        {"Inter", "Interface typeface", "SIL Open Font License 1.1", {QStringLiteral("Inter-OFL")}},
        {"Qt", "Interface toolkit", "LGPL 3.0",
            {QStringLiteral("Qt-LICENSE"), QStringLiteral("LGPL-3"), QStringLiteral("GPL-3")}},
        {"SQLite", "Database engine", "Public domain", {QStringLiteral("SQLite-LICENSE")}},
        {"ICU", "Unicode text", "MIT License", {QStringLiteral("ICU-LICENSE")}},
        {"exiv2", "Image metadata", "GPL 2.0 or later", {QStringLiteral("exiv2-LICENSE"), QStringLiteral("GPL-2")}},
        {"FFmpeg", "Video details", "GPL 2.0 or later",
            {QStringLiteral("FFmpeg-LICENSE"), QStringLiteral("GPL-2"), QStringLiteral("LGPL-2.1")}},
        {"libheif", "HEIC thumbnails", "LGPL 3.0 or later",
            {QStringLiteral("libheif-LICENSE"), QStringLiteral("LGPL-3"), QStringLiteral("GPL-3")}},
        {"libplist", "Property lists", "LGPL 2.1 or later",
            {QStringLiteral("libplist-LICENSE"), QStringLiteral("LGPL-2.1")}},
        {"xxHash", "File fingerprints", "BSD 2-Clause License", {QStringLiteral("xxHash-LICENSE")}},
        {"nlohmann-json", "JSON", "MIT License", {QStringLiteral("nlohmann-json-LICENSE")}},
        {"Expat", "XMP packets", "MIT License", {QStringLiteral("expat-LICENSE")}},
        {"zlib", "Compressed movie headers", "zlib License", {QStringLiteral("zlib-LICENSE")}},
        {"libseccomp", "Video reader sandbox", "LGPL 2.1",
            {QStringLiteral("libseccomp-LICENSE"), QStringLiteral("LGPL-2.1")}},
    };
    return credits;
}

Acknowledgement made(const Credit& credit, const QString& folder)
{
    QStringList texts;
    for (const QString& resource : credit.resources) {
        const QString text = licenceText(folder, resource);
        // A text that could not be read is left out, so it adds no blank gap between the others;
        // if none can be read, the credit still appears with an empty text.
        if (!text.isEmpty()) {
            texts.append(text);
        }
    }
    return {QString::fromUtf8(credit.name), QString::fromUtf8(credit.role), QString::fromUtf8(credit.licence),
        texts.join(QStringLiteral("\n\n"))};
}

} // namespace

QString licenceText(const QString& folder, const QString& name)
{
    // Has to come before the file is opened, or the resource path might not be registered yet.
    initLicenceResources();
    QFile file(folder + QLatin1Char('/') + name + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    // Stateless, so a character cut off at the end of the file counts as an error instead of being
    // held back for more input.
    auto decode = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(bytes);
    // Checked only now because `readAll` reports no failure itself and the decoder knows of bad
    // bytes only after it has run. Either way the whole text is dropped rather than shown in part.
    if (decode.hasError() || file.error() != QFileDevice::NoError) {
        return {};
    }
    return text.trimmed();
}

std::vector<Acknowledgement> make(const QString& folder)
{
    std::vector<Acknowledgement> list{
        made({"SQLiteCpp", "Database library", "MIT License", {QStringLiteral("SQLiteCpp-LICENSE")}}, folder),
        made({"Anton", "Display typeface", "SIL Open Font License 1.1", {QStringLiteral("Anton-OFL")}}, folder),
        made({"Playfair Display", "Italic typeface", "SIL Open Font License 1.1",
                 {QStringLiteral("PlayfairDisplay-OFL")}},
            folder),
        {QStringLiteral("Natural Earth"), QStringLiteral("Country borders"), QStringLiteral("Public domain"),
            naturalEarthNotice()},
    };
    for (const Credit& credit : linkedWorks()) {
        list.push_back(made(credit, folder));
    }
    return list;
}

const std::vector<Acknowledgement>& all()
{
    static const std::vector<Acknowledgement> list = make(resourceFolder);
    return list;
}

} // namespace corvel::Acknowledgements
