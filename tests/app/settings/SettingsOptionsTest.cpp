/*
 * Tests the pieces of the settings screen on their own, without a main window: pure calculations
 * such as the donut's arcs, the version text and the preview's layout, then widgets driven by
 * clicks, and last the accent colour dialog writing through to storage. A slot whose name ends in
 * _data supplies rows to the slot of the same name, which Qt Test runs once per row and which
 * reads its columns with QFETCH. The widgets are given callbacks or states by the test, so what a
 * click asks for can be told apart from what the widget then shows. The dialog tests put
 * CountingDefaults beneath StoredChoices and Appearance, so a pick travels from dialog to
 * appearance to stored choice and the number of writes can be read at the end.
 */
#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "appearance/Appearance.h"
#include "common/StoredChoices.h"
#include "platform/MemoryDefaults.h"
#include "settings/AccentColourDialog.h"
#include "settings/AccentOption.h"
#include "settings/AppearancePreview.h"
#include "settings/OptionSwitch.h"
#include "settings/SampleDonut.h"
#include "settings/ThemeOption.h"
#include "settings/VersionLine.h"
#include "support/AppTest.h"
#include "support/Patience.h"

namespace corvel {

using namespace test;

namespace {

/// Defaults that count the writes of each key.
class CountingDefaults final : public Defaults {
public:
    std::optional<Value> value(std::string_view key) const override { return m_values.value(key); }
    void set(std::string_view key, Value value) override
    {
        // Counted before the value is stored and without comparing it to the old one, so writing
        // the same value twice counts as two. remove() and removeAll() leave the counts alone.
        ++writes[std::string(key)];
        m_values.set(key, std::move(value));
    }
    void remove(std::string_view key) override { m_values.remove(key); }
    void removeAll() override { m_values.removeAll(); }
    std::vector<std::string> keys() const override { return m_values.keys(); }

    // Reading a key that was never written through operator[] adds it with 0, which is why the
    // tests can compare with 0 directly.
    std::map<std::string, int> writes;

private:
    MemoryDefaults m_values;
};

} // namespace

class SettingsOptionsTest : public test::AppTest {
    Q_OBJECT

private slots:
    void theDonutsClockwiseArcsBecomeQtArcs_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("span");
        // Sixteenths of a degree, counter-clockwise positive: 12 o'clock is 90°, clockwise spans negative.
        QTest::newRow("accent, from 12 o'clock") << 0 << 90 * 16 << -2390;
        // The accent's 0.42 of a turn is 151.2°, so this arc starts at 90 − 151.2 = −61.2°, or
        // −979.2 sixteenths, kept as −979. Its own 0.28 is 100.8°, less the 1.8° gap 99°, and 99 ×
        // 16 = 1584.
        QTest::newRow("text") << 1 << -979 << -1584;
        // The start is −61.2 − 100.8 = −162°. The span is 108 − 1.8 = 106.2°, or 1699.2
        // sixteenths, again without its fraction.
        QTest::newRow("muted, just left of the top") << 2 << -162 * 16 << -1699;
    }
    void theDonutsClockwiseArcsBecomeQtArcs()
    {
        QFETCH(int, index);
        QFETCH(int, start);
        QFETCH(int, span);
        QCOMPARE(SampleDonut::qtArc(SampleDonut::arcs()[static_cast<std::size_t>(index)]),
            (SampleDonut::QtArc{start, span}));
        // Shares of 0.42, 0.28 and 0.30 of a turn, each 1.8° short: three equal gaps.
        const auto& arcs = SampleDonut::arcs();
        for (std::size_t i = 0; i < arcs.size(); ++i) {
            // The last arc is followed by the first one a full turn later, hence the 360; without
            // it the closing gap would come out negative.
            const double nextStart = i + 1 < arcs.size() ? arcs[i + 1].start : arcs[0].start + 360;
            QCOMPARE(nextStart - arcs[i].end, 1.8);
        }
    }

    void theVersionLineNamesWhatItKnows_data()
    {
        QTest::addColumn<std::optional<QString>>("version");
        QTest::addColumn<std::optional<QString>>("build");
        QTest::addColumn<QString>("line");
        QTest::newRow("both") << std::optional<QString>(QStringLiteral("1.2.0"))
                              << std::optional<QString>(QStringLiteral("42"))
                              << QStringLiteral("Version 1.2.0 (42) · Direct download");
        QTest::newRow("no build") << std::optional<QString>(QStringLiteral("1.2.0")) << std::optional<QString>()
                                  << QStringLiteral("Version 1.2.0 (?) · Direct download");
        // An optional that holds an empty string is a different input from an empty optional, and
        // both must give the question mark.
        QTest::newRow("an empty build") << std::optional<QString>(QStringLiteral("1.2.0"))
                                        << std::optional<QString>(QString())
                                        << QStringLiteral("Version 1.2.0 (?) · Direct download");
        QTest::newRow("neither") << std::optional<QString>() << std::optional<QString>()
                                 << QStringLiteral("Version ? (?) · Direct download");
    }
    void theVersionLineNamesWhatItKnows()
    {
        QFETCH(std::optional<QString>, version);
        QFETCH(std::optional<QString>, build);
        QFETCH(QString, line);
        QCOMPARE(VersionLine::text(version, build), line);
    }

    void theSwitchShowsItsStateInItsCellsAndShrinksALongLabel_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("elided");
        QTest::newRow("fits") << QStringLiteral("Photos on library tiles") << 14 << false;
        // The short label keeps 14 px. This one comes down to 12 px, still does not fit, and only
        // then loses its end to an ellipsis.
        QTest::newRow("shrinks, then cut")
            << QStringLiteral("Photos on library tiles and on every other tile there is") << 12 << true;
    }
    void theSwitchShowsItsStateInItsCellsAndShrinksALongLabel()
    {
        QFETCH(QString, label);
        QFETCH(int, pixelSize);
        QFETCH(bool, elided);
        std::vector<bool> asked;
        // The callback records the state the row asks for. It does not call setOn(), so the test
        // can see that the row leaves the change to its owner.
        OptionSwitch row(label, [&](bool on) { asked.push_back(on); });
        row.resize(310, OptionSwitch::minimumHeight);
        row.setOn(true);
        const OptionSwitch::Parts parts = row.parts();
        QCOMPARE(parts.label.font.pixelSize(), pixelSize);
        QCOMPARE(parts.label.text.endsWith(QStringLiteral("…")), elided);
        QCOMPARE(parts.off.size(), QSizeF(40, 30));
        QCOMPARE(parts.on.size(), QSizeF(40, 30));
        // The row is 310 wide, so the cells end 10 px before its right edge.
        QCOMPARE(parts.on.right(), 300.0);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&row);
        QVERIFY(accessible->state().checkable && accessible->state().checked);
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("On"));
        QCOMPARE(accessible->text(QAccessible::Name), label);

        row.click();
        // One entry only: the earlier setOn(true) did not call back, and the click on a row that
        // is on asked for off. The row still counts as on until setOn(false) below.
        QCOMPARE(asked, std::vector<bool>{false});
        QVERIFY(row.isOn());
        row.setOn(false);
        // The interface fetched before the click is asked again, so it has to report the row's
        // present state and not the one it was fetched in.
        QVERIFY(!accessible->state().checked);
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("Off"));
    }

    void anUnavailableThemeIsDimmedAndSaysSo()
    {
        ThemeOption dark(QStringLiteral("Dark"), true, true);
        ThemeOption light(QStringLiteral("Light"), false, false);
        QCOMPARE(dark.accessibleDescription(), QString());
        QCOMPARE(light.accessibleDescription(), QStringLiteral("Not available yet"));
        // Clicking the theme that is already selected must not switch it off, as a plain checkable
        // button would.
        dark.click();
        QVERIFY(dark.isSelected());
        QVERIFY(!light.isSelected());
    }

    void anAccentRowIsNamedAsGivenAndPicksOnClick()
    {
        int picks = 0;
        AccentOption row(QStringLiteral("Safelight"), AccentPresets::rgb(AccentPreset::safelight), [&] { ++picks; });
        QCOMPARE(row.objectName(), QStringLiteral("accent.Safelight"));
        row.resize(150, 52);
        // In a row of 150 by 52 this is the last pixel at the bottom right, so the whole rectangle
        // has to take the click.
        QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(149, 51));
        QCOMPARE(picks, 1);
        // As with the switch, a click only reports the pick; the row does not mark itself as
        // selected.
        QVERIFY(!row.isSelected());
    }

    void thePreviewKeepsItsDonutSquareBetweenItsLimits_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("donut");
        // Heights of 600 and 470 both end at 220, so extra room no longer enlarges the donut;
        // below that it shrinks to 193 at 380 and 150 at 300.
        QTest::newRow("roomy") << QSize(706, 600) << 220;
        QTest::newRow("default window") << QSize(706, 470) << 220;
        QTest::newRow("short") << QSize(666, 380) << 193;
        QTest::newRow("too short") << QSize(666, 300) << 150;
    }
    void thePreviewKeepsItsDonutSquareBetweenItsLimits()
    {
        QFETCH(QSize, size);
        QFETCH(int, donut);
        const AppearancePreview::PartSizes parts{QSize(160, 120), QSize(80, 44), 15};
        const AppearancePreview::Layout layout = AppearancePreview::layoutAt(size, parts);
        QCOMPARE(layout.donut.size(), QSize(donut, donut));
        QCOMPARE(layout.donut.left(), AppearancePreview::padding);
        // QRect::right() is the last column inside the rectangle, left + width − 1, so the + 1
        // steps to the first column outside before the gap of 28. bottom() works the same way
        // below, which explains the − 1 against the height.
        QCOMPARE(layout.title.left(), layout.donut.right() + 1 + 28);
        QCOMPARE(layout.scan.top(), layout.title.bottom() + 1 + 14);
        QCOMPARE(layout.crosshair.bottom(), size.height() - AppearancePreview::padding - 1);
        QCOMPARE(layout.header.top(), AppearancePreview::padding);
    }

    void thePreviewFollowsTheAccent()
    {
        AppearancePreview preview(QStringLiteral("Dark"), QStringLiteral("Cyan"), AccentColors{});
        preview.resize(666, 420);
        QCOMPARE(preview.namesText(), QStringLiteral("Dark · Cyan"));
        QVERIFY(saveScreen(preview, QStringLiteral("settings"), QStringLiteral("preview-cyan")));
        preview.setAccent(QStringLiteral("Custom"), AccentColors{RGB(0.9, 0.2, 0.5)});
        QCOMPARE(preview.namesText(), QStringLiteral("Dark · Custom"));
        QVERIFY(saveScreen(preview, QStringLiteral("settings"), QStringLiteral("preview-custom")));
    }

    void aPickedColourShowsAtOnceAndIsStoredAtMostFourTimesASecond()
    {
        auto counting = std::make_shared<CountingDefaults>();
        StoredChoices choices(counting);
        Appearance appearance(choices);
        // Time stands still: the first pick is written at once, the rest once when the interval ends.
        const RefreshThrottle::Instant start = RefreshThrottle::Clock::now();
        AccentColourDialog dialog(appearance, [start] { return start; });
        dialog.open();
        QCOMPARE(dialog.currentColor(), appearance.accentColors().color());
        QSignalSpy changed(&appearance, &Appearance::accentChoiceChanged);
        for (int step = 0; step < 50; ++step) {
            // Setting the current colour stands for a pick in the open dialog. The accent must
            // follow within the same call, which the comparison after it checks without waiting.
            dialog.setCurrentColor(QColor(step, 100, 200));
            QCOMPARE(appearance.accentColors().color(), QColor(step, 100, 200));
        }
        QCOMPARE(changed.count(), 50);
        // The loop never returns to the event loop, and no write has been counted by its end. Two
        // arrive while the next line waits, and closing the dialog adds the third.
        QCOMPARE(counting->writes["accent"], 0);
        CORVEL_TRY_COMPARE(counting->writes["accent"], 2);
        dialog.close();
        QCOMPARE(counting->writes["accent"], 3);
        // The last pick wins: step 49 is 0x31, 100 is 0x64 and 200 is 0xC8.
        QCOMPARE(choices.text(ChoiceKey::accent), std::optional<std::string>("#3164C8"));
    }

    void aPickerClosedWithoutAPickChangesNothing()
    {
        auto counting = std::make_shared<CountingDefaults>();
        StoredChoices choices(counting);
        Appearance appearance(choices);
        AccentColourDialog dialog(appearance, [] { return RefreshThrottle::Clock::now(); });
        dialog.open();
        // Opening loads the present accent into the dialog. That must not pass for a pick, or
        // closing would store a colour nobody chose.
        dialog.close();
        QVERIFY(appearance.accentChoice() == AccentChoice::preset(AccentPreset::cyan));
        QCOMPARE(counting->writes["accent"], 0);
        // A default-constructed QColor is invalid, and it converts to no value instead of to
        // black.
        QVERIFY(!RGBs::fromColor(QColor()).has_value());
    }
};

} // namespace corvel

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(corvel::SettingsOptionsTest)
#include "SettingsOptionsTest.moc"
