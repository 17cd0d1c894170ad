#pragma once

#include <functional>

#include "appearance/RGB.h"
#include "settings/OptionRow.h"

namespace corvel {

/// An accent's row: a swatch of its colour and its name in capitals, outlined in its own colour
/// while it is the accent in use. Its object name is "accent." and the name as given.
class AccentOption : public OptionRow {
    Q_OBJECT

public:
    static constexpr int swatchSize = 22;
    static constexpr int padding = 14;
    static constexpr double selectedBorderWidth = 2.5;

    AccentOption(const QString& name, RGB rgb, std::function<void()> pick, QWidget* parent = nullptr);

    RGB rgb() const { return m_rgb; }
    void setRgb(RGB rgb);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RGB m_rgb;
};

} // namespace corvel
