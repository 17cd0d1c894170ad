/*
 * Builds the About sheet as one centred column in the constructor: mark, name, version, licence,
 * an optional link and the Done button. After that the dialog only reacts: the link runs the
 * caller's callback rather than opening the page itself, and both Done and the default action end
 * in `accept()`.
 */
#include "shell/AboutDialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "appearance/Appearance.h"
#include "appearance/CorvelMark.h"
#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "settings/LinkButton.h"
#include "settings/VersionLine.h"
#include "widgets/PlainLabel.h"
#include "widgets/TileButton.h"

namespace corvel {

namespace {

// With a dialog 360 wide, 28 on either side leaves 304 for the column.
constexpr int padding = 28;

} // namespace

AboutDialog::AboutDialog(
    const Appearance& appearance, const QUrl& webPage, std::function<void()> openWebPage, QWidget* parent)
    : Sheet(dialogWidth, parent)
{
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QStringLiteral("About Corvel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(6);
    column->addWidget(new CorvelMark(appearance, markSize, this), 0, Qt::AlignHCenter);
    column->addSpacing(8);
    QLabel* name = plainLabel(QStringLiteral("Corvel"), Fonts::capitals(Fonts::antonFont(26)), Palette::text, this);
    name->setObjectName(QStringLiteral("about.name"));
    QLabel* version = plainLabel(VersionLine::text(), Fonts::interfaceFont(13), Palette::text, this);
    version->setObjectName(QStringLiteral("about.versionLine"));
    QLabel* licenceLine = plainLabel(QStringLiteral("Licence: ") + QString::fromLatin1(licence),
        Fonts::interfaceFont(13), Palette::secondaryText, this);
    licenceLine->setObjectName(QStringLiteral("about.licence"));
    for (QLabel* line : {name, version, licenceLine}) {
        line->setAlignment(Qt::AlignHCenter);
        column->addWidget(line);
    }
    // With an empty address the column has no link, and `openWebPage` is dropped without being
    // run.
    if (!webPage.isEmpty()) {
        // The callback is moved into the button, so it must not be used below this point.
        auto* link = new LinkButton(
            webPage.toDisplayString(), appearance.accentColors().color(), std::move(openWebPage), this);
        link->setObjectName(QStringLiteral("about.webPage"));
        column->addWidget(link, 0, Qt::AlignHCenter);
    }
    column->addSpacing(14);
    auto* done = new TileButton(
        QStringLiteral("Done"), TileButton::Style::accent, false, [this] { accept(); }, this);
    done->setObjectName(QStringLiteral("about.done"));
    done->setAccent(appearance.accentColors());
    done->setFixedWidth(120);
    column->addWidget(done, 0, Qt::AlignHCenter);
    // Comes last, because the height depends on every row added above, including whether the link
    // is there.
    fitHeight();
}

void AboutDialog::defaultAction()
{
    accept();
}

} // namespace corvel
