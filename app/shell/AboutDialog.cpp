#include "shell/AboutDialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "appearance/Appearance.h"
#include "appearance/CorvelMark.h"
#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "settings/LinkButton.h"
#include "settings/VersionLine.h"
#include "widgets/TileButton.h"

namespace corvel {

namespace {

constexpr int padding = 28;

QLabel* line(const QString& text, const QFont& font, const QColor& color, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
    return label;
}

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
    column->addWidget(line(QStringLiteral("Corvel"), Fonts::capitals(Fonts::antonFont(26)), Palette::text,
        QStringLiteral("about.name"), this));
    column->addWidget(
        line(VersionLine::text(), Fonts::interfaceFont(13), Palette::text, QStringLiteral("about.versionLine"), this));
    column->addWidget(line(QStringLiteral("Licence: ") + QString::fromLatin1(licence), Fonts::interfaceFont(13),
        Palette::secondaryText, QStringLiteral("about.licence"), this));
    if (!webPage.isEmpty()) {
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
    fitHeight();
}

void AboutDialog::defaultAction()
{
    accept();
}

} // namespace corvel
