/*
 * Checks a notice banner by its texts, button geometry, click callbacks and painted pixels. Most
 * tests build a `ShownBanner`, which sizes a banner at a fixed width, shows it as its own window
 * and counts the two callbacks. The notice's optional action decides whether a second button
 * exists beside the dismiss button. The accent comes from a `TileEnvironment` that has to outlive
 * the banner, and the last test puts two banners in one column to examine their pixels.
 */
#include "sources/NoticeBanner.h"

#include <QTest>
#include <QVBoxLayout>

#include "appearance/Palette.h"
#include "sources/TileEnvironment.h"
#include "support/AppTest.h"
#include "support/Patience.h"
#include "support/PictureChecks.h"
#include "widgets/TileButton.h"

// Lets QTest keep an optional string in a data column, which needs a registered metatype. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace corvel {

namespace {

// A light accent and a dark one, so that the two call for different ink on the button.
const AccentColors marigold{RGB(242 / 255.0, 185 / 255.0, 29 / 255.0)};
const AccentColors garnet{RGB(142 / 255.0, 27 / 255.0, 46 / 255.0)};

// The notice actions by the index of their case; one past the last is no action.
std::optional<Notice::Action> actionAt(int index)
{
    // The data rows carry plain integers, and this turns them into actions: row 2 becomes
    // ChooseLightroom, while 4 falls to the default and gives a notice without an action.
    switch (index) {
    case 0:
        return Notice::ScanAgain{"folder-1"};
    case 1:
        return Notice::Resume{"lightroom"};
    case 2:
        return Notice::ChooseLightroom{};
    case 3:
        return Notice::ChoosePhotosLibrary{};
    default:
        return std::nullopt;
    }
}

Notice notice(std::optional<Notice::Action> action,
    QString message = QStringLiteral("Corvel could not read the folder. Nothing was changed."))
{
    return Notice{QStringLiteral("read-failed"), QStringLiteral("Scan failed"), std::move(message), std::move(action)};
}

// A banner in a window of its own at the screen's width and the height it asks for.
struct ShownBanner {
    explicit ShownBanner(Notice shown)
        : banner(
            environment, std::move(shown), [this] { ++performed; }, [this] { ++dismissed; })
    {
        // The height depends on how the message wraps, so it is asked for at the width the banner
        // is about to get.
        banner.resize(1208, banner.heightForWidth(1208));
        banner.show();
    }

    void click(const QWidget& button) const
    {
        // The click goes to the native window, as a real one would. A button's geometry is
        // relative to its parent, so this position is right for direct children of the banner,
        // which is itself the window.
        QTest::mouseClick(banner.windowHandle(), Qt::LeftButton, {}, button.geometry().center());
    }

    // Comes before the banner in the class because the banner's constructor takes it; the reverse
    // order of destruction keeps it alive until the banner is gone.
    TileEnvironment environment;
    int performed = 0;
    int dismissed = 0;
    NoticeBanner banner;
};

} // namespace

class NoticeBannerTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theActionNamesItsButton_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<std::optional<QString>>("title");
        QTest::newRow("scan again") << 0 << std::optional(QStringLiteral("Scan again"));
        QTest::newRow("resume") << 1 << std::optional(QStringLiteral("Resume scan"));
        QTest::newRow("choose Lightroom") << 2 << std::optional(QStringLiteral("Choose again"));
        QTest::newRow("choose Photos library") << 3 << std::optional(QStringLiteral("Choose again"));
        QTest::newRow("none") << 4 << std::optional<QString>();
    }

    void theActionNamesItsButton()
    {
        QFETCH(int, action);
        QFETCH(std::optional<QString>, title);
        // The title is checked first without a widget, then on the button, so a failure tells
        // which of the two is wrong.
        QCOMPARE(NoticeBanner::actionTitle(actionAt(action)), title);
        ShownBanner shown(notice(actionAt(action)));
        // A button exists exactly when the action has a title; this comparison covers both
        // directions.
        QCOMPARE(shown.banner.actionButton() != nullptr, title.has_value());
        if (title) {
            QCOMPARE(shown.banner.actionButton()->title(), *title);
            QCOMPARE(shown.banner.actionButton()->style(), TileButton::Style::accent);
        }
        QCOMPARE(shown.banner.dismissButton().title(), QStringLiteral("Dismiss"));
        QCOMPARE(shown.banner.dismissButton().style(), TileButton::Style::outline);
    }

    void reportsEachClickToItsCaller()
    {
        ShownBanner shown(notice(Notice::ScanAgain{"folder-1"}));
        // Clicks pass through the window system, so the window has to be exposed before the first
        // one.
        QVERIFY(test::waitForExposed(&shown.banner));
        shown.click(*shown.banner.actionButton());
        QCOMPARE(shown.performed, 1);
        // Both counters are read after each click, which would expose a button that fires the
        // other's callback or fires twice.
        QCOMPARE(shown.dismissed, 0);
        shown.click(shown.banner.dismissButton());
        QCOMPARE(shown.performed, 1);
        QCOMPARE(shown.dismissed, 1);
    }

    void buttonsKeepTheirIdealSizeAtTheTrailingEnd()
    {
        ShownBanner withAction(notice(Notice::ChooseLightroom{}));
        const QRect dismiss = withAction.banner.dismissButton().geometry();
        const QRect action = withAction.banner.actionButton()->geometry();
        // QRect::right() is the last pixel inside, so 1 is added to get the edge: 1208 less a
        // margin of 16 puts it at 1192.
        QCOMPARE(dismiss.right() + 1, 1208 - 16);
        QCOMPARE(dismiss.size(), withAction.banner.dismissButton().sizeHint());
        // A gap of 20 lies between the two buttons, with the dismiss button last.
        QCOMPARE(action.right() + 1 + 20, dismiss.left());
        QCOMPARE(action.size(), withAction.banner.actionButton()->sizeHint());

        ShownBanner without(notice(std::nullopt));
        // Without an action the dismiss button keeps its place at the trailing edge.
        QCOMPARE(without.banner.dismissButton().geometry().right() + 1, 1208 - 16);

        // At its ideal width the texts meet the buttons after the smallest gap, 12 between two 20s.
        const int ideal = withAction.banner.sizeHint().width();
        withAction.banner.resize(ideal, withAction.banner.heightForWidth(ideal));
        QCOMPARE(withAction.banner.messageLines().size(), 1);
        // Since the ideal width leaves no slack, taking 60 away has to push the message onto
        // another line.
        withAction.banner.resize(ideal - 60, withAction.banner.heightForWidth(ideal - 60));
        QVERIFY(withAction.banner.messageLines().size() > 1);
    }

    void aLongMessageWrapsAndTheBannerGrows()
    {
        ShownBanner brief(notice(Notice::ScanAgain{"folder-1"}));
        QString longer;
        for (int i = 0; i < 12; ++i) {
            longer += QStringLiteral("Corvel could not read the folder because it was moved or renamed. ");
        }
        // The loop leaves a space after the last sentence, which is trimmed so that it cannot
        // affect the wrapping.
        ShownBanner wordy(notice(Notice::ScanAgain{"folder-1"}, longer.trimmed()));
        QCOMPARE(brief.banner.messageLines().size(), 1);
        QVERIFY(wordy.banner.messageLines().size() >= 3);
        QVERIFY(wordy.banner.height() > brief.banner.height() + 30);
        // The buttons stay in the middle of the row and the accent bar runs its full height.
        const QRect dismiss = wordy.banner.dismissButton().geometry();
        // One pixel of tolerance, because both the button's centre and half the height are rounded
        // to whole pixels.
        QVERIFY(qAbs(dismiss.center().y() - wordy.banner.height() / 2) <= 1);
        const QImage image = wordy.banner.grab().toImage();
        const QColor accent = wordy.environment.accent().color();
        // Column 3 lies inside the accent bar and column 8 beyond it. Samples close to the top and
        // the bottom show that the bar grew with the taller banner.
        QCOMPARE(image.pixelColor(3, 2), accent);
        QCOMPARE(image.pixelColor(3, wordy.banner.height() - 3), accent);
        QVERIFY(image.pixelColor(8, wordy.banner.height() / 2) != accent);
    }

    void theTitleIsShownInCapitalsButKeptAsWritten()
    {
        ShownBanner shown(notice(Notice::ScanAgain{"folder-1"}));
        QCOMPARE(shown.banner.notice().title, QStringLiteral("Scan failed"));
        QCOMPARE(shown.banner.accessibleName(), QStringLiteral("Scan failed"));
        // The lines are laid out from the text as written, like the accessible name, so capitals
        // must not find their way into the stored strings.
        QCOMPARE(shown.banner.titleLines(), QStringList{QStringLiteral("Scan failed")});
    }

    void theActionButtonFollowsTheAccent()
    {
        ShownBanner shown(notice(Notice::ScanAgain{"folder-1"}));
        // Set after the banner was built, so the existing button has to take up the change. Going
        // from dark to light also covers both inks.
        shown.environment.setAccent(garnet);
        QCOMPARE(shown.banner.actionButton()->accent(), garnet);
        QCOMPARE(TileButton::look(TileButton::Style::accent, garnet).ink, Palette::text);
        shown.environment.setAccent(marigold);
        QCOMPARE(shown.banner.actionButton()->accent(), marigold);
        QCOMPARE(TileButton::look(TileButton::Style::accent, marigold).ink, Palette::darkText);
    }

    void drawsTwoNotices()
    {
        TileEnvironment environment;
        QWidget screen;
        screen.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&screen);
        column->setContentsMargins(36, 24, 36, 24);
        column->setSpacing(24);
        auto* interrupted = new NoticeBanner(
            environment,
            Notice{QStringLiteral("interrupted"), QStringLiteral("Scan interrupted"),
                QStringLiteral("Corvel quit while <b>Holidays</b> was being scanned. Nothing in the folder changed; "
                               "scan it again to finish."),
                Notice::ScanAgain{"folder-1"}},
            [] {}, [] {});
        auto* unsupported = new NoticeBanner(
            environment,
            Notice{QStringLiteral("lightroom-format"), QStringLiteral("Lightroom catalogue not supported"),
                QStringLiteral("This catalogue was written by a version of Lightroom that Corvel does not read yet."),
                std::nullopt},
            [] {}, [] {});
        // Adding a banner to the layout makes it a child of `screen`, which then deletes it.
        // `environment` is declared earlier and so outlives both.
        column->addWidget(interrupted);
        column->addWidget(unsupported);
        screen.resize(1280, 0);
        screen.adjustSize();
        // adjustSize() may change the width, so 1280 is set again, with the height the layout
        // wants at that width or the current height if it gives none.
        screen.resize(1280, screen.heightForWidth(1280) > 0 ? screen.heightForWidth(1280) : screen.height());
        QVERIFY(test::saveScreen(screen, QStringLiteral("sources"), QStringLiteral("notices")));

        // Each banner: the accent bar down its leading edge, the light border along its top, the
        // title in the accent and the message in the light text beside the bar.
        const QImage image = screen.grab().toImage();
        const QRgb accent = environment.accent().color().rgb();
        for (const NoticeBanner* banner : {interrupted, unsupported}) {
            const QRect bounds = banner->geometry();
            QCOMPARE(test::colorAt(image, QPoint(bounds.left() + 2, bounds.center().y())).rgb(), accent);
            QCOMPARE(test::colorAt(image, QPoint(bounds.center().x(), bounds.top())).rgb(), Palette::text.rgb());
            // The leftmost button marks where the text area ends: the action button if there is
            // one, otherwise the dismiss button.
            const QWidget* firstButton
                = banner->actionButton() != nullptr ? banner->actionButton() : &banner->dismissButton();
            // Leaves out the bar, the top border and the buttons, so the colours found inside
            // belong to the texts. With a bar of 6 and a button at 900, say, it starts at 8 and is
            // 892 wide, ending at the button.
            const QRect texts(bounds.left() + NoticeBanner::accentBarWidth + 2, bounds.top() + 2,
                firstButton->x() - NoticeBanner::accentBarWidth - 2, bounds.height() - 4);
            const QRect title = test::colorBounds(image, texts, environment.accent().color());
            const QRect message = test::colorBounds(image, texts, Palette::text);
            // An empty rectangle means the colour was not found, and the positions compared below
            // would then mean nothing.
            QVERIFY(!title.isEmpty() && !message.isEmpty());
            // One pixel is allowed for in where the first letter's colour begins.
            QVERIFY(title.left() >= bounds.left() + NoticeBanner::accentBarWidth + NoticeBanner::spacing - 1);
            QVERIFY(title.top() < message.top());
        }
        // Only the interrupted scan's banner has a button in the accent, at its trailing end.
        const QRect action = interrupted->actionButton()->geometry().translated(interrupted->pos());
        // Sampled 3 pixels in from the edge, to hit the button's fill and not its label.
        QCOMPARE(test::colorAt(image, QPoint(action.left() + 3, action.center().y())).rgb(), accent);
        QVERIFY(unsupported->actionButton() == nullptr);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::NoticeBannerTest)
#include "NoticeBannerTest.moc"
