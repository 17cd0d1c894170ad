#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace corvel {

class ShownStatisticCache;
class StatisticsModel;
class TextLine;

/// The top line of the statistics screen: the way back to the sources, the selection's name (with
/// a note when it is the sample library) and its photo count.
class StatisticsHeader : public QWidget {
    Q_OBJECT

public:
    StatisticsHeader(const StatisticsModel& model, const ShownStatisticCache& shown, std::function<void()> back,
        QWidget* parent = nullptr);

    /// "1,234 photos", or "1,234 photos so far" while the counts are partial: the same word for
    /// every count, one included. Digits change at once.
    static QString photoCountText(std::int64_t count, bool partial);

private:
    const StatisticsModel& m_model;
    TextLine* m_count;
};

/// "← Sources": a plain button, its arrow hidden from assistive technology.
class BackButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit BackButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace corvel
