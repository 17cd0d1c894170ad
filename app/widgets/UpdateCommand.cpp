/*
 * Hands the update page's address to the given opener and stops there if it succeeds. On failure
 * the same address goes into the system log and a warning box, which the caller's `present` shows.
 */
#include "widgets/UpdateCommand.h"

#include <QMessageBox>

#include "common/UpdatePage.h"
#include "platform/SystemLog.h"

namespace corvel::UpdateCommand {

QString problem()
{
    return QStringLiteral("Corvel couldn't open its web page: no web browser is set to open links on this computer. "
                          "Open a browser and go to ")
           + updatePageUrl().toString() + QStringLiteral(" to see the current version.");
}

void run(const std::function<void(QDialog*)>& present, const UrlOpener& open)
{
    if (open(updatePageUrl())) {
        return;
    }
    SystemLog::errorLine("updates", "the update page did not open: " + updatePageUrl().toString().toStdString());
    // Made without a parent and not kept here, so its lifetime passes to `present`.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Check for Updates"), problem(), QMessageBox::Ok);
    box->setObjectName(QStringLiteral("updates.problem"));
    // The default format guesses at markup; plain text shows the address exactly as written.
    box->setTextFormat(Qt::PlainText);
    present(box);
}

} // namespace corvel::UpdateCommand
