#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

#include "appearance/AccentColors.h"
#include "widgets/TextFit.h"

namespace corvel {

/// The flat, square-cornered button of the tiles' button rows and of the notice banners: its title
/// in small tracked capitals, at least 44 px tall, as wide as it is offered (or, at its ideal size,
/// as its content), and for buttons that lead somewhere an arrow at the right end. Takes the keyboard
/// focus only where a screen offers it (`KeyboardFocus`); its accessible name is the title as written.
class TileButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Style { accent, ground, paper, outline, outlineDark };

    /// The colours of a style: a fill (none: whatever lies behind shows), the ink of title and
    /// arrow, and a 1.5 px border for the outline styles.
    struct Look {
        std::optional<QColor> fill;
        QColor ink;
        std::optional<QColor> border;
        friend bool operator==(const Look&, const Look&) = default;
    };

    static constexpr int minimumHeight = 44;
    static constexpr int horizontalPadding = 10;
    /// A disabled button is drawn faded, as a plain button is.
    static constexpr double disabledOpacity = 0.5;

    static Look look(Style style, const AccentColors& accent);

    /// `action` runs on each click; the accent, until set, is the default one.
    TileButton(const QString& title, Style style, bool arrow, std::function<void()> action, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    /// A new title, read out as written.
    void setTitle(const QString& title);
    Style style() const { return m_style; }
    bool hasArrow() const { return m_arrow; }

    const AccentColors& accent() const { return m_accent; }
    void setAccent(const AccentColors& accent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// The title as it fits into `width`, worked out again only when the width changes.
    const TextFit::Line& fittedTitle(double width) const;

    QString m_title;
    Style m_style;
    bool m_arrow;
    AccentColors m_accent;
    mutable std::optional<std::pair<double, TextFit::Line>> m_fitted;
};

} // namespace corvel
