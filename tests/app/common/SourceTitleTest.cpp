/*
 * Checks the title shown for a photo source, given its kind, an optional location and a recorded
 * name. Three kinds have a fixed title, while a folder takes the first name available: the last
 * part of its path, then the recorded name, then a general word.
 */
#include <QTest>

#include "common/SourceTitle.h"

// The test table stores these types in QVariants. The macro belongs at global scope, so the corvel
// type is written with its namespace.
Q_DECLARE_METATYPE(corvel::SourceKind)
Q_DECLARE_METATYPE(std::optional<std::filesystem::path>)

namespace corvel {

class SourceTitleTest : public QObject {
    Q_OBJECT

private slots:
    void everySourceHasOneTitle_data()
    {
        using Location = std::optional<std::filesystem::path>;
        QTest::addColumn<SourceKind>("kind");
        QTest::addColumn<Location>("location");
        QTest::addColumn<QString>("recordName");
        QTest::addColumn<QString>("title");
        // The location is given but plays no part, as this kind has a fixed title.
        QTest::newRow("Lightroom") << SourceKind::lightroom << Location("/p/Lib.lrlibrary") << QString()
                                   << QStringLiteral("Lightroom");
        QTest::newRow("Apple Photos") << SourceKind::applePhotos << Location() << QString()
                                      << QStringLiteral("Apple Photos");
        QTest::newRow("sample") << SourceKind::sample << Location() << QString() << QStringLiteral("Sample");
        // The path wins over the recorded name, so "stored" must not appear.
        QTest::newRow("folder") << SourceKind::folder << Location("/home/me/Trip 2019") << QStringLiteral("stored")
                                << QStringLiteral("Trip 2019");
        // std::filesystem gives an empty filename for a path that ends in a slash, so the title
        // has to come from the part before it.
        QTest::newRow("folder ending in a slash") << SourceKind::folder << Location("/home/me/Trip 2019/")
                                                  << QStringLiteral("stored") << QStringLiteral("Trip 2019");
        QTest::newRow("folder known by its row")
            << SourceKind::folder << Location() << QStringLiteral("Trip 2019") << QStringLiteral("Trip 2019");
        QTest::newRow("folder known by nothing")
            << SourceKind::folder << Location() << QString() << QStringLiteral("Folder");
        // On Linux a path is plain bytes and need not be UTF-8. The bytes C9 and E9 are invalid
        // here, and each becomes one replacement character while the t between them stays.
        QTest::newRow("name that is not UTF-8")
            << SourceKind::folder << Location("/home/me/\xC9t\xE9") << QString() << QStringLiteral("\uFFFDt\uFFFD");
    }

    void everySourceHasOneTitle()
    {
        QFETCH(SourceKind, kind);
        QFETCH(std::optional<std::filesystem::path>, location);
        QFETCH(QString, recordName);
        QFETCH(QString, title);
        QCOMPARE(sourceTitle(kind, location, recordName.toStdString()), title);
    }
};

} // namespace corvel

QTEST_GUILESS_MAIN(corvel::SourceTitleTest)
#include "SourceTitleTest.moc"
