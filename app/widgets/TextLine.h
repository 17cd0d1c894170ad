#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace corvel {

/// One line of plain text in a fixed font and colour, shortened with an ellipsis where it is too
/// long for its room; what assistive technology reads is the whole text. Names from users' files
/// are shown exactly as written, never as markup.
class TextLine : public QWidget {
    Q_OBJECT

public:
    TextLine(const QString& identifier, const QFont& font, const QColor& color, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    const QColor& color() const { return m_color; }
    void setColor(const QColor& color);
    /// Where the text is cut when it does not fit; at the end unless set.
    void setElideMode(Qt::TextElideMode mode);
    /// Horizontal placement; leading unless set.
    void setAlignment(Qt::Alignment alignment);

    /// The text as drawn in the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
    Qt::TextElideMode m_elide = Qt::ElideRight;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};

} // namespace corvel
