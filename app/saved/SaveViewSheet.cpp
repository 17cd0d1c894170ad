/*
 * Builds the sheet that asks for a name and keeps its button in step with what is typed. Each edit
 * runs nameChanged, which normalises the text, asks m_exists whether that name is taken and sets
 * the button's title and enabled state. The button and the default action both end in commit,
 * which normalises again and hands the name to m_save; the outcome either closes the sheet or
 * fills the problem line. With no field, the proposed name stands in for typed text throughout.
 */
#include "saved/SaveViewSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "saved/DrawnNameField.h"
#include "saved/NameField.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/PlainLabel.h"
#include "widgets/TextFit.h"
#include "widgets/TileButton.h"

namespace corvel {

namespace {

constexpr int padding = 28;
constexpr int keptLines = 2;

QFont smallCapitals()
{
    return Fonts::capitals(Fonts::interfaceFont(11), 1.32);
}

} // namespace

SaveViewSheet::SaveViewSheet(
    SaveViewRequest request, Exists exists, Save save, const AccentColors& accent, Rendering rendering, QWidget* parent)
    : Sheet(sheetWidth, parent)
    , m_request(std::move(request))
    , m_exists(std::move(exists))
    , m_save(std::move(save))
    , m_problem(plainLabel({}, Fonts::interfaceFont(12), Palette::text, this))
    , m_saveButton(new TileButton(
          QStringLiteral("Save"), TileButton::Style::accent, false, [this] { commit(); }, this))
{
    setObjectName(QStringLiteral("saveView"));
    setWindowTitle(QStringLiteral("Save view"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(14);
    column->addWidget(
        plainLabel(QStringLiteral("Save view"), Fonts::capitals(Fonts::antonFont(26)), Palette::text, this));

    auto* nameBlock = new QVBoxLayout;
    nameBlock->setSpacing(8);
    nameBlock->addWidget(plainLabel(QStringLiteral("Name"), smallCapitals(), Palette::secondaryText, this));
    const QString suggested = QString::fromStdString(m_request.suggested);
    QWidget* nameRow = nullptr;
    if (rendering.drawnForRender) {
        nameRow = new DrawnNameField(suggested, this);
    } else {
        m_field = new NameField(suggested, this);
        nameRow = m_field;
    }
    nameRow->setObjectName(QStringLiteral("saveView.name"));
    nameBlock->addWidget(nameRow);
    const QString kept = QString::fromStdString(m_request.kept);
    // Wrapped to the width inside the padding, 480 − 2 × 28 = 424 px, and measured in the font the
    // label draws with, so that the breaks fall where the drawn text needs them.
    QLabel* keptLine = plainLabel(TextFit::wrap(kept, smallCapitals(), sheetWidth - 2 * padding, keptLines).join(u'\n'),
        smallCapitals(), Palette::secondaryText, this);
    keptLine->setObjectName(QStringLiteral("saveView.kept"));
    // The label's own text carries line breaks put in for layout, so the accessible name gives the
    // sentence unbroken.
    keptLine->setAccessibleName(kept);
    nameBlock->addWidget(keptLine);
    column->addLayout(nameBlock);

    m_problem->setObjectName(QStringLiteral("saveView.problem"));
    m_problem->setWordWrap(true);
    m_problem->hide();
    column->addWidget(m_problem);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    auto* cancel = new TileButton(
        QStringLiteral("Cancel"), TileButton::Style::outline, false, [this] { reject(); }, this);
    cancel->setObjectName(QStringLiteral("saveView.cancel"));
    cancel->setFixedWidth(110);
    buttons->addWidget(cancel);
    m_saveButton->setObjectName(QStringLiteral("saveView.save"));
    m_saveButton->setAccent(accent);
    m_saveButton->setFixedWidth(130);
    buttons->addWidget(m_saveButton);
    column->addLayout(buttons);
    // Tab goes as the eye does: the name, Cancel, then Save, which was made first. Qt orders only
    // widgets that take the focus.
    KeyboardFocus::offerButtons(*this);
    if (m_field != nullptr) {
        setTabOrder(m_field, cancel);
    }
    setTabOrder(cancel, m_saveButton);

    if (m_field != nullptr) {
        connect(m_field, &QLineEdit::textChanged, this, &SaveViewSheet::nameChanged);
        m_field->setFocus();
    }
    // The field already held the proposed name when the signal was connected, so the button is set
    // for it here; that name may already be taken. Without a field this is the only call.
    nameChanged();
    fitHeight();
}

QString SaveViewSheet::name() const
{
    return m_field != nullptr ? m_field->text() : QString::fromStdString(m_request.suggested);
}

std::string SaveViewSheet::normalizedName() const
{
    // The string_view passed on points into this array, which therefore has to outlive the call.
    const QByteArray utf8 = name().toUtf8();
    return SavedView::normalizedName(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

bool SaveViewSheet::replacing() const
{
    const std::string normalized = normalizedName();
    // The empty check comes first, so m_exists is not asked about an empty name.
    return !normalized.empty() && m_exists(normalized);
}

void SaveViewSheet::commit()
{
    // Checked here as well as through the disabled button, because commit is public and can be
    // called without it.
    const std::string normalized = normalizedName();
    if (normalized.empty()) {
        return;
    }
    const SavedViewList::Outcome outcome = m_save(normalized);
    if (outcome.succeeded()) {
        accept();
        return;
    }
    // The sheet stays open with the typed name untouched, so another name can be tried.
    m_problem->setText(outcome.problem());
    m_problem->show();
    // The problem line took no room while hidden and may wrap over several lines, so the height is
    // fitted again.
    fitHeight();
}

void SaveViewSheet::defaultAction()
{
    if (m_saveButton->isEnabled()) {
        commit();
    }
}

void SaveViewSheet::nameChanged()
{
    // Only the title tells a replacement from a new save: commit calls m_save the same way for
    // both.
    m_saveButton->setTitle(replacing() ? QStringLiteral("Replace") : QStringLiteral("Save"));
    m_saveButton->setEnabled(!normalizedName().empty());
}

} // namespace corvel
