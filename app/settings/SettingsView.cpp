/*
 * Builds the settings screen and keeps it in step with `Library` and `Appearance`. Controls pass
 * requests to those two objects, and the screen changes when their signals come back:
 * `followAccent` recolours the title, the preview and the link, `followResetting` updates the
 * reset button, and the tile switch follows its own signal. The `make…` methods build the parts
 * and fill in the member pointers, so they run before anything that follows state. Dialogs are
 * created here but handed to `m_actions.present` to be shown.
 */
#include "settings/SettingsView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "appearance/Appearance.h"
#include "appearance/Fonts.h"
#include "appearance/Palette.h"
#include "common/Observe.h"
#include "common/UpdatePage.h"
#include "library/Library.h"
#include "settings/AccentColourDialog.h"
#include "settings/AccentGrid.h"
#include "settings/AcknowledgementsSheet.h"
#include "settings/AppearancePreview.h"
#include "settings/DisplayTitle.h"
#include "settings/LinkButton.h"
#include "settings/OptionSwitch.h"
#include "settings/SettingsSection.h"
#include "settings/ThemeOption.h"
#include "settings/VersionLine.h"
#include "widgets/BackButton.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/PlainLabel.h"
#include "widgets/TextFit.h"
#include "widgets/TileButton.h"
#include "widgets/UpdateCommand.h"
#include "widgets/WrappedText.h"

namespace corvel {

namespace {

// Used by both the theme row and the preview, so that the two show the same name.
const QString themeName = QStringLiteral("Dark");
const QString resetTitle = QStringLiteral("Reset Corvel");
const QString resettingTitle = QStringLiteral("Resetting…");

WrappedText* explanation(const QString& text, QWidget* parent)
{
    return new WrappedText(text, Fonts::interfaceFont(13), Palette::secondaryText, 3, parent);
}

// Finds the name to show by comparing the choice with each preset in turn. A choice that is no
// preset reads "Custom"; a preset missing from `allCases()` would give an empty string.
QString accentName(const AccentChoice& choice)
{
    if (!choice.isPreset()) {
        return QStringLiteral("Custom");
    }
    for (const AccentPreset preset : AccentPresets::allCases()) {
        if (choice == AccentChoice::preset(preset)) {
            return QString::fromUtf8(AccentPresets::name(preset));
        }
    }
    return {};
}

/// A button whose action cannot be undone: titled in the warning colour, and never the one that
/// Return presses, even with the focus on it.
void markDestructive(QPushButton& button)
{
    QPalette palette = button.palette();
    // Covers both groups so that the title keeps the warning colour when the window is not the
    // active one; the disabled colour is left as it was.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::ButtonText, Palette::warning);
    }
    button.setPalette(palette);
    // Qt makes buttons in a dialog auto-default, and such a button becomes the one Return presses
    // when it gets the focus. Clearing the default flag alone would not prevent that.
    button.setAutoDefault(false);
    button.setDefault(false);
}

} // namespace

SettingsView::SettingsView(Library& library, Appearance& appearance, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_library(library)
    , m_appearance(appearance)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("settingsView"));
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(36, 24, 36, 24);
    screen->setSpacing(blockSpacing);
    QWidget* header = makeHeader();
    screen->addWidget(header);
    auto* body = new QHBoxLayout;
    body->setSpacing(columnSpacing);
    body->addWidget(makeLeftColumn());
    body->addWidget(makeRightColumn(), 1);
    screen->addLayout(body, 1);

    // Called once by hand because signals report only later changes: a screen built during a reset
    // must start with its button disabled. Both calls use widgets that the two columns have just
    // created.
    followAccent();
    followResetting();
    observe(this, &appearance, {&Appearance::accentChoiceChanged}, [this] { followAccent(); });
    connect(&library, &Library::resettingChanged, this, &SettingsView::followResetting);
    // The answer to the switch's request arrives here. `setOn` does not count as a click, so this
    // cannot call the library again.
    connect(&library.tilePhotos(), &TilePhotos::enabledChanged, this, [this](bool on) { m_tilePhotos->setOn(on); });

    // Tab walks the controls in reading order, the order they were made in; the preview's button is
    // a picture of one and stays out. The screen holds the focus itself until then, so that no
    // control is marked before the keyboard is used.
    for (QWidget* part : {header, m_leftColumn->widget(), m_reset->parentWidget(), m_updateLink->parentWidget()}) {
        // The reset and about sections are reached as the parents of one of their buttons. Passing
        // the whole right column instead would take in the preview's "Scan" button too.
        KeyboardFocus::offerButtons(*part);
    }
    // A click on an empty part of the screen takes the focus back from a control, while Tab does
    // not stop on the screen itself.
    setFocusPolicy(Qt::ClickFocus);
}

void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs whenever the screen is shown, not just the first time, so a control focused during an
    // earlier visit does not keep the focus.
    setFocus(Qt::OtherFocusReason);
}

QWidget* SettingsView::makeHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new BackButton(m_actions.back, header));
    row->addStretch(1);
    QLabel* title
        = plainLabel(QStringLiteral("Settings"), Fonts::capitals(Fonts::antonFont(20), 0.8), Palette::text, header);
    title->setObjectName(QStringLiteral("settings.title"));
    row->addWidget(title);
    return header;
}

QWidget* SettingsView::makeLeftColumn()
{
    // Made without a parent: the scroll area takes ownership of it in `setWidget` below.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(blockSpacing);
    m_title = new DisplayTitle({QStringLiteral("Make it"), 28, 6, QStringLiteral("Yours"), 96, 19.2},
        m_appearance.accentColors().color(), content);
    m_title->setObjectName(QStringLiteral("settings.yours"));
    column->addWidget(m_title);
    column->addWidget(makeThemeAndTiles(content));
    column->addWidget(makeAccentSection(content));
    // Takes up spare height, so that the blocks stay together at the top when the column is taller
    // than they are.
    column->addStretch(1);

    m_leftColumn = new QScrollArea(this);
    m_leftColumn->setObjectName(QStringLiteral("settings.leftColumn"));
    // Tab passes through to the controls; the column scrolls to show the one it reaches.
    m_leftColumn->setFocusPolicy(Qt::NoFocus);
    m_leftColumn->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which suits a column of fixed width with no
    // horizontal scroll bar; what does not fit in height is reached by scrolling.
    m_leftColumn->setWidgetResizable(true);
    m_leftColumn->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_leftColumn->viewport()->setAutoFillBackground(false);
    // Comes after the content has its layout and widgets, because Qt does not show a layout that
    // is added after `setWidget`.
    m_leftColumn->setWidget(content);
    m_leftColumn->setFixedWidth(leftColumnWidth);
    return m_leftColumn;
}

QWidget* SettingsView::makeThemeAndTiles(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* sections = new QHBoxLayout(row);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(10);
    sections->setAlignment(Qt::AlignTop);

    auto* theme = new SettingsSection(QStringLiteral("01 Theme"), row);
    theme->setFixedWidth(themeWidth);
    theme->content().addWidget(new ThemeOption(themeName, true, true, theme));
    // Top alignment keeps the two section titles on one line even when the sections differ in
    // height. The theme's width is fixed and the tiles section takes what remains.
    sections->addWidget(theme, 0, Qt::AlignTop);

    auto* tiles = new SettingsSection(QStringLiteral("02 Tiles"), row);
    // The callback only asks the library for the new state. The switch itself moves when
    // `enabledChanged` reaches the connection made in the constructor, so it shows what the
    // library holds.
    m_tilePhotos = new OptionSwitch(
        QStringLiteral("Photos on library tiles"), [this](bool on) { m_library.setTilePhotosEnabled(on); }, tiles);
    m_tilePhotos->setObjectName(QStringLiteral("tilePhotos.switch"));
    m_tilePhotos->setToolTip(TextFit::plainToolTip(QStringLiteral(
        "Shows a few of each library's photos on its tile. Off shows the icons and deletes the saved photos.")));
    // Sets the starting state by hand, since the signal tells of changes alone.
    m_tilePhotos->setOn(m_library.tilePhotos().isEnabled());
    tiles->content().addWidget(m_tilePhotos);
    sections->addWidget(tiles, 1, Qt::AlignTop);
    return row;
}

SettingsSection* SettingsView::makeAccentSection(QWidget* parent)
{
    auto* section = new SettingsSection(QStringLiteral("03 Accent"), parent);
    // The grid works on `Appearance` directly; this screen handles just the request for a custom
    // colour, which needs a dialog.
    section->content().addWidget(new AccentGrid(
        m_appearance, [this] { pickCustomAccent(); }, section));
    section->content().addWidget(explanation(QStringLiteral("The accent colours headings, the selected statistic, "
                                                            "main buttons and the largest series in every chart."),
        section));
    return section;
}

QWidget* SettingsView::makeRightColumn()
{
    m_rightColumn = new QWidget(this);
    auto* column = new QVBoxLayout(m_rightColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(blockSpacing);
    m_preview = new AppearancePreview(
        themeName, accentName(m_appearance.accentChoice()), m_appearance.accentColors(), m_rightColumn);
    // The preview is the one part of this column with a stretch factor, so spare height goes to it
    // while the reset and about sections keep to what they need.
    column->addWidget(m_preview, 1);
    column->addWidget(makeResetSection(m_rightColumn));
    column->addWidget(makeAboutSection(m_rightColumn));
    return m_rightColumn;
}

SettingsSection* SettingsView::makeResetSection(QWidget* parent)
{
    auto* section = new SettingsSection(QStringLiteral("04 Reset"), parent);
    auto* row = new QHBoxLayout;
    row->setSpacing(24);
    // What Corvel keeps of the chosen library and folders is where they are, not a permission to
    // read them, so the text calls them saved locations.
    row->addWidget(explanation(QStringLiteral("Removes all sources, scan data, tile photos, saved folder and library "
                                              "locations and appearance choices. Nothing in your libraries or "
                                              "folders is touched."),
                       section),
        1);
    // The button opens the question and does not reset by itself; `confirmReset` does that after
    // the answer. Its title and enabled state are kept by `followResetting`.
    m_reset = new TileButton(
        resetTitle, TileButton::Style::outline, false, [this] { confirmReset(); }, section);
    m_reset->setObjectName(QStringLiteral("reset"));
    // The same fixed width as the "Acknowledgements" button, so that the two line up at the right
    // of their sections.
    m_reset->setFixedWidth(buttonWidth);
    row->addWidget(m_reset, 0, Qt::AlignVCenter);
    section->content().addLayout(row);
    return section;
}

SettingsSection* SettingsView::makeAboutSection(QWidget* parent)
{
    auto* section = new SettingsSection(QStringLiteral("05 About"), parent);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto* first = new QHBoxLayout;
    first->setSpacing(14);
    // At the smallest window the version and the link share less room than they need on one line:
    // the version wraps, and its first line keeps the link's baseline.
    auto* version = new WrappedText(
        QStringLiteral("Corvel · ") + VersionLine::text(), Fonts::interfaceFont(13), Palette::text, 3, section);
    version->setObjectName(QStringLiteral("about.version"));
    // The link draws its title `titleInset` below its own top edge. The same margin here, with the
    // same font and both items aligned to the top, puts the version's first line on the link's
    // baseline.
    version->setContentsMargins(0, LinkButton::titleInset, 0, 0);
    first->addWidget(version, 0, Qt::AlignTop);
    // The callback holds its own copy of `present` rather than a pointer to the screen. The colour
    // given here is the starting one; `followAccent` replaces it on later changes.
    m_updateLink = new LinkButton(
        QStringLiteral("Check for updates"), m_appearance.accentColors().color(),
        [present = m_actions.present] { UpdateCommand::run(present); }, section);
    m_updateLink->setObjectName(QStringLiteral("about.checkForUpdates"));
    m_updateLink->setEnabled(hasUpdatePage());
    // The address is read only when there is a page to open. Without one the link stays visible
    // but disabled, and gets no tooltip.
    if (hasUpdatePage()) {
        m_updateLink->setToolTip(TextFit::plainToolTip(
            QStringLiteral("Opens ") + updatePageUrl().host() + QStringLiteral(", which states the current version")));
    }
    first->addWidget(m_updateLink, 0, Qt::AlignTop);
    first->addStretch(1);
    lines->addLayout(first);
    // Corvel runs on whatever computer holds the photos, so the line names no kind of machine.
    QLabel* privacy = plainLabel(
        QStringLiteral("Nothing leaves this computer"), Fonts::interfaceFont(13), Palette::secondaryText, section);
    privacy->setObjectName(QStringLiteral("about.privacy"));
    lines->addWidget(privacy);

    auto* row = new QHBoxLayout;
    row->setSpacing(24);
    row->addLayout(lines, 1);
    auto* acknowledgements = new TileButton(
        QStringLiteral("Acknowledgements"), TileButton::Style::outline, false, [this] { showAcknowledgements(); },
        section);
    acknowledgements->setObjectName(QStringLiteral("acknowledgements.open"));
    acknowledgements->setFixedWidth(buttonWidth);
    row->addWidget(acknowledgements, 0, Qt::AlignVCenter);
    section->content().addLayout(row);
    return section;
}

// Reads the accent once and gives the same value to all three, so they cannot differ within one
// change. Another widget on this screen that takes its accent from here has to be added to this
// list.
void SettingsView::followAccent()
{
    const AccentColors accent = m_appearance.accentColors();
    m_title->setAccent(accent.color());
    m_preview->setAccent(accentName(m_appearance.accentChoice()), accent);
    m_updateLink->setColor(accent.color());
}

// Ties the button to the library's own state rather than to the click, so it stays disabled for as
// long as the library says it is resetting and comes back when that ends.
void SettingsView::followResetting()
{
    const bool resetting = m_library.isResetting();
    m_reset->setTitle(resetting ? resettingTitle : resetTitle);
    m_reset->setEnabled(!resetting);
}

void SettingsView::confirmReset()
{
    // The box has no parent here, and this method does not wait for it: it returns once the box is
    // handed to `present`, and the answer arrives through `finished`.
    auto* alert = new QMessageBox(
        QMessageBox::NoIcon, QStringLiteral("Reset Corvel?"), QStringLiteral("Reset Corvel?"), QMessageBox::NoButton);
    alert->setObjectName(QStringLiteral("reset.alert"));
    // Corvel holds no system permission for Photos, only where the chosen Photos library is; the reset
    // forgets that with the other saved locations, so the text says the library must be chosen again.
    alert->setInformativeText(
        QStringLiteral("This removes everything Corvel keeps on this computer: all sources, all scan data, the "
                       "photos saved for the tiles, the saved locations of your Lightroom library and folders, and "
                       "your appearance choices.\n\nNothing in any library or folder is touched. The Photos library "
                       "you chose is forgotten too; choose it again to scan it."));
    QPushButton* reset = alert->addButton(QStringLiteral("Reset"), QMessageBox::DestructiveRole);
    reset->setObjectName(QStringLiteral("reset.confirm"));
    markDestructive(*reset);
    QPushButton* cancel = alert->addButton(QMessageBox::Cancel);
    // Return and Escape both lead to Cancel, so the reset needs a deliberate press of its own
    // button.
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    // Connected before the box is presented, so that no answer is missed. With the screen as
    // context, the connection ends if the screen is destroyed first.
    connect(alert, &QDialog::finished, this, [this, alert, reset] {
        // Compares the button itself, because the number `finished` carries has no fixed meaning
        // for buttons added with a custom title. Any other way of closing the box leaves the
        // library untouched.
        if (alert->clickedButton() == reset) {
            m_library.reset();
        }
    });
    m_actions.present(alert);
}

void SettingsView::showAcknowledgements()
{
    // The sheet gets the accent as it is at this moment; `followAccent` does not pass it later
    // changes.
    m_actions.present(new AcknowledgementsSheet(Acknowledgements::all(), m_appearance.accentColors()));
}

void SettingsView::pickCustomAccent()
{
    // The dialog gets a function to read the clock with, not a fixed time, so it can ask for the
    // present moment as often as it needs. It works on `Appearance` itself, and this screen waits
    // for no result: a changed choice reaches it through `accentChoiceChanged`.
    m_actions.present(new AccentColourDialog(m_appearance, [] { return RefreshThrottle::Clock::now(); }));
}

} // namespace corvel
