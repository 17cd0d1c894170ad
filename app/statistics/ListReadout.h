#pragma once

#include <QLabel>
#include <QWidget>

#include <cstdint>
#include <optional>

#include "widgets/EqualDigits.h"

namespace corvel {

/// "Photos in this chart" and its count at the far end, in small tracked capitals, read as one.
class ReadoutLine : public QWidget {
    Q_OBJECT

public:
    ReadoutLine(const QString& identifier, QWidget* parent = nullptr);

    void setLine(const QString& label, std::int64_t count);
    const QString& label() const { return m_label; }
    const QString& count() const { return m_count; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    QString m_count;
    EqualDigits m_digits;
};

/// The readout under the ranked rows: the photos the chart counts, those without a value, and the
/// notes on undated photos left off the chart or outside the date range.
class ListReadout : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 6;

    struct Content {
        bool lensNarrows = false;
        std::int64_t total = 0;
        std::int64_t unknown = 0;
        QString unknownLabel;
        std::optional<std::int64_t> undatedOffChart;
        std::optional<std::int64_t> undatedOutside;
    };

    explicit ListReadout(QWidget* parent = nullptr);

    void setContent(const Content& content);
    int heightFor(int width) const;

    /// "1 undated photo is not on this chart", "2 undated photos are not on this chart".
    static QString offChartText(std::int64_t count);
    /// "1 undated photo is outside the range", "2 undated photos are outside the range".
    static QString outsideText(std::int64_t count);

private:
    ReadoutLine* m_total;
    ReadoutLine* m_unknown;
    QLabel* m_offChart;
    QLabel* m_outside;
};

} // namespace corvel
