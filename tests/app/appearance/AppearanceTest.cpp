/*
 * Tests how an accent choice is read from stored text, written back, turned into colours and
 * announced by Appearance. The first tests work on AccentChoice and Palette alone. The later ones
 * put an Appearance over StoredChoices backed by a fresh in-memory or failing store, so no test
 * sees what another has saved. They check the signals and the stored value side by side, because a
 * choice can be in force without having been written.
 */
#include "appearance/Appearance.h"
#include "appearance/AccentChoice.h"
#include "appearance/Palette.h"
#include "common/StoredChoices.h"
#include "platform/MemoryDefaults.h"
#include "support/FailingDefaults.h"

#include <QSignalSpy>
#include <QTest>

// Makes the types known to QVariant, which addColumn and QFETCH need. The macro specialises a Qt
// template, so it stands outside the namespace.
Q_DECLARE_METATYPE(corvel::AccentChoice)
Q_DECLARE_METATYPE(corvel::Defaults::Value)

namespace corvel {

namespace {

// Takes channels from 0 to 255 and scales them to the 0 to 1 that RGB holds here.
AccentChoice custom(int red, int green, int blue)
{
    return AccentChoice::custom(RGB(red / 255.0, green / 255.0, blue / 255.0));
}

} // namespace

class AppearanceTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the stored text, the choice it must be read as, and the text that choice is
    // written back as. Texts that cannot be read give cyan.
    void storedTextGivesChoice_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<AccentChoice>("expected");
        QTest::addColumn<QString>("written");
        const auto preset = [](AccentPreset p) { return AccentChoice::preset(p); };
        QTest::newRow("preset name") << "Garnet" << preset(AccentPreset::garnet) << "Garnet";
        // The stored form is the display name with its capital, so the lower-case raw value is not
        // accepted.
        QTest::newRow("raw value is no name") << "garnet" << preset(AccentPreset::cyan) << "Cyan";
        QTest::newRow("lower-case digits") << "#8e6ff7" << custom(142, 111, 247) << "#8E6FF7";
        QTest::newRow("no number sign") << "8E6FF7" << custom(142, 111, 247) << "#8E6FF7";
        // One number sign may lead the digits; a second is not skipped.
        QTest::newRow("two number signs") << "##8E6FF7" << preset(AccentPreset::cyan) << "Cyan";
        QTest::newRow("five digits") << "#8E6FF" << preset(AccentPreset::cyan) << "Cyan";
        QTest::newRow("seven digits") << "#8E6FF70" << preset(AccentPreset::cyan) << "Cyan";
        QTest::newRow("not hexadecimal") << "#8G6FF7" << preset(AccentPreset::cyan) << "Cyan";
        // A sign passes as one of the six characters: "+8E6FF" is read as 0x08E6FF, which is 8,
        // 230, 255, and written back with the leading zero.
        QTest::newRow("plus and five digits") << "+8E6FF" << custom(8, 230, 255) << "#08E6FF";
        QTest::newRow("minus and zeros") << "-00000" << custom(0, 0, 0) << "#000000";
        // A negative value is refused, while minus zero in the row above is still plain zero.
        QTest::newRow("minus and a one") << "-00001" << preset(AccentPreset::cyan) << "Cyan";
        QTest::newRow("empty") << "" << preset(AccentPreset::cyan) << "Cyan";
    }

    void storedTextGivesChoice()
    {
        QFETCH(QString, stored);
        QFETCH(AccentChoice, expected);
        QFETCH(QString, written);
        const AccentChoice choice = AccentChoice::fromStored(stored.toStdString());
        QVERIFY(choice == expected);
        // Writing back normalises the text: lower-case digits become capitals and a missing number
        // sign is added.
        QCOMPARE(QString::fromStdString(choice.storedText()), written);
    }

    // Equality looks at the kind of choice as well as the colour: 142, 111, 247 is exactly the
    // corvel preset's colour, yet the two choices differ.
    void presetNeverEqualsCustomColour()
    {
        const AccentChoice corvel = AccentChoice::preset(AccentPreset::corvel);
        QVERIFY(!(custom(142, 111, 247) == corvel));
        QVERIFY(custom(142, 111, 247).rgb() == corvel.rgb());
    }

    void customChannelsAreRoundedAndClamped()
    {
        // 0.5 × 255 is 127.5, which rounds up to 128, or 80 in hexadecimal.
        QCOMPARE(AccentChoice::custom(RGB(0.5, 0.5, 0.5)).storedText(), std::string("#808080"));
        // 1.2 is held to 1 and -0.1 to 0, giving FF and 00.
        QCOMPARE(AccentChoice::custom(RGB(1.2, -0.1, 1)).storedText(), std::string("#FF00FF"));
    }

    void textOnFillFollowsLuminance()
    {
        QCOMPARE(Palette::textOn(AccentPresets::rgb(AccentPreset::cyan)), Palette::darkText);
        QCOMPARE(Palette::textOn(AccentPresets::rgb(AccentPreset::marigold)), Palette::darkText);
        for (const AccentPreset dark :
            {AccentPreset::safelight, AccentPreset::crimson, AccentPreset::garnet, AccentPreset::corvel}) {
            QCOMPARE(Palette::textOn(AccentPresets::rgb(dark)), Palette::text);
        }
        // Pins the luminance itself for cyan, the default accent, within 0.01 of 0.44.
        QVERIFY(qAbs(RGBs::luminance(AccentPresets::rgb(AccentPreset::cyan)) - 0.44) < 0.01);
    }

    void chartColoursStartWithTheBackground()
    {
        // Callers can rely on the position: index 0 is the background, and the entries at 1 and 5
        // are pinned by value.
        QCOMPARE(RGBs::color(Palette::chartColors().front()), Palette::background);
        QCOMPARE(QString::fromStdString(Palette::chartColors()[1].hex()), QStringLiteral("#3D6BE6"));
        QCOMPARE(QString::fromStdString(Palette::chartColors()[5].hex()), QStringLiteral("#CFCBC2"));
    }

    void firstLaunchReadsDefaultAndWritesOnlyWhenChosen()
    {
        StoredChoices defaults{std::make_shared<MemoryDefaults>()};
        Appearance appearance(defaults);
        QVERIFY(appearance.accentChoice() == AccentChoice::preset(AccentPreset::cyan));
        QVERIFY(appearance.accentColors() == AccentColors{});
        // Reading the default must leave the store empty, so that an unset accent can be told from
        // a chosen one.
        QVERIFY(!defaults.value(ChoiceKey::accent));
        QSignalSpy changed(&appearance, &Appearance::accentChoiceChanged);
        // Choosing the accent already in force sends no signal but is still written, as it is now
        // a choice and no longer the default.
        appearance.setAccentChoice(AccentChoice::preset(AccentPreset::cyan));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(defaults.text(ChoiceKey::accent), std::optional<std::string>("Cyan"));
        appearance.setAccentChoice(custom(1, 2, 3));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(defaults.text(ChoiceKey::accent), std::optional<std::string>("#010203"));
    }

    void badStoredValueFallsBackAndStaysUntilChosen_data()
    {
        QTest::addColumn<Defaults::Value>("stored");
        // The number would be a valid colour as hexadecimal text, but a stored integer is not read
        // as one.
        QTest::newRow("wrong type") << Defaults::Value(std::int64_t{0x8E6FF7});
        QTest::newRow("bad hex") << Defaults::Value(std::string("#12345Z"));
        // Seven digits, a value above FFFFFF.
        QTest::newRow("out of range") << Defaults::Value(std::string("#1FFFFFF"));
    }

    void badStoredValueFallsBackAndStaysUntilChosen()
    {
        QFETCH(Defaults::Value, stored);
        StoredChoices defaults{std::make_shared<MemoryDefaults>()};
        defaults.set(ChoiceKey::accent, stored);
        Appearance appearance(defaults);
        QVERIFY(appearance.accentChoice() == AccentChoice::preset(AccentPreset::cyan));
        appearance.reload();
        // Neither construction nor reload may overwrite the unreadable value; it is replaced only
        // by the next choice.
        QVERIFY(defaults.value(ChoiceKey::accent) == stored);
        appearance.setAccentChoice(AccentChoice::preset(AccentPreset::garnet));
        QCOMPARE(defaults.text(ChoiceKey::accent), std::optional<std::string>("Garnet"));
    }

    void reloadAfterResetGivesCyanWithoutWriting()
    {
        StoredChoices defaults{std::make_shared<MemoryDefaults>()};
        defaults.set(ChoiceKey::accent, std::string("Marigold"));
        Appearance appearance(defaults);
        QVERIFY(appearance.accentChoice() == AccentChoice::preset(AccentPreset::marigold));
        // The spies are made after construction, so they count only what reload sends.
        QSignalSpy reloading(&appearance, &Appearance::reloadingChanged);
        QSignalSpy changed(&appearance, &Appearance::accentChoiceChanged);
        defaults.removeAll();
        appearance.reload();
        QVERIFY(appearance.accentChoice() == AccentChoice::preset(AccentPreset::cyan));
        QCOMPARE(changed.count(), 1);
        // The flag changes twice, on at the start and off at the end, so it must be false again
        // afterwards.
        QCOMPARE(reloading.count(), 2);
        QVERIFY(!appearance.reloading());
        QVERIFY(!defaults.value(ChoiceKey::accent));
    }

    void failedWriteKeepsTheChoiceForThisRun()
    {
        StoredChoices defaults{std::make_shared<test::FailingDefaults>()};
        Appearance appearance(defaults);
        appearance.setAccentChoice(AccentChoice::preset(AccentPreset::crimson));
        QVERIFY(appearance.accentChoice() == AccentChoice::preset(AccentPreset::crimson));
        // The new choice must be readable from StoredChoices as well as from Appearance, although
        // the store beneath is a failing one.
        QCOMPARE(defaults.text(ChoiceKey::accent), std::optional<std::string>("Crimson"));
    }
};

} // namespace corvel

// A QCoreApplication is enough here, since the tests create no widgets.
QTEST_GUILESS_MAIN(corvel::AppearanceTest)
#include "AppearanceTest.moc"
