#pragma once

#include <QWidget>

#include <optional>
#include <string>

#include "widgets/AccessibleParts.h"
#include "widgets/EqualDigits.h"
#include "widgets/Popover.h"

namespace corvel {

class StatisticsModel;

/// The rows of the open lens list: "All lenses", then every known lens with its number of items,
/// the chosen one in semibold on a darker ground. Painted, so thousands of lenses cost only the
/// rows in view. A click chooses a row's lens and closes the list.
class LensRows : public QWidget, public PaintedParts {
    Q_OBJECT

public:
    static constexpr int rowHeight = 32;
    static constexpr int padding = 12;

    explicit LensRows(StatisticsModel& model, QWidget* parent = nullptr);

    int rowCount() const;
    /// Row 0 is "All lenses"; then the model's lenses in order.
    QString title(int row) const;
    std::optional<std::string> lens(int row) const;
    bool isChosen(int row) const;
    /// The row under a point, or −1.
    int rowAt(const QPoint& point) const;

    QSize sizeHint() const override;

    int accessiblePartCount() const override { return rowCount(); }
    AccessiblePart accessiblePart(int index) const override;
    int accessiblePartAt(const QPoint& point) const override { return rowAt(point); }

signals:
    void chosen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    StatisticsModel& m_model;
    EqualDigits m_count;
};

/// The lens list's popover: 420 px square, scrolling, and shorter where the window has less room;
/// Escape or a click elsewhere closes it, and however it closes the model's open flag goes back to
/// false.
class LensList : public Popover {
    Q_OBJECT

public:
    static constexpr int side = 420;

    LensList(StatisticsModel& model, QWidget* anchor);

    LensRows& rows() const { return *m_rows; }
    QSize sizeHint() const override;

private:
    LensRows* m_rows;
};

} // namespace corvel
