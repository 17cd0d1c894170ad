#pragma once

#include <QWidget>

namespace corvel {

/// The save sheet's name field as a picture, for a host that renders the sheet: the name as plain
/// text on a band of the rule colour just behind it, in the field's box and outline, with nothing
/// to edit.
class DrawnNameField : public QWidget {
    Q_OBJECT

public:
    explicit DrawnNameField(const QString& name, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    /// Where the band lies: from the box's inset, as wide and as high as the text it shows.
    QRect band() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// The name as it fits the box, cut at its end when it does not.
    QString shownText() const;

    QString m_name;
};

} // namespace corvel
