#pragma once

#include <QWidget>

#include <functional>

namespace corvel {

class OutlinedButton;
class WrappedText;

/// What the chart panel shows when nothing was counted: a crosshair, why the chart is empty, and
/// while a date range narrows the photos, the way back to all of them.
class ChartEmptyState : public QWidget {
    Q_OBJECT

public:
    static constexpr int messageWidth = 360;

    explicit ChartEmptyState(std::function<void()> resetRange, QWidget* parent = nullptr);

    /// The message, and whether a date range is set.
    void setMessage(const QString& message, bool rangeSet);

    WrappedText* message() const { return m_message; }
    OutlinedButton* resetButton() const { return m_reset; }

private:
    WrappedText* m_message;
    OutlinedButton* m_reset;
};

} // namespace corvel
