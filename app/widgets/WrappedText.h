#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

namespace corvel {

/// A program's own paragraph drawn as plain text, broken at word boundaries to the width it is
/// given (never wider than its maximum width), with extra room between its lines; as tall as its
/// lines and its contents margins, in the font it is made with. Its accessible name is the text.
class WrappedText : public QWidget {
    Q_OBJECT

public:
    WrappedText(
        const QString& text, const QFont& font, const QColor& color, double lineSpacing, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    /// Each line at the leading edge (the default) or centred.
    void setCentred(bool centred);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    /// As wide as the text on one line, up to a width that suits a paragraph.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
    double m_lineSpacing;
    bool m_centred = false;
};

} // namespace corvel
