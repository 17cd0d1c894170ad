#pragma once

#include <QWidget>

#include <functional>

class QDialog;
class QLabel;
class QScrollArea;

namespace corvel {

class AppearancePreview;
class Appearance;
class DisplayTitle;
class Library;
class LinkButton;
class OptionSwitch;
class SettingsSection;
class TileButton;

/// The settings screen: the theme, the photos on the source tiles, the accent, the full reset and
/// an about block with the acknowledgements, beside a preview of the theme and accent in use. Made
/// each time it is shown. Every choice goes to `Appearance` or to the library; the state it shows
/// (tile photos on or off, a reset running) is the library's, so a screen made again while a reset
/// runs cannot start a second one.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        /// Back to the sources screen.
        std::function<void()> back;
        /// Shows a sheet or dialog over the window; it opens itself with `open()`.
        std::function<void(QDialog*)> present;
    };

    static constexpr int leftColumnWidth = 470;
    static constexpr int columnSpacing = 32;
    static constexpr int blockSpacing = 22;
    static constexpr int themeWidth = 150;
    static constexpr int buttonWidth = 240;

    SettingsView(Library& library, Appearance& appearance, Actions actions, QWidget* parent = nullptr);

    QScrollArea& leftColumn() const { return *m_leftColumn; }
    QWidget& rightColumn() const { return *m_rightColumn; }
    OptionSwitch& tilePhotosSwitch() const { return *m_tilePhotos; }
    TileButton& resetButton() const { return *m_reset; }
    AppearancePreview& preview() const { return *m_preview; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeLeftColumn();
    QWidget* makeThemeAndTiles(QWidget* parent);
    SettingsSection* makeAccentSection(QWidget* parent);
    QWidget* makeRightColumn();
    SettingsSection* makeResetSection(QWidget* parent);
    SettingsSection* makeAboutSection(QWidget* parent);

    void followAccent();
    void followResetting();
    void confirmReset();
    void showAcknowledgements();
    void pickCustomAccent();

    Library& m_library;
    Appearance& m_appearance;
    Actions m_actions;
    QScrollArea* m_leftColumn = nullptr;
    QWidget* m_rightColumn = nullptr;
    DisplayTitle* m_title = nullptr;
    OptionSwitch* m_tilePhotos = nullptr;
    AppearancePreview* m_preview = nullptr;
    TileButton* m_reset = nullptr;
    LinkButton* m_updateLink = nullptr;
};

} // namespace corvel
