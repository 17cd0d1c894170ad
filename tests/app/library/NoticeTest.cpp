/*
 * Checks how notices are ordered, replaced and cleared, how the built notices are worded, and how
 * a source gets its display name. Everything works on plain values, with no library, store or
 * scan. A notice list is a vector with the newest entry in front, and the NoticeList functions
 * change it in place, so the tests compare the ids left in it. The clearing test takes its cases
 * from the data function of the same name.
 */
#include <QTest>

#include "library/Notice.h"
#include "library/SourceState.h"

namespace corvel {

namespace {

// Title and message are the same for every notice made here, so that two of them differ just by id
// and action.
Notice plain(const char* id, std::optional<Notice::Action> action = std::nullopt)
{
    return {QString::fromUtf8(id), QStringLiteral("t"), QStringLiteral("m"), std::move(action)};
}

std::vector<std::string> ids(const std::vector<Notice>& notices)
{
    std::vector<std::string> list;
    for (const Notice& notice : notices) {
        list.push_back(notice.id.toStdString());
    }
    return list;
}

std::string joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words) {
        // The space goes in front of each word but the first: "a" and "b" give "a b", and an empty
        // list gives an empty text.
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

} // namespace

class NoticeTest : public QObject {
    Q_OBJECT

private slots:
    void aNewerNoticeReplacesTheOlderOneOfItsIdAtTheFront()
    {
        std::vector<Notice> notices;
        NoticeList::post(notices, plain("a"));
        NoticeList::post(notices, plain("photos-access"));
        NoticeList::post(notices, plain("c"));
        QCOMPARE(ids(notices), std::vector<std::string>({"c", "photos-access", "a"}));

        Notice newer = plain("photos-access");
        newer.title = QStringLiteral("newer");
        // Posting an id that is already listed removes the old entry and puts the new one in
        // front, so c, photos-access, a becomes photos-access, c, a. The title check shows that
        // the newer of the two was kept.
        NoticeList::post(notices, newer);
        QCOMPARE(ids(notices), std::vector<std::string>({"photos-access", "c", "a"}));
        QCOMPARE(notices.front().title, QStringLiteral("newer"));

        // The result tells whether a notice with that id was there to remove; an unknown id is no
        // error.
        QVERIFY(!NoticeList::dismiss(notices, QStringLiteral("gone")));
        QVERIFY(NoticeList::dismiss(notices, QStringLiteral("c")));
        QCOMPARE(ids(notices), std::vector<std::string>({"photos-access", "a"}));
    }

    void clearingASourceDropsOnlyTheNoticesThatBelongToIt_data()
    {
        // Each row names the source to clear, an optional library package, and the ids that must
        // survive, in their original order.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("kept");
        // Three notices go here. The format notice carries no action, so it is tied to Lightroom
        // by its id, while the other two also name the source in their actions.
        QTest::newRow("lightroom") << QStringLiteral("lightroom") << QString()
                                   << QStringLiteral("folder-read photos-read holiday-read photos-access wrong-pick");
        QTest::newRow("folder") << QStringLiteral("/photos/Trip") << QString()
                                << QStringLiteral("lightroom-format lightroom-read interrupted-lightroom photos-read "
                                                  "holiday-read photos-access wrong-pick");
        // Without a package, the notice that names no path goes and the one about the Holiday
        // package stays. The next row is the reverse: given that package, the notice about it goes
        // and the general one stays.
        QTest::newRow("photos library in use")
            << QStringLiteral("applePhotos") << QString()
            << QStringLiteral("lightroom-format lightroom-read interrupted-lightroom folder-read holiday-read "
                              "photos-access wrong-pick");
        QTest::newRow("photos package handed over")
            << QStringLiteral("applePhotos") << QStringLiteral("/photos/Holiday.photoslibrary")
            << QStringLiteral("lightroom-format lightroom-read interrupted-lightroom folder-read photos-read "
                              "photos-access wrong-pick");
    }

    void clearingASourceDropsOnlyTheNoticesThatBelongToIt()
    {
        QFETCH(QString, source);
        QFETCH(QString, candidate);
        QFETCH(QString, kept);
        // Covers both ways a notice can belong to a source, by id and by action. The last two ask
        // the user to choose a library and name no source, so they survive in all four rows.
        std::vector<Notice> notices{plain("lightroom-format"), plain("lightroom-read", Notice::ScanAgain{"lightroom"}),
            plain("interrupted-lightroom", Notice::Resume{"lightroom"}),
            plain("folder-read", Notice::ScanAgain{"/photos/Trip"}),
            plain("photos-read", Notice::ScanAgain{"applePhotos"}),
            plain("holiday-read", Notice::ScanAgain{"applePhotos", "/photos/Holiday.photoslibrary"}),
            plain("photos-access", Notice::ChoosePhotosLibrary{}), plain("wrong-pick", Notice::ChooseLightroom{})};
        // An empty candidate in the table stands for no package at all, which is passed as nullopt
        // and not as an empty path.
        NoticeList::clearFor(notices, source.toStdString(),
            candidate.isEmpty() ? std::nullopt : std::optional<std::filesystem::path>(candidate.toStdString()));
        QCOMPARE(QString::fromStdString(joined(ids(notices))), kept);
    }

    void theBuiltNoticesSayWhatHappenedAndWhatToDo()
    {
        const Notice wrong = Notice::wrongPick({LibraryPick::Problem::Cause::notALightroomLibrary, "Trips"});
        QCOMPARE(wrong.id, QStringLiteral("wrong-pick"));
        QCOMPARE(wrong.title, QStringLiteral("Not a Lightroom library"));
        QCOMPARE(
            wrong.message, QStringLiteral("“Trips” is not a Lightroom library. Pick “Lightroom Library.lrlibrary”, "
                                          "usually in your Pictures folder. Nothing was changed."));
        QCOMPARE(wrong.action, std::optional<Notice::Action>(Notice::ChooseLightroom{}));

        // The action follows the kind of library that was picked: a bad Photos package leads to
        // choosing a Photos library, a bad Lightroom one to choosing Lightroom.
        const Notice photos = Notice::wrongPick({LibraryPick::Problem::Cause::noPhotosDatabase, "X.photoslibrary"});
        QCOMPARE(photos.title, QStringLiteral("This Photos library cannot be read"));
        QCOMPARE(photos.action, std::optional<Notice::Action>(Notice::ChoosePhotosLibrary{}));

        // A catalogue that exists but may not be read is not reported as a missing one.
        const Notice unreadable
            = Notice::wrongPick({LibraryPick::Problem::Cause::lightroomCatalogUnreadable, "Trips.lrlibrary"});
        QCOMPARE(unreadable.title, QStringLiteral("This Lightroom library cannot be read"));
        QVERIFY(unreadable.message.contains(QStringLiteral("permissions")));
        QCOMPARE(unreadable.action, std::optional<Notice::Action>(Notice::ChooseLightroom{}));

        // The source id goes into both the notice id and the Resume action, while the display name
        // appears in the message. Two sources with the same name therefore get separate notices.
        const Notice interrupted = Notice::interrupted(QStringLiteral("Trip"), "/photos/Trip");
        QCOMPARE(interrupted.id, QStringLiteral("interrupted-/photos/Trip"));
        QCOMPARE(interrupted.title, QStringLiteral("Scan interrupted"));
        QCOMPARE(
            interrupted.message, QStringLiteral("The last scan of Trip stopped before it finished, probably because "
                                                "Corvel quit. The numbers from the scan before are unchanged."));
        QCOMPARE(interrupted.action, std::optional<Notice::Action>(Notice::Resume{"/photos/Trip"}));

        // The last argument selects the folder wording. False speaks of a library and of free
        // space for it; true asks about the folder and its disk.
        const Notice library = Notice::readFailed(QStringLiteral("Lightroom"), "lightroom", false);
        QCOMPARE(library.title, QStringLiteral("Library could not be opened"));
        QVERIFY(library.message.contains(QStringLiteral("free space on this computer")));
        QCOMPARE(Notice::readFailed(QStringLiteral("Trip"), "/t", true).message,
            QStringLiteral(
                "Corvel could not read Trip. Check the folder is still there and its disk is connected, then "
                "scan again."));
    }

    void aSourceIsNamedByItsKindOrItsFolder()
    {
        // The trailing slash is dropped from the id, so the same folder written with or without it
        // is one source. The name is the last part of the path.
        SourceState folder = SourceState::folder("/photos/Summer 2024/");
        QCOMPARE(folder.id, std::string("/photos/Summer 2024"));
        QCOMPARE(folder.displayName(), QStringLiteral("Summer 2024"));
        folder.url.reset();
        QCOMPARE(folder.displayName(), QStringLiteral("Folder"));
        // With the url gone, the name comes from the record. Just before, with neither of them, it
        // was the plain word for a folder.
        folder.record = SourceRecord{4, "folder", "Summer", "/photos/Summer 2024", std::nullopt};
        QCOMPARE(folder.displayName(), QStringLiteral("Summer"));
        QCOMPARE(SourceState::fresh(SourceKind::applePhotos).displayName(), QStringLiteral("Apple Photos"));
        QCOMPARE(SourceState::fresh(SourceKind::sample).displayName(), QStringLiteral("Sample"));
    }
};

} // namespace corvel

QTEST_MAIN(corvel::NoticeTest)
#include "NoticeTest.moc"
