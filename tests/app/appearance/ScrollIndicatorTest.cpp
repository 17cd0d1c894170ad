#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>

#include <algorithm>
#include <memory>

#include "appearance/Palette.h"
#include "appearance/ScrollIndicator.h"
#include "support/AppTest.h"
#include "support/Patience.h"

namespace corvel {

namespace {

/// A scroll view of `width` × `height` over content `contentHeight` tall.
std::unique_ptr<QScrollArea> scrollView(int width = 300, int height = 200, int contentHeight = 600)
{
    auto scroll = std::make_unique<QScrollArea>();
    auto* content = new QWidget;
    content->setMinimumSize(100, contentHeight);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->resize(width, height);
    return scroll;
}

double opacity(const QScrollBar& bar)
{
    return ScrollIndicator::of(&bar)->opacity();
}

/// Pixels of `colour` where `bar` lies, as its window shows them: the bar with the content beneath.
int pixelsOf(QScrollBar& bar, const QColor& colour)
{
    QWidget& window = *bar.window();
    const QRect shown(bar.mapTo(&window, QPoint(0, 0)), bar.size());
    const QImage image
        = window.screen()->grabWindow(window.winId(), shown.x(), shown.y(), shown.width(), shown.height()).toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

} // namespace

class ScrollIndicatorTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theThumbTakesItsShareOfTheWholeLength_data()
    {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // A bar 200 long over content 800 long, of which 200 show.
        QTest::newRow("at the top") << Qt::Vertical << 600 << 0 << 0 << 50;
        QTest::newRow("half way") << Qt::Vertical << 600 << 300 << 75 << 125;
        QTest::newRow("at the end") << Qt::Vertical << 600 << 600 << 150 << 200;
        QTest::newRow("across") << Qt::Horizontal << 600 << 300 << 75 << 125;
        // Very long content keeps a thumb that can be aimed at.
        QTest::newRow("long content") << Qt::Vertical << 100000 << 100000 << 168 << 200;
        QTest::newRow("nothing to scroll") << Qt::Vertical << 0 << 0 << 0 << 200;
    }

    void theThumbTakesItsShareOfTheWholeLength()
    {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(int, maximum);
        QFETCH(int, position);
        QFETCH(int, start);
        QFETCH(int, end);
        const bool across = orientation == Qt::Horizontal;
        QStyleOptionSlider option;
        option.orientation = orientation;
        option.rect
            = across ? QRect(0, 0, 200, ScrollIndicator::thickness) : QRect(0, 0, ScrollIndicator::thickness, 200);
        option.minimum = 0;
        option.maximum = maximum;
        option.pageStep = 200;
        option.sliderPosition = position;
        const QRect thumb = ScrollIndicator::part(option, QStyle::SC_ScrollBarSlider);
        QCOMPARE(across ? thumb.left() : thumb.top(), start);
        QCOMPARE(across ? thumb.right() + 1 : thumb.bottom() + 1, end);
        QCOMPARE(across ? thumb.height() : thumb.width(), ScrollIndicator::thickness);
        // The pages fill the rest of the length; there are no arrow buttons.
        const QRect before = ScrollIndicator::part(option, QStyle::SC_ScrollBarSubPage);
        const QRect after = ScrollIndicator::part(option, QStyle::SC_ScrollBarAddPage);
        QCOMPARE(across ? before.width() : before.height(), start);
        QCOMPARE(across ? after.width() : after.height(), 200 - end);
        QVERIFY(ScrollIndicator::part(option, QStyle::SC_ScrollBarSubLine).isEmpty());
        QVERIFY(ScrollIndicator::part(option, QStyle::SC_ScrollBarAddLine).isEmpty());
        QCOMPARE(ScrollIndicator::part(option, QStyle::SC_ScrollBarGroove), option.rect);
    }

    // Every scroll bar of the application is one, through its style: thin, over its content's
    // trailing edge, which keeps the view's whole width; shown only where there is something to
    // scroll.
    void everyScrollViewHasOneOverItsContent()
    {
        auto scroll = scrollView();
        QVERIFY(test::showWindow(*scroll, scroll->size()));
        QScrollBar& bar = *scroll->verticalScrollBar();
        QVERIFY(ScrollIndicator::of(&bar) != nullptr);
        QVERIFY(bar.isVisible());
        QCOMPARE(bar.width(), ScrollIndicator::thickness);
        QCOMPARE(bar.mapTo(scroll.get(), QPoint(bar.width(), 0)).x(), 300);
        QCOMPARE(scroll->viewport()->width(), 300);
        QCOMPARE(scroll->widget()->width(), 300);
        scroll->resize(300, 700);
        CORVEL_TRY_VERIFY(!bar.isVisible());
        QCOMPARE(scroll->widget()->width(), 300);
        scroll->resize(300, 200);
        CORVEL_TRY_VERIFY(bar.isVisible());
        // Where the toolkit's bar had its arrow buttons lies the track: a press there pages.
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.orientation = Qt::Vertical;
        option.maximum = bar.maximum();
        option.pageStep = bar.pageStep();
        option.sliderPosition = bar.maximum() / 2;
        const auto at = [&](int y) {
            return bar.style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, QPoint(bar.width() / 2, y), &bar);
        };
        QCOMPARE(at(2), QStyle::SC_ScrollBarSubPage);
        QCOMPARE(at(bar.height() - 3), QStyle::SC_ScrollBarAddPage);
        QCOMPARE(at(bar.height() / 2), QStyle::SC_ScrollBarSlider);
    }

    // Content that does not fit is hinted at, as after a scroll, when its view is shown, when the
    // content's length changes and when a resize makes it overflow; a resize of a view that
    // already overflowed, and content that fits, show nothing.
    void contentThatDoesNotFitIsHintedAtForAMoment_data()
    {
        QTest::addColumn<int>("content");
        QTest::addColumn<int>("view");
        // What happens once the view is shown and at rest, if anything: "content" or "view" takes
        // the new height, "shown again" hides the view and shows it again.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("hinted");
        const QString none;
        const QString content = QStringLiteral("content");
        const QString view = QStringLiteral("view");
        const QString again = QStringLiteral("shown again");
        QTest::newRow("shown, overflowing") << 600 << 200 << none << 0 << true;
        QTest::newRow("shown, fitting") << 100 << 200 << none << 0 << false;
        QTest::newRow("shown again, overflowing") << 600 << 200 << again << 0 << true;
        QTest::newRow("content grows past the view") << 100 << 200 << content << 600 << true;
        QTest::newRow("overflowing content changes length") << 600 << 200 << content << 900 << true;
        QTest::newRow("content shrinks to fit") << 600 << 200 << content << 100 << false;
        QTest::newRow("a resize makes it overflow") << 600 << 700 << view << 200 << true;
        QTest::newRow("a resize while it overflows") << 600 << 200 << view << 300 << false;
    }

    void contentThatDoesNotFitIsHintedAtForAMoment()
    {
        QFETCH(int, content);
        QFETCH(int, view);
        QFETCH(QString, change);
        QFETCH(int, height);
        QFETCH(bool, hinted);
        auto scroll = scrollView(300, view, content);
        QScrollBar& bar = *scroll->verticalScrollBar();
        QSignalSpy shown(ScrollIndicator::of(&bar), &ScrollIndicator::opacityChanged);
        QVERIFY(test::showWindow(*scroll, scroll->size()));
        if (!change.isEmpty()) {
            CORVEL_TRY_COMPARE(opacity(bar), 0.0);
            shown.clear();
            if (change == QStringLiteral("content")) {
                scroll->widget()->setMinimumHeight(content = height);
            } else if (change == QStringLiteral("view")) {
                scroll->resize(300, view = height);
            } else {
                scroll->hide();
                scroll->show();
            }
            CORVEL_TRY_COMPARE(bar.maximum(), std::max(0, content - view));
            CORVEL_TRY_COMPARE(scroll->viewport()->height(), view);
        }
        // What the view posted on its way there has been seen.
        QCoreApplication::processEvents();

        const bool came = !shown.isEmpty() && shown.first().first().toDouble() == 1.0;
        QCOMPARE(came, hinted);
        CORVEL_TRY_COMPARE(opacity(bar), 0.0);
        QCOMPARE(bar.isVisible(), bar.maximum() > 0);
    }

    // At rest nothing shows over the content. Scrolling shows the indicator, which fades a moment
    // after, unless the pointer is over it or its thumb is held.
    void itShowsWhileTheContentScrollsOrThePointerIsOverIt()
    {
        QWidget window;
        auto* column = new QHBoxLayout(&window);
        QScrollArea* views[3];
        for (QScrollArea*& view : views) {
            view = scrollView(120).release();
            column->addWidget(view);
        }
        QVERIFY(test::showWindow(window, {400, 200}));
        QScrollBar& scrolled = *views[0]->verticalScrollBar();
        QScrollBar& pointedAt = *views[1]->verticalScrollBar();
        QScrollBar& held = *views[2]->verticalScrollBar();
        for (QScrollBar* bar : {&scrolled, &pointedAt, &held}) {
            // Shown, the indicator hints at the content that does not fit, then fades.
            CORVEL_TRY_COMPARE(opacity(*bar), 0.0);
            CORVEL_TRY_COMPARE(pixelsOf(*bar, Palette::background), bar->width() * bar->height());
        }

        QTest::mouseMove(&pointedAt, pointedAt.rect().center());
        CORVEL_TRY_VERIFY(ScrollIndicator::of(&pointedAt)->hovered());
        held.setSliderDown(true);
        for (QScrollBar* bar : {&scrolled, &pointedAt, &held}) {
            bar->setValue(bar->value() + 40);
            QCOMPARE(opacity(*bar), 1.0);
        }
        CORVEL_TRY_VERIFY(pixelsOf(scrolled, Palette::secondaryText) > 0);
        // Under the pointer the thumb lights up over its track.
        CORVEL_TRY_VERIFY(pixelsOf(pointedAt, Palette::text) > pixelsOf(scrolled, Palette::secondaryText));
        QVERIFY(pixelsOf(pointedAt, Palette::rule) > 0);

        // Faded, it leaves the content beneath as it was.
        CORVEL_TRY_COMPARE(opacity(scrolled), 0.0);
        CORVEL_TRY_COMPARE(pixelsOf(scrolled, Palette::background), scrolled.width() * scrolled.height());
        QCOMPARE(opacity(pointedAt), 1.0);
        QCOMPARE(opacity(held), 1.0);

        QTest::mouseMove(&window, QPoint(1, 1));
        CORVEL_TRY_VERIFY(!ScrollIndicator::of(&pointedAt)->hovered());
        held.setSliderDown(false);
        CORVEL_TRY_COMPARE(opacity(pointedAt), 0.0);
        CORVEL_TRY_COMPARE(opacity(held), 0.0);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::ScrollIndicatorTest)
#include "ScrollIndicatorTest.moc"
