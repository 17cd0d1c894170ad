#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

namespace corvel {

/// A program's own paragraph drawn as plain text, broken at word boundaries to the width it is
/// given, with extra room between its lines; as tall as its lines. Its accessible name is the text.
class WrappedText : public QWidget {
    Q_OBJECT

public:
    WrappedText(
        const QString& text, const QFont& font, const QColor& color, double lineSpacing, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
    double m_lineSpacing;
};

} // namespace corvel
