#pragma once

#include <QWidget>

#include <optional>

#include "library/ScanFraction.h"

namespace corvel {

class TileEnvironment;

/// The thin bar of a scanning tile: a track in the rule colour and the done part in the accent.
/// Absent fraction: an empty track, read as "starting". For accessibility one element, "Scan
/// progress", whose value is the whole percentage.
class ProgressBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 6;

    ProgressBar(std::optional<ScanFraction> fraction, TileEnvironment& environment, QWidget* parent = nullptr);

    const std::optional<ScanFraction>& fraction() const { return m_fraction; }
    void setFraction(std::optional<ScanFraction> fraction);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<ScanFraction> m_fraction;
    TileEnvironment& m_environment;
};

} // namespace corvel
