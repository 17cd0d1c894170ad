/*
 * Checks the texts and share cards made from a loaded model: the note on missing camera details,
 * the messages for empty charts and the contents of the card. Most sources here are hand-made
 * photos that carry a date and, where needed, a header state, so the wording can be predicted
 * exactly. Each test loads its model first and then changes one thing at a time, such as the lens,
 * the split or the scanning state, draining where the text depends on new counts.
 */
#include <QTest>

#include "platform/DatabaseConnection.h"
#include "readers/photos/ApplePhotosHeader.h"
#include "statistics/StatisticsWording.h"
#include "stats/NumberText.h"
#include "statsmodel/StatisticsFixture.h"

namespace corvel {
namespace {

// Makes photos with a date but no camera, lens or place. Without a header state the attribute is
// left out altogether, which is not the same as storing an empty one.
std::vector<MediaItem> photos(int count, const std::optional<std::string>& headerState)
{
    // The counter runs on across calls, so lists joined into one source share no ids: after 1000
    // photos, the next list starts 1000 higher.
    static int next = 0;
    std::vector<MediaItem> items;
    for (int i = 0; i < count; ++i) {
        MediaItem item("photo-" + std::to_string(next++), MediaKind::photo);
        item.captureDate = "2021-03-04T10:00:00";
        if (headerState) {
            item.attributes.emplace(std::string(ApplePhotosHeader::attributeKey), AttributeValue::text(*headerState));
        }
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace

class StatisticsOutputsTest : public QObject {
    Q_OBJECT

private slots:
    void coverageNoteNamesWhatIsMissing()
    {
        StatisticsFixture fixture;
        std::vector<MediaItem> items = photos(1000, "read");
        for (auto part : {photos(200, "library"), photos(250, "notLocal"), photos(50, std::nullopt)}) {
            items.insert(items.end(), part.begin(), part.end());
        }
        const std::int64_t id = fixture.addItems("applePhotos", "Photos", items);
        auto model = fixture.model(id);
        fixture.loaded(*model);
        // Of the 1500 photos, 1000 read and 200 from the library make the 1200 with details. The
        // 250 not local are the ones in iCloud, and the 50 without a state are why the note says
        // it is still reading.
        QCOMPARE(StatisticsWording::coverageNote(*model, statistic("lenses")),
            std::optional("Apple Photos camera details for " + NumberText::count(1200) + " of "
                          + NumberText::count(1500) + " photos · 250 are in iCloud and not read yet · still reading"));
        // Years and countries do not depend on camera details, so they get no note.
        QVERIFY(!StatisticsWording::coverageNote(*model, statistic("years")));
        QVERIFY(!StatisticsWording::coverageNote(*model, statistic("countries")));

        auto folder = fixture.model(fixture.addItems("folder", "Folder", photos(10, std::nullopt)));
        fixture.loaded(*folder);
        // Header coverage exists for Apple Photos sources; a folder has none, even though its
        // photos lack the attribute too.
        QVERIFY(!folder->headerCoverage());
        QVERIFY(!StatisticsWording::coverageNote(*folder, statistic("lenses")));
    }

    void emptyChartsSayWhy_data()
    {
        QTest::addColumn<QString>("statistic");
        QTest::addColumn<bool>("scanning");
        QTest::addColumn<bool>("lens");
        QTest::addColumn<QString>("message");
        QTest::newRow("cameras") << "cameras" << false << false << "None of these photos records a camera model.";
        QTest::newRow("countries") << "countries" << false << false << "None of these photos records a location.";
        QTest::newRow("phones") << "phoneCameras" << false << false << "No photos here were taken with a phone.";
        QTest::newRow("lens chosen") << "focalLengths" << false << true
                                     << "No photos with this lens have a focal length.";
        QTest::newRow("scanning") << "lenses" << true << false
                                  << "Still scanning. This chart fills in when the scan has read the photos.";
    }

    void emptyChartsSayWhy()
    {
        QFETCH(QString, statistic);
        QFETCH(bool, scanning);
        QFETCH(bool, lens);
        QFETCH(QString, message);
        StatisticsFixture fixture;
        auto model = fixture.model(fixture.addItems("folder", "Folder", photos(20, std::nullopt)));
        fixture.loaded(*model);
        // Set after the load, because the wording follows the scanning state at the time the
        // message is asked for.
        model->setScanInProgress(scanning);
        if (lens) {
            // None of the photos has a lens, so the chart is empty and the message must speak of
            // the chosen lens.
            model->setLens("Some lens");
            fixture.drain();
        }
        // The namespace is needed, as the fetched text of the same name hides the function here.
        const Statistic& shown = corvel::statistic(statistic.toStdString());
        const auto summary = model->summary(shown);
        QVERIFY(summary);
        QCOMPARE(QString::fromStdString(StatisticsWording::emptyMessage(*model, shown, summary->summary)), message);
    }

    void aFailedReadOfTheSourcesIsAFailureNotAnEmptyStore()
    {
        StatisticsFixture fixture;
        const std::int64_t id = fixture.addItems("folder", "Folder", photos(20, std::nullopt));
        // With its table renamed, reading the sources fails while the photos are still stored.
        // That separates a failed read from a store without sources.
        fixture.store->writer().write(
            [](DatabaseConnection& db) { db.execute("ALTER TABLE source RENAME TO source_elsewhere"); });
        auto model = fixture.model(id);
        fixture.loaded(*model);
        QVERIFY(model->sourcesReadFailed());
        const Statistic& phones = statistic("phoneCameras");
        // Even after a failed read there is a summary to word, and the failure takes the place of
        // the usual message.
        const std::string message = StatisticsWording::emptyMessage(*model, phones, model->summary(phones)->summary);
        QVERIFY(message.starts_with("Corvel could not read its list of sources"));
        fixture.store->writer().write(
            [](DatabaseConnection& db) { db.execute("ALTER TABLE source_elsewhere RENAME TO source"); });
        // A refresh reads the sources again and clears the failure, so the usual message comes
        // back without a new model.
        model->refresh();
        fixture.drain();
        QVERIFY(!model->sourcesReadFailed());
        QCOMPARE(StatisticsWording::emptyMessage(*model, phones, model->summary(phones)->summary),
            std::string("No photos here were taken with a phone."));
    }

    void shareCardTellsWhatItShows()
    {
        StatisticsFixture fixture;
        auto model = fixture.model(fixture.addSynthetic(1, 1500));
        fixture.loaded(*model);
        const ShareCard card = *model->shareCard();
        QCOMPARE(card.headline, std::string("Brand"));
        // The years come from the first and last month of the histogram, as no range is chosen.
        const std::string years
            = std::to_string(model->histogram().start->year()) + " – " + std::to_string(model->histogram().end->year());
        QCOMPARE(card.context, NumberText::count(card.total) + " photos · " + years);
        QCOMPARE(card.layout, ShareCard::Layout::standard);

        model->setSplit(*Split::byId("camera"), statistic("brands"));
        // The split is named on the card only once its counts have arrived, so that the card does
        // not promise what it does not show yet.
        QVERIFY(model->shareCard()->context.find("Split by") == std::string::npos);
        fixture.drain();
        QVERIFY(model->shareCard()->context.ends_with(" · Split by Camera"));

        model->setSelected(statistic("focalLengths"));
        model->setLens(model->lenses().front().key);
        fixture.drain();
        QCOMPARE(model->shareCard()->lens, std::optional(model->lenses().front().key));
        model->setSelected(statistic("years"));
        QCOMPARE(model->shareCard()->layout, ShareCard::Layout::tallPanel);
        // The lens is still set in the model, but the years chart does not use it, so the card
        // leaves it out.
        QVERIFY(!model->shareCard()->lens);
    }

    void sampleAndPartialCards()
    {
        StatisticsFixture fixture;
        // Built directly instead of through the fixture, so that the test sets the name and the
        // other arguments for the sample itself.
        auto model = std::make_unique<StatisticsModel>(*fixture.store, SourceRecordId{fixture.addSample()},
            QStringLiteral("Sample"), true, 0, fixture.defaults, fixture.environment());
        fixture.loaded(*model);
        // A partial model says "photos so far" in place of a final count.
        model->setPartial(true);
        const std::string context = model->shareCard()->context;
        QVERIFY(context.starts_with("Sample library · "));
        QVERIFY(context.find(" photos so far · ") != std::string::npos);
        // No range is chosen, so there are no undated photos outside one to report.
        QVERIFY(!model->undatedOutsideRange());
        fixture.drain();
    }
};

} // namespace corvel

QTEST_MAIN(corvel::StatisticsOutputsTest)
#include "StatisticsOutputsTest.moc"
