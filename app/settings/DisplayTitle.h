#pragma once

#include <QColor>
#include <QWidget>

namespace corvel {

/// Two display lines set close: a line in Playfair Display Italic, then a large line in Anton
/// capitals in the accent, whose tall line box is pulled in by `tightening` above and below.
class DisplayTitle : public QWidget {
    Q_OBJECT

public:
    struct Lines {
        QString italic;
        int italicSize = 0;
        /// Room under the italic line.
        int gap = 0;
        QString large;
        int largeSize = 0;
        double tightening = 0;
    };

    DisplayTitle(Lines lines, const QColor& accent, QWidget* parent = nullptr);

    void setAccent(const QColor& accent);
    const QColor& accent() const { return m_accent; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont italicFont() const;
    QFont largeFont() const;

    Lines m_lines;
    QColor m_accent;
};

} // namespace corvel
