/*
 * Checks the keyboard, closing and size of sheets. Two small subclasses count what reaches them:
 * NoteSheet its default and cancel actions, ButtonsSheet the presses of its buttons. Keys are sent
 * to the sheet or to the focused button, and the counters then show which of the two handled them.
 * The focus ring is checked by counting pixels of its colour in a picture of the button.
 */
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "appearance/DarkTheme.h"
#include "support/AppTest.h"
#include "support/Patience.h"
#include "widgets/Sheet.h"
#include "widgets/TileButton.h"

namespace corvel {

namespace {

// A sheet with one wrapped text that counts its actions. The default action only counts, so the
// sheet stays open after Return; the cancel action also calls the base class, which closes it.
class NoteSheet : public Sheet {
public:
    explicit NoteSheet(const QString& text, QWidget* parent = nullptr) : Sheet(sheetWidth, parent)
    {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        (new QVBoxLayout(this))->addWidget(label);
        // Comes after the label is in the layout, since the height is fitted to the content.
        fitHeight();
    }

    static constexpr int sheetWidth = 300;
    int defaults = 0;
    int cancels = 0;

protected:
    void defaultAction() override { ++defaults; }
    void cancelAction() override
    {
        ++cancels;
        Sheet::cancelAction();
    }
};

/// A sheet with two buttons that count their presses.
class ButtonsSheet : public Sheet {
public:
    explicit ButtonsSheet(QWidget* parent) : Sheet(300, parent)
    {
        auto* column = new QVBoxLayout(this);
        for (const QString& title : {QStringLiteral("One"), QStringLiteral("Two")}) {
            // The title is captured by value because the press comes long after the loop's list is
            // gone.
            auto* button = new TileButton(
                title, TileButton::Style::outline, false, [this, title] { pressed << title; }, this);
            // The tests find the buttons by this name.
            button->setObjectName(title);
            column->addWidget(button);
        }
        fitHeight();
    }

    QStringList pressed;
    int defaults = 0;

protected:
    void defaultAction() override { ++defaults; }
};

/// How many pixels of `widget`'s picture are in `colour`.
int pixelsOf(QWidget& widget, const QColor& colour)
{
    const QImage image = widget.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only exact matches count; pixels blended with the background at a soft edge are left
            // out.
            count += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
        }
    }
    return count;
}

} // namespace

class SheetTest : public test::AppTest {
    Q_OBJECT

private slots:
    void returnAndEscapeRunTheSheetsActions_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("defaults");
        QTest::addColumn<int>("cancels");
        QTest::addColumn<bool>("stillOpen");
        QTest::newRow("Return") << int(Qt::Key_Return) << 1 << 0 << true;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << 1 << 0 << true;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << 1 << false;
        QTest::newRow("another key") << int(Qt::Key_A) << 0 << 0 << true;
    }

    void returnAndEscapeRunTheSheetsActions()
    {
        QFETCH(int, key);
        QFETCH(int, defaults);
        QFETCH(int, cancels);
        QFETCH(bool, stillOpen);
        QWidget window;
        window.show();
        NoteSheet sheet(QStringLiteral("A short note."), &window);
        sheet.open();
        QVERIFY(sheet.windowModality() == Qt::WindowModal);
        // The table holds the keys as plain integers, so they are cast back here.
        QTest::keyClick(&sheet, static_cast<Qt::Key>(key));
        QCOMPARE(sheet.defaults, defaults);
        QCOMPARE(sheet.cancels, cancels);
        QCOMPARE(sheet.isVisible(), stillOpen);
    }

    void tabWalksTheButtonsWhichSpaceAndReturnPress()
    {
        QWidget window;
        window.show();
        ButtonsSheet sheet(&window);
        sheet.open();
        // A button can hold the keyboard focus only in an active window, so the sheet has to be on
        // screen first.
        QVERIFY(test::waitForExposed(&sheet));
        auto* one = sheet.findChild<TileButton*>(QStringLiteral("One"));
        auto* two = sheet.findChild<TileButton*>(QStringLiteral("Two"));
        // Nothing is marked until the keyboard is used, and Return still runs the default action.
        QVERIFY(!one->hasFocus() && !two->hasFocus());
        QCOMPARE(pixelsOf(*one, DarkTheme::focus), 0);
        QTest::keyClick(&sheet, Qt::Key_Return);
        QCOMPARE(sheet.defaults, 1);

        QTest::keyClick(&sheet, Qt::Key_Tab);
        QVERIFY(one->hasFocus());
        QTest::keyClick(one, Qt::Key_Tab);
        QVERIFY(two->hasFocus());
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier.
        QTest::keyClick(two, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(one->hasFocus());
        // The ring runs all round the focused button.
        QVERIFY(pixelsOf(*one, DarkTheme::focus) >= 2 * (one->width() + one->height()));
        QCOMPARE(pixelsOf(*two, DarkTheme::focus), 0);
        QVERIFY(test::saveScreen(sheet, QStringLiteral("widgets"), QStringLiteral("sheet-focused-button")));

        QTest::keyClick(one, Qt::Key_Space);
        QTest::keyClick(one, Qt::Key_Return);
        // The Enter key of the number pad arrives as Key_Enter with the keypad modifier.
        QTest::keyClick(one, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(sheet.pressed, (QStringList{QStringLiteral("One"), QStringLiteral("One"), QStringLiteral("One")}));
        // Still 1 from the Return sent before a button had focus: a focused button uses Return
        // itself and doesn't pass it on to the sheet.
        QCOMPARE(sheet.defaults, 1);
        // The button has no use for Escape, so it must reach the sheet and close it.
        QTest::keyClick(one, Qt::Key_Escape);
        QVERIFY(!sheet.isVisible());
    }

    void closingTheWindowCountsAsEscape()
    {
        QWidget window;
        window.show();
        NoteSheet sheet(QStringLiteral("A short note."), &window);
        sheet.open();
        sheet.close();
        // Exactly one, although the cancel action closes the sheet itself: closing from within it
        // must not cancel a second time.
        QCOMPARE(sheet.cancels, 1);
    }

    void theWidthIsFixedAndALongerTextMakesItTaller()
    {
        // These sheets are never shown, so their sizes are those set in the constructor.
        const NoteSheet shortSheet(QStringLiteral("A short note."));
        const NoteSheet longSheet(QString(QStringLiteral("A much longer note that wraps. ")).repeated(12));
        QCOMPARE(shortSheet.width(), NoteSheet::sheetWidth);
        QCOMPARE(longSheet.width(), NoteSheet::sheetWidth);
        // Equal limits mean that the width can't be changed by resizing.
        QCOMPARE(longSheet.minimumWidth(), longSheet.maximumWidth());
        // The long text has 12 × 31 = 372 characters, far more than one line of 300 pixels holds.
        QVERIFY(longSheet.height() > shortSheet.height());
    }
};

} // namespace corvel

QTEST_MAIN(corvel::SheetTest)
#include "SheetTest.moc"
