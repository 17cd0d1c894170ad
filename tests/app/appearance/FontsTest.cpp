/*
 * Tests font registration, first from a folder with gaps and then from the bundled resources.
 * Registered fonts stay with the process, and Qt Test runs the slots in the order they are
 * declared, so the partial case must stay ahead of the complete one.
 */
#include "appearance/Fonts.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>

namespace corvel {

class FontsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs first, in a process with nothing registered yet.
    void missingFontFallsBackAndTheOthersRegister()
    {
        QVERIFY(QFile::copy(QStringLiteral(":/fonts/Anton-Regular.ttf"),
            m_partialFolder.filePath(QStringLiteral("Anton-Regular.ttf"))));
        // Opening for writing creates an empty file: it exists but holds no font. This covers a
        // broken file beside the two that are absent.
        QFile(m_partialFolder.filePath(QStringLiteral("Inter-Regular.ttf"))).open(QIODevice::WriteOnly);
        const QStringList failed = Fonts::registerFonts(m_partialFolder.path());
        // The order of the list is compared too.
        QCOMPARE(failed, (QStringList{QStringLiteral("PlayfairDisplay-Italic.ttf"), QStringLiteral("Inter-Regular.ttf"),
                             QStringLiteral("Inter-SemiBold.ttf")}));
        QCOMPARE(QFontInfo(Fonts::antonFont(20)).family(), QStringLiteral("Anton"));
        QVERIFY(QFontInfo(Fonts::playfairItalicFont(20)).family() != QStringLiteral("Playfair Display"));
        // With its regular face missing, Inter must not become the application's font.
        QVERIFY(QApplication::font().family() != QStringLiteral("Inter"));
    }

    void bundledFontsRegisterByFamily()
    {
        QVERIFY(Fonts::registerFonts().isEmpty());
        // QFontInfo reports the font really found, so a silent substitute would show here.
        QCOMPARE(QFontInfo(Fonts::playfairItalicFont(20)).family(), QStringLiteral("Playfair Display"));
        QVERIFY(QFontInfo(Fonts::playfairItalicFont(20)).italic());
        QCOMPARE(QFontInfo(Fonts::interfaceFont(13, QFont::DemiBold)).family(), QStringLiteral("Inter"));
        QCOMPARE(QApplication::font().family(), QStringLiteral("Inter"));
        QCOMPARE(QApplication::font().pixelSize(), 13);
        // The licence texts must be bundled along with the fonts.
        for (const char* licence : {"Anton-OFL.txt", "PlayfairDisplay-OFL.txt", "Inter-OFL.txt"}) {
            QVERIFY(QFile::exists(QStringLiteral(":/fonts/") + QString::fromLatin1(licence)));
        }
    }

private:
    // A registered font keeps reading its file, so the folder lives as long as the test.
    QTemporaryDir m_partialFolder;
};

} // namespace corvel

QTEST_MAIN(corvel::FontsTest)
#include "FontsTest.moc"
