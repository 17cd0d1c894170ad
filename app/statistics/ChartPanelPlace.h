#pragma once

#include <QWidget>

namespace corvel {

/// The light card where the chart panel stands, until the panel itself is there.
class ChartPanelPlace : public QWidget {
    Q_OBJECT

public:
    explicit ChartPanelPlace(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace corvel
