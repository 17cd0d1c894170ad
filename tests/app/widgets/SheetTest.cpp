#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "widgets/Sheet.h"

namespace corvel {

namespace {

class NoteSheet : public Sheet {
public:
    explicit NoteSheet(const QString& text, QWidget* parent = nullptr) : Sheet(sheetWidth, parent)
    {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        (new QVBoxLayout(this))->addWidget(label);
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

} // namespace

class SheetTest : public QObject {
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
        QTest::keyClick(&sheet, static_cast<Qt::Key>(key));
        QCOMPARE(sheet.defaults, defaults);
        QCOMPARE(sheet.cancels, cancels);
        QCOMPARE(sheet.isVisible(), stillOpen);
    }

    void closingTheWindowCountsAsEscape()
    {
        QWidget window;
        window.show();
        NoteSheet sheet(QStringLiteral("A short note."), &window);
        sheet.open();
        sheet.close();
        QCOMPARE(sheet.cancels, 1);
    }

    void theWidthIsFixedAndALongerTextMakesItTaller()
    {
        const NoteSheet shortSheet(QStringLiteral("A short note."));
        const NoteSheet longSheet(QString(QStringLiteral("A much longer note that wraps. ")).repeated(12));
        QCOMPARE(shortSheet.width(), NoteSheet::sheetWidth);
        QCOMPARE(longSheet.width(), NoteSheet::sheetWidth);
        QCOMPARE(longSheet.minimumWidth(), longSheet.maximumWidth());
        QVERIFY(longSheet.height() > shortSheet.height());
    }
};

} // namespace corvel

QTEST_MAIN(corvel::SheetTest)
#include "SheetTest.moc"
