#pragma once

#include "appearance/AccentColors.h"
#include "widgets/Sheet.h"

class QLabel;
class QVBoxLayout;

namespace corvel {

/// A sheet with a bar of the accent down its leading edge and its content in one column beside it:
/// 20 px after the bar, 24 px from the trailing edge, 22 px from the top and bottom, parts 14 apart.
class AccentBarSheet : public Sheet {
    Q_OBJECT

public:
    static constexpr int accentBarWidth = 6;
    static constexpr int leadingPadding = accentBarWidth + 20;
    static constexpr int trailingPadding = 24;

    /// The width of the column of a sheet `width` px wide.
    static constexpr int columnWidth(int width) { return width - leadingPadding - trailingPadding; }

    AccentBarSheet(int width, const AccentColors& accent, QWidget* parent = nullptr);

    const AccentColors& accent() const { return m_accent; }

protected:
    QVBoxLayout& column() const { return *m_column; }
    /// The sheet's title: plain text in large capitals, in the accent.
    QLabel* makeTitle(const QString& text, const QString& objectName);

    void paintEvent(QPaintEvent* event) override;

private:
    AccentColors m_accent;
    QVBoxLayout* m_column;
};

} // namespace corvel
