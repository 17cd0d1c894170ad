#include "shell/ICloudOfferSheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "appearance/Fonts.h"
#include "appearance/GlyphView.h"
#include "appearance/Palette.h"
#include "widgets/TileButton.h"

namespace corvel {

namespace {

constexpr int accentBarWidth = 6;

QLabel* paragraph(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Fonts::interfaceFont(14));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::text.name()));
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}

} // namespace

std::int64_t ICloudOfferSheet::shownPercent(const ICloudEstimate& estimate)
{
    const std::int64_t total = estimate.local + estimate.notLocal;
    if (total < 1) {
        return 0;
    }
    const std::int64_t share = estimate.notLocal * 100;
    if (share >= 90 * total) {
        return share / total;
    }
    // share / total / 5 rounded half up, times 5.
    return (2 * share + 5 * total) / (10 * total) * 5;
}

QString ICloudOfferSheet::shareSentence(const ICloudEstimate& estimate)
{
    const QString percent = QString::number(shownPercent(estimate));
    const QString start = shownPercent(estimate) < 50
                              ? QStringLiteral("About ") + percent + QStringLiteral("% of your originals")
                              : QStringLiteral("Most of your originals, about ") + percent + QStringLiteral("%,");
    return start + QStringLiteral(" are in iCloud, not on this computer, and Corvel never downloads them.");
}

ICloudOfferSheet::ICloudOfferSheet(const Library::ICloudOffer& offer, const AccentColors& accent, QWidget* parent)
    : QDialog(parent)
    , m_accent(accent)
{
    setObjectName(QStringLiteral("iCloudOffer"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Camera details from iCloud"));

    // The accent bar is painted; the content starts 20 after it.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(accentBarWidth + 20, 0, 24, 0);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 22, 0, 22);
    column->setSpacing(14);
    row->addLayout(column, 1);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(new GlyphView(Glyph::applePhotos, 26, 1.5, Palette::text, this));
    auto* title = new QLabel(QStringLiteral("Camera details from iCloud"), this);
    title->setObjectName(QStringLiteral("iCloudOffer.title"));
    title->setFont(Fonts::capitals(Fonts::antonFont(24)));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(m_accent.color().name()));
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    column->addLayout(titleRow);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(paragraph(shareSentence(offer.estimate), this));
    texts->addWidget(paragraph(tr("Pick your Photos library file and Corvel reads their camera details from it, "
                                  "without changing anything."),
        this));
    column->addLayout(texts);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->setSpacing(10);
    buttons->addStretch(1);
    auto* notNow = new TileButton(
        tr("Not now"), TileButton::Style::outline, false, [this] { emit notNowRequested(); }, this);
    notNow->setObjectName(QStringLiteral("iCloudOffer.notNow"));
    notNow->setAccent(m_accent);
    auto* choose = new TileButton(
        tr("Choose Photos Library"), TileButton::Style::accent, false, [this] { emit chooseRequested(); }, this);
    choose->setObjectName(QStringLiteral("iCloudOffer.choose"));
    choose->setAccent(m_accent);
    buttons->addWidget(notNow);
    buttons->addWidget(choose);
    column->addLayout(buttons);

    // The width is fixed; a longer text makes the sheet taller.
    setFixedSize(sheetWidth, heightForWidth(sheetWidth));
}

void ICloudOfferSheet::keyPressEvent(QKeyEvent* event)
{
    // The tile buttons take no focus, so the dialog's default-button handling never sees them.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit chooseRequested();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ICloudOfferSheet::reject()
{
    // Escape, or the window closed: the same as "Not now". The library closes the sheet.
    emit notNowRequested();
}

void ICloudOfferSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::background);
    painter.fillRect(QRect(0, 0, accentBarWidth, height()), m_accent.color());
}

} // namespace corvel
