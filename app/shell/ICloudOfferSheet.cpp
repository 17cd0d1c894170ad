/*
 * Builds the sheet that puts the iCloud offer to the user and turns the answer into one of two
 * signals. The constructor has the offer's estimate worded by shareSentence, which takes its
 * number from shownPercent, and lays out the title, two paragraphs and the buttons. The buttons
 * and the two overrides at the end emit the same signals, so a listener need not know which was
 * used. Nothing here closes the sheet.
 */
#include "shell/ICloudOfferSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "appearance/Fonts.h"
#include "appearance/GlyphView.h"
#include "appearance/Palette.h"
#include "widgets/TileButton.h"

namespace corvel {

namespace {

// Changes one role in a copy of the label's palette, so its other colors stay as they were;
// WindowText is the role QLabel draws its text with.
void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QLabel* paragraph(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Fonts::interfaceFont(14));
    setTextColor(label, Palette::text);
    // Minimum makes the height hint the lower bound, so the layout does not squeeze a wrapped
    // text.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}

} // namespace

std::int64_t ICloudOfferSheet::shownPercent(const ICloudEstimate& estimate)
{
    const std::int64_t total = estimate.local + estimate.notLocal;
    // An empty estimate would divide by zero further down.
    if (total < 1) {
        return 0;
    }
    // Multiplied before any division, so whole numbers suffice. 37 of 100 gives (7400 + 500) /
    // 1000 = 7, times 5 = 35; 3 of 8, exactly 37.5 %, gives (600 + 40) / 80 = 8, so 40.
    const std::int64_t share = estimate.notLocal * 100;
    // Cut off, not rounded: 999 of 1000 gives 99, so 100 shows only when no original is local.
    if (share >= 90 * total) {
        return share / total;
    }
    // share / total / 5 rounded half up, times 5.
    return (2 * share + 5 * total) / (10 * total) * 5;
}

QString ICloudOfferSheet::shareSentence(const ICloudEstimate& estimate)
{
    const QString percent = QString::number(shownPercent(estimate));
    // The comma ending the second form closes its aside, so both run on into the same ending.
    const QString start = shownPercent(estimate) < 50
                              ? QStringLiteral("About ") + percent + QStringLiteral("% of your originals")
                              : QStringLiteral("Most of your originals, about ") + percent + QStringLiteral("%,");
    return start + QStringLiteral(" are in iCloud, not on this computer, and Corvel never downloads them.");
}

ICloudOfferSheet::ICloudOfferSheet(
    const ApplePhotosCoordinator::ICloudOffer& offer, const AccentColors& accent, QWidget* parent)
    : AccentBarSheet(sheetWidth, accent, parent)
{
    setObjectName(QStringLiteral("iCloudOffer"));
    setWindowTitle(QStringLiteral("Camera details from iCloud"));

    QVBoxLayout* column = &this->column();
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(new GlyphView(Glyph::applePhotos, 26, 1.5, Palette::text, this));
    titleRow->addWidget(makeTitle(QStringLiteral("Camera details from iCloud"), QStringLiteral("iCloudOffer.title")));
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
    // The stretch comes first and takes the spare width, which keeps both buttons at the right.
    buttons->addStretch(1);
    auto* notNow = new TileButton(
        tr("Not now"), TileButton::Style::outline, false, [this] { emit notNowRequested(); }, this);
    notNow->setObjectName(QStringLiteral("iCloudOffer.notNow"));
    notNow->setAccent(accent);
    auto* choose = new TileButton(
        tr("Choose Photos Library"), TileButton::Style::accent, false, [this] { emit chooseRequested(); }, this);
    choose->setObjectName(QStringLiteral("iCloudOffer.choose"));
    choose->setAccent(accent);
    buttons->addWidget(notNow);
    buttons->addWidget(choose);
    column->addLayout(buttons);

    // The width is fixed; a longer text makes the sheet taller.
    fitHeight();
}

void ICloudOfferSheet::defaultAction()
{
    emit chooseRequested();
}

void ICloudOfferSheet::cancelAction()
{
    // Escape, or the window closed: the same as "Not now". The library closes the sheet.
    emit notNowRequested();
}

} // namespace corvel
