/*
 * Runs the update command with a fake way to present dialogs and a fake way to open a page, so no
 * browser is started. The opener's return value decides the outcome: false must give exactly one
 * message over the window, true must give none.
 */
#include <QMessageBox>
#include <QTest>

#include "common/UpdatePage.h"
#include "support/AppTest.h"
#include "support/Patience.h"
#include "widgets/UpdateCommand.h"

namespace corvel {

class UpdateCommandTest : public test::AppTest {
    Q_OBJECT

private slots:
    void aPageThatDoesNotOpenIsSaidOverTheWindow()
    {
        QWidget window;
        window.resize(600, 400);
        window.show();
        QVERIFY(test::waitForExposed(&window));
        QList<QUrl> asked;
        QList<QDialog*> presented;
        const auto present = [&](QDialog* dialog) {
            // Passing the flags along keeps the dialog a window of its own; setParent with only a
            // parent would embed it.
            dialog->setParent(&window, dialog->windowFlags());
            dialog->setWindowModality(Qt::WindowModal);
            // open() returns at once, where exec() would block the test.
            dialog->open();
            presented << dialog;
        };

        UpdateCommand::run(present, [&](const QUrl& url) {
            asked << url;
            return false;
        });
        QCOMPARE(asked, QList<QUrl>{updatePageUrl()});
        QCOMPARE(presented.size(), 1);
        auto* message = qobject_cast<QMessageBox*>(presented.front());
        QVERIFY(message != nullptr);
        QCOMPARE(message->objectName(), QStringLiteral("updates.problem"));
        QCOMPARE(message->text(), UpdateCommand::problem());
        QVERIFY(message->text().startsWith(QStringLiteral("Corvel couldn't open its web page")));
        QCOMPARE(message->textFormat(), Qt::PlainText);
        CORVEL_TRY_VERIFY(message->isVisible());
        QVERIFY(test::saveScreen(*message, QStringLiteral("widgets"), QStringLiteral("update-page-not-opened")));
        message->accept();

        // A page that opens says nothing.
        UpdateCommand::run(present, [](const QUrl&) { return true; });
        // Still the one dialog from the failed attempt, so the second run added none.
        QCOMPARE(presented.size(), 1);
    }
};

} // namespace corvel

QTEST_MAIN(corvel::UpdateCommandTest)
#include "UpdateCommandTest.moc"
