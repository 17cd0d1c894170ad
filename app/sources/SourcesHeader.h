#pragma once

#include <QAbstractButton>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "appearance/AccentColors.h"

namespace corvel {

class TileEnvironment;

/// The button that opens the settings: an accent dot and "Settings" in a light outline.
class SettingsButton : public QAbstractButton {
    Q_OBJECT

public:
    SettingsButton(TileEnvironment& environment, std::function<void()> action, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TileEnvironment& m_environment;
};

/// The two header rows of the sources screen: the mark and name, the privacy line and the settings
/// button; then "Choose a" / "Source" and the line that says what to do.
class SourcesHeader : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowSpacing = 24;
    static constexpr int firstRowHeight = 44;

    SourcesHeader(TileEnvironment& environment, std::function<void()> openSettings, QWidget* parent = nullptr);

    SettingsButton& settingsButton() const { return *m_settings; }
    /// The texts drawn, in reading order, as written (upper case is only how they are drawn).
    QStringList texts() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Layout {
        QRectF mark;
        QPointF name; // baselines
        QRectF lock;
        QPointF privacy;
        QRectF settings;
        QPointF choose;
        QPointF source;
        QRectF crosshair;
        QRectF subtitle;
        QStringList subtitleLines;
        double height = 0;
    };
    Layout layoutAt(int width) const;
    void paintSubtitle(QPainter& painter, const Layout& layout) const;

    TileEnvironment& m_environment;
    SettingsButton* m_settings;
};

} // namespace corvel
