#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "library/Notice.h"

namespace corvel {

class TileButton;
class TileEnvironment;

/// One notice of the library above the tiles: an accent bar, the title and the message, a button
/// for the notice's action when it has one, and "Dismiss". It reports the two clicks and does
/// nothing else; the screen carries out the action and the library removes the notice.
class NoticeBanner : public QWidget {
    Q_OBJECT

public:
    static constexpr int accentBarWidth = 6;
    static constexpr int spacing = 20;
    static constexpr int textPadding = 12;
    static constexpr int trailingPadding = 16;
    static constexpr int minimumGap = 12;

    NoticeBanner(TileEnvironment& environment, Notice notice, std::function<void()> perform,
        std::function<void()> dismiss, QWidget* parent = nullptr);

    /// The title of the action's button; absent without an action.
    static std::optional<QString> actionTitle(const std::optional<Notice::Action>& action);

    const Notice& notice() const { return m_notice; }
    /// Absent when the notice has no action.
    TileButton* actionButton() const { return m_actionButton; }
    TileButton& dismissButton() const { return *m_dismissButton; }

    /// The title's and the message's lines at the banner's current width.
    QStringList titleLines() const;
    QStringList messageLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Layout {
        QRectF texts;
        QStringList title;
        QStringList message;
        double height = 0;
    };
    Layout layoutAt(int width) const;
    double buttonsWidth() const;
    void placeButtons();

    TileEnvironment& m_environment;
    Notice m_notice;
    TileButton* m_actionButton = nullptr;
    TileButton* m_dismissButton;
};

} // namespace corvel
