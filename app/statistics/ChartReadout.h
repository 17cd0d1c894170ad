#pragma once

#include <QWidget>

#include <optional>

#include "charts/ChartPainter.h"
#include "stats/SummaryRow.h"
#include "widgets/AccessibleParts.h"
#include "widgets/EqualDigits.h"

namespace corvel {

/// The leading item of the chart panel's header: the hovered row's name, count and share, as much
/// of them as fits; with nothing hovered, the key to the focal-length chart's marks where that chart
/// is drawn and fits, else a crosshair.
class ChartReadout : public QWidget, public PaintedParts {
    Q_OBJECT

public:
    static constexpr double labelWidth = 72;
    static constexpr double spacing = 10;

    /// How much of a hovered row the header shows.
    enum class Arrangement { full, labelAndCount, none };
    /// The first arrangement whose pieces fit `available`: the name at its ideal 72, the count and
    /// the share at their own widths, 10 apart.
    static Arrangement arrangement(double available, double countWidth, double shareWidth);

    explicit ChartReadout(QWidget* parent = nullptr);

    /// The hovered row, or none.
    void setRow(const std::optional<SummaryRow>& row);
    /// Whether the focal-length key stands in for a hovered row.
    void setFocalKey(bool focalKey);

    Arrangement shownArrangement() const;
    bool showsFocalKey() const;
    /// The count as assistive technology finds it, while a row is shown.
    std::vector<ChartPart> accessibleParts() const;
    int accessiblePartCount() const override;
    AccessiblePart accessiblePart(int index) const override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintRow(QPainter& painter, const SummaryRow& row) const;
    void paintFocalKey(QPainter& painter) const;
    QString countText() const;
    QString shareText() const;
    double focalKeyWidth() const;
    QRectF countRect() const;

    EqualDigits m_countDigits;
    EqualDigits m_shareDigits;
    std::optional<SummaryRow> m_row;
    bool m_focalKey = false;
};

} // namespace corvel
