#pragma once

#include <QLabel>
#include <QWidget>

#include <functional>
#include <optional>

#include "appearance/AccentColors.h"

namespace corvel {

class LensPicker;
class OutlinedButton;
class StatisticsModel;
class TileButton;

/// The notes and controls above the ranked rows, those that apply: the Apple Photos coverage note
/// with its "Add iCloud details" button, the lens picker of the focal-length statistic, and the
/// note that no photo has a value of the split with its "Remove split" button. Comes in two
/// variants, the lens picker's caption above its button or beside it; empty, it takes no room.
class ListNotes : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 10;
    static constexpr int rowSpacing = 14;

    struct Content {
        std::optional<QString> coverage;
        /// Offered beside the coverage note.
        std::function<void()> addICloudDetails;
        bool lensPicker = false;
        /// The split's words when no photo has a value of it.
        std::optional<QString> nothingToSplit;
        AccentColors accent;
    };

    ListNotes(StatisticsModel& model, QWidget* parent = nullptr);

    void setContent(Content content);
    bool isEmpty() const;

    /// The block's height at `width`, with the lens caption beside its button or above it.
    int heightFor(int width, bool inline_) const;
    /// The height for a proposed height (absent: the ideal): the first variant that fits, else
    /// the last.
    int heightFor(int width, std::optional<double> height) const;
    /// Shows the variant that fits `height`.
    void fit(int width, int height);

    LensPicker* lensPicker() const { return m_lensPicker; }

private:
    int rowHeight(const QLabel* note, const QWidget* button, int width) const;

    StatisticsModel& m_model;
    Content m_content;
    QWidget* m_coverageRow = nullptr;
    QLabel* m_coverage = nullptr;
    TileButton* m_add = nullptr;
    LensPicker* m_lensPicker = nullptr;
    QWidget* m_splitRow = nullptr;
    QLabel* m_nothingToSplit = nullptr;
};

} // namespace corvel
