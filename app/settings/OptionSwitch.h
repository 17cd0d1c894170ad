#pragma once

#include <functional>

#include "settings/OptionRow.h"
#include "widgets/TextFit.h"

namespace corvel {

/// An on/off row: its label, then two cells "Off" and "On" with the current one filled light. A
/// click anywhere in the row asks for the other state through `flip`; the row shows the state it is
/// told, not the one it asked for.
class OptionSwitch : public OptionRow {
    Q_OBJECT

public:
    static constexpr int cellWidth = 40;
    static constexpr int cellHeight = 30;
    static constexpr double minimumLabelScale = 0.85;

    OptionSwitch(const QString& label, std::function<void(bool on)> flip, QWidget* parent = nullptr);

    /// Where the row draws its label and its two cells at its present size.
    struct Parts {
        TextFit::Line label;
        QRectF labelArea;
        QRectF off;
        QRectF on;
    };

    bool isOn() const { return isSelected(); }
    void setOn(bool on) { setSelected(on); }

    Parts parts() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintCell(QPainter& painter, const QRectF& cell, const QString& text, bool current) const;
};

} // namespace corvel
