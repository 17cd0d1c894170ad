#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

#include "charts/ListRow.h"
#include "widgets/EqualDigits.h"

class QPainter;

namespace corvel {

/// Lays out and draws list rows from their values alone, for the screen's list and for the share
/// card: colour cell, glyph, name in up to two lines with one line below, count and one-decimal
/// share. Made once and kept by whoever draws many rows; it keeps its fonts, not the rows.
class ListRowPainter {
public:
    static constexpr double spacing = 12;
    static constexpr double glyphSize = 28;
    static constexpr double shareWidth = 52;
    static constexpr double minimumGap = 8;
    static constexpr double horizontalPadding = 6;
    static constexpr double textSpacing = 1;
    static constexpr double splitSpacing = 4;

    enum class SecondLine { none, split, span, subtitle };

    /// Where everything of one row goes, for a row rectangle at the origin.
    struct Geometry {
        double height = 0;
        QRectF cell;
        std::optional<QRectF> glyph;
        /// The name and the line below it.
        QRectF text;
        QStringList nameLines;
        double nameHeight = 0;
        SecondLine second = SecondLine::none;
        /// The second line as drawn: the split words, the span form that fits, the subtitle.
        QString secondText;
        QRectF count;
        QRectF share;
        QString countText;
        QString shareText;
    };

    /// What a row's height depends on besides the width, measured once so that a column measured
    /// again at another width shapes no text but the names that may wrap.
    struct Measures {
        QString label;
        double labelWidth = 0;
        double countWidth = 0;
        SecondLine second = SecondLine::none;
    };

    ListRowPainter();

    /// The row's height at `width`.
    double height(const Statistic& statistic, const ListRow& row, double width) const;
    Measures measures(const Statistic& statistic, const ListRow& row) const;
    double height(const Statistic& statistic, const Measures& measures, double width) const;
    Geometry geometry(const Statistic& statistic, const ListRow& row, double width) const;
    /// Draws the row into `rect` (as wide as the row was measured), its name and count in
    /// `foreground`.
    void paint(QPainter& painter, const Statistic& statistic, const ListRow& row, const QRectF& rect,
        const QColor& foreground) const;
    /// The row's texts in one, as assistive technology reads it.
    QString spokenText(const Statistic& statistic, const ListRow& row) const;

    /// Which second line a row shows, if any.
    static SecondLine secondLine(const Statistic& statistic, const ListRow& row);
    /// The split words in the first arrangement that fits `width`: lead and name, else the name,
    /// else the name shortened in the middle; the number always whole.
    QString splitText(const ListRow::SplitText& text, double width) const;
    /// The first form that fits `width`, else the last.
    QString spanText(const std::vector<QString>& forms, double width) const;

    const QFont& nameFont() const { return m_name; }

private:
    struct Horizontal {
        QRectF cell;
        std::optional<QRectF> glyph;
        double textLeft = 0;
        double textWidth = 0;
        QRectF count;
        QRectF share;
    };

    /// The font heights every row's height is made of.
    struct Heights {
        double name = 0;
        double nameLineSpacing = 0;
        double count = 0;
        double share = 0;
        double small = 0;
        double subtitle = 0;
    };

    struct Vertical {
        double name = 0;
        double stack = 0;
        double count = 0;
        double share = 0;
        double height = 0;
    };

    Horizontal horizontal(const Statistic& statistic, double countWidth, double width) const;
    Vertical vertical(const Horizontal& h, int lines, SecondLine second) const;
    QStringList nameLines(const QString& label, double width) const;
    int nameLineCount(const Measures& measures, double width) const;
    double lineHeight(SecondLine second) const;
    void paintCell(QPainter& painter, const ListRow& row, const QRectF& cell) const;
    void paintGlyph(QPainter& painter, const ListRow& row, const QRectF& square) const;

    QFont m_name;
    QFont m_small;
    QFont m_subtitle;
    EqualDigits m_count;
    EqualDigits m_share;
    Heights m_heights;
};

} // namespace corvel
