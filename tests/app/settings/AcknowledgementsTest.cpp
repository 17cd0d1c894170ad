/*
 * Checks the credits for third-party components, first as data and then in the sheet that shows
 * them. Acknowledgements::all() supplies one shared list in a fixed order, and several tests pick
 * entries by position, such as 3 for the map data and 5 for Qt, so a change of order affects more
 * than the test of the order. The sheet makes one row for each credit and fills in some texts only
 * after it is up, so tests wait for a text before they compare or scroll it.
 */
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <fstream>

#include "settings/AcknowledgementRow.h"
#include "settings/AcknowledgementsSheet.h"
#include "support/AppTest.h"
#include "support/Patience.h"
#include "support/TemporaryFolder.h"
#include "widgets/TileButton.h"

namespace corvel {

using namespace test;

namespace {

// Binary mode writes the bytes as they are, including line breaks and invalid UTF-8. The stream is
// a temporary, so the file is closed and complete when the function returns.
void writeText(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

QString folderOf(const TemporaryFolder& folder)
{
    return QString::fromStdString(folder.path().string());
}

// The result points into the given list and is valid only as long as that list is unchanged. It is
// null when no name matches.
const Acknowledgement* find(const std::vector<Acknowledgement>& list, const QString& name)
{
    for (const Acknowledgement& credit : list) {
        if (credit.name == name) {
            return &credit;
        }
    }
    return nullptr;
}

} // namespace

class AcknowledgementsTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theCreditsComeInTheirOrderWithTheirTexts()
    {
        const std::vector<Acknowledgement>& all = Acknowledgements::all();
        QStringList names;
        for (const Acknowledgement& credit : all) {
            names << credit.name;
        }
        QCOMPARE(
            names, (QStringList{QStringLiteral("SQLiteCpp"), QStringLiteral("Anton"),
                       QStringLiteral("Playfair Display"), QStringLiteral("Natural Earth"), QStringLiteral("Inter"),
                       QStringLiteral("Qt"), QStringLiteral("SQLite"), QStringLiteral("ICU"), QStringLiteral("exiv2"),
                       QStringLiteral("FFmpeg"), QStringLiteral("libheif"), QStringLiteral("libplist"),
                       QStringLiteral("xxHash"), QStringLiteral("nlohmann-json"), QStringLiteral("Expat"),
                       QStringLiteral("zlib"), QStringLiteral("libseccomp")}));
        QCOMPARE(all[0].role, QStringLiteral("Database library"));
        QCOMPARE(all[0].licence, QStringLiteral("MIT License"));
        QVERIFY(all[0].text.startsWith(QStringLiteral("The MIT License (MIT)")));
        // The same joined form that the sheet gives as the description of a row.
        QCOMPARE(all[2].role + QStringLiteral(" · ") + all[2].licence,
            QStringLiteral("Italic typeface · SIL Open Font License 1.1"));
        for (const Acknowledgement& credit : all) {
            QVERIFY2(!credit.text.isEmpty(), qPrintable(credit.name));
            // Texts come without outer white space, whatever their source files hold.
            QCOMPARE(credit.text, credit.text.trimmed());
        }
        // Copyleft libraries carry the full licence beside their copyright file.
        QVERIFY(find(all, QStringLiteral("exiv2"))->text.contains(QStringLiteral("GNU GENERAL PUBLIC LICENSE")));
        QVERIFY(find(all, QStringLiteral("Qt"))->text.contains(QStringLiteral("GNU LESSER GENERAL PUBLIC LICENSE")));
        // Compares addresses, not contents: a second call must return the same list and not build
        // another. References to its entries therefore stay valid between calls.
        QCOMPARE(&Acknowledgements::all(), &all);
    }

    void theMapDataNoticeHasThreeParagraphs()
    {
        const QString notice = Acknowledgements::all()[3].text;
        const QStringList paragraphs = notice.split(QStringLiteral("\n\n"));
        QCOMPARE(paragraphs.size(), 3);
        // The count of three alone would not reveal a stray third line break, which would only end
        // up at the start of the next paragraph.
        QVERIFY(!notice.contains(QStringLiteral("\n\n\n")));
        QCOMPARE(paragraphs[0],
            QStringLiteral("Natural Earth 1:50m Admin 0 Countries, used on this computer to find the country a photo "
                           "was taken in."));
        QVERIFY(paragraphs[2].startsWith(QStringLiteral("Made with Natural Earth.")));
        QVERIFY(paragraphs[2].endsWith(QStringLiteral("naturalearthdata.com.")));
    }

    void aMissingOrBrokenResourceLeavesOnlyItsTextEmpty()
    {
        TemporaryFolder folder;
        // White space goes from both ends only. The blank line and the space before "second" are
        // inside the text and stay.
        writeText(folder.path() / "SQLiteCpp-LICENSE.txt", "\n  \n  MIT text\n\n second paragraph \n\n\n  ");
        // The bytes ff and fe never occur in UTF-8. The whole text is then dropped, not shown with
        // replacement characters.
        writeText(folder.path() / "PlayfairDisplay-OFL.txt", "Playfair \xff\xfe licence");
        writeText(folder.path() / "Inter-OFL.txt", "Inter licence");
        const std::vector<Acknowledgement> list = Acknowledgements::make(folderOf(folder));

        QCOMPARE(list[0].text, QStringLiteral("MIT text\n\n second paragraph"));
        QCOMPARE(list[1].name, QStringLiteral("Anton"));
        QCOMPARE(list[1].role, QStringLiteral("Display typeface"));
        // No file was written for this credit, yet its name and role are still there.
        QCOMPARE(list[1].text, QString());
        QCOMPARE(list[2].text, QString());
        // The folder has no file for the map data either, but its text does not come from there.
        QVERIFY(!list[3].text.isEmpty());
        // A credit after the missing and the broken one still gets its text.
        QCOMPARE(list[4].text, QStringLiteral("Inter licence"));
    }

    void theSheetListsTheCreditsUnderAFixedTitleAndDoneButton()
    {
        AcknowledgementsSheet sheet(Acknowledgements::all(), AccentColors{});
        sheet.show();
        QVERIFY(waitForExposed(&sheet));
        QCOMPARE(sheet.size(), QSize(640, 560));
        QCOMPARE(sheet.findChild<QLabel*>(QStringLiteral("acknowledgements.title"))->text(),
            QStringLiteral("Acknowledgements"));
        QVERIFY(sheet.findChild<QWidget*>(QStringLiteral("acknowledgement.Playfair Display")) != nullptr);
        QCOMPARE(sheet.findChild<QWidget*>(QStringLiteral("acknowledgement.Playfair Display"))->accessibleDescription(),
            QStringLiteral("Italic typeface · SIL Open Font License 1.1"));

        // Short texts show in full; long ones scroll in their own box. Both can be selected.
        const auto rows = sheet.findChildren<AcknowledgementRow*>();
        QCOMPARE(rows.size(), static_cast<qsizetype>(Acknowledgements::all().size()));
        // The kind of view depends on the length of the text: a label for the short notice here, a
        // scrolling box for the long Qt licence below.
        auto* notice = qobject_cast<QLabel*>(rows[3]->textView());
        QVERIFY(notice != nullptr);
        // Plain text keeps Qt from reading anything in a notice as markup.
        QCOMPARE(notice->textFormat(), Qt::PlainText);
        QVERIFY(notice->textInteractionFlags() & Qt::TextSelectableByMouse);
        auto* qt = qobject_cast<QPlainTextEdit*>(rows[5]->textView());
        QVERIFY(qt != nullptr && qt->isReadOnly());
        QCOMPARE(qt->height(), AcknowledgementsSheet::longTextHeight);
        // What shows at first is there at once; the texts further down come in once the sheet is up.
        QCOMPARE(qobject_cast<QLabel*>(rows[0]->textView())->text(), Acknowledgements::all()[0].text);
        // Each row is compared with the credit at the same position, through whichever of the two
        // views it has. The wait covers rows that are filled later.
        for (qsizetype index = 0; index < rows.size(); ++index) {
            const QString& text = Acknowledgements::all()[static_cast<std::size_t>(index)].text;
            if (auto* box = qobject_cast<QPlainTextEdit*>(rows[index]->textView())) {
                CORVEL_TRY_COMPARE(box->toPlainText(), text);
            } else {
                CORVEL_TRY_COMPARE(qobject_cast<QLabel*>(rows[index]->textView())->text(), text);
            }
        }

        // The list scrolls between the title and the Done row, which stay in place.
        QScrollBar* scroll = sheet.list().verticalScrollBar();
        // Without room to scroll, the check that the button stays put would prove nothing.
        QVERIFY(scroll->maximum() > 0);
        auto* done = sheet.findChild<TileButton*>(QStringLiteral("acknowledgements.done"));
        // Measured relative to the sheet, so scrolling the list would show up as a change if the
        // button were inside it.
        const QPoint donePlace = done->mapTo(&sheet, QPoint());
        QVERIFY(saveScreen(sheet, QStringLiteral("settings"), QStringLiteral("acknowledgements")));
        scroll->setValue(scroll->maximum());
        QCOMPARE(done->mapTo(&sheet, QPoint()), donePlace);
        QVERIFY(saveScreen(sheet, QStringLiteral("settings"), QStringLiteral("acknowledgements-end")));
    }

    void theWheelOverALongTextScrollsTheWholeList()
    {
        AcknowledgementsSheet sheet(Acknowledgements::all(), AccentColors{});
        sheet.show();
        QVERIFY(waitForExposed(&sheet));
        const auto rows = sheet.findChildren<AcknowledgementRow*>();
        // Waits for every text, since the box needs its full licence before its own scroll bar has
        // a range and the copied text can match.
        CORVEL_TRY_VERIFY(
            std::all_of(rows.begin(), rows.end(), [](const AcknowledgementRow* row) { return row->isFilled(); }));
        auto* qt = qobject_cast<QPlainTextEdit*>(rows[5]->textView());
        QScrollBar* list = sheet.list().verticalScrollBar();
        // The box lies further down the list, so it is brought into view before the wheel turns
        // over it.
        sheet.list().ensureWidgetVisible(qt);
        const int before = list->value();
        // The wheel turns downwards, so the list must not be at its end already, or it could not
        // move.
        QVERIFY(before < list->maximum());

        // A turn of the wheel with the pointer over the licence moves the list, as over any text.
        const QPoint over = qt->viewport()->rect().center();
        // An angle of 120 is one notch of a common mouse wheel, and the minus sign turns it
        // towards the user, which scrolls down.
        QWheelEvent wheel(QPointF(over), QPointF(qt->viewport()->mapToGlobal(over)), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Delivered as the window system delivers it, which lets an ignored wheel go on to the parents.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(qt->viewport(), &wheel);
        QVERIFY(list->value() > before);
        // The box must not take part of the turn itself, or both would move at once.
        QCOMPARE(qt->verticalScrollBar()->value(), 0);

        // Its own bar still scrolls the box, and its text can still be selected and copied.
        qt->verticalScrollBar()->setValue(qt->verticalScrollBar()->maximum());
        QVERIFY(qt->verticalScrollBar()->value() > 0);
        qt->selectAll();
        qt->copy();
        // Selecting and copying covers the whole licence, not just the part that the box shows.
        QCOMPARE(QApplication::clipboard()->text(), Acknowledgements::all()[5].text);
    }

    void returnEscapeAndDoneCloseTheSheet_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Return") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("Done") << 2;
    }
    void returnEscapeAndDoneCloseTheSheet()
    {
        QFETCH(int, how);
        AcknowledgementsSheet sheet(Acknowledgements::all(), AccentColors{});
        // open() returns at once, while exec() would hold the test here until the sheet closed.
        sheet.open();
        QVERIFY(waitForExposed(&sheet));
        // Watches from before the input is sent, because the sheet may finish while the click or
        // key is still being delivered.
        QSignalSpy finished(&sheet, &QDialog::finished);
        if (how == 2) {
            QTest::mouseClick(sheet.findChild<TileButton*>(QStringLiteral("acknowledgements.done")), Qt::LeftButton);
        } else {
            QTest::keyClick(&sheet, how == 0 ? Qt::Key_Return : Qt::Key_Escape);
        }
        // Exactly one finish, so that one key or click does not close the sheet twice through two
        // handlers.
        QCOMPARE(finished.count(), 1);
        QVERIFY(!sheet.isVisible());
    }
};

} // namespace corvel

QTEST_MAIN(corvel::AcknowledgementsTest)
#include "AcknowledgementsTest.moc"
