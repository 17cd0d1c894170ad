#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

namespace corvel {

class LensList;
class StatisticsModel;
class TextLine;

/// The button of the lens filter: the chosen lens, or "All lenses", shortened in the middle, and
/// "▾", inside an outline; as wide as it is offered.
class LensButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int minimumHeight = 44;
    static constexpr int padding = 12;

    explicit LensButton(QWidget* parent = nullptr);

    void setLens(const QString& lens);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// The lens filter of the focal-length statistic: a "Lens" caption and the button, beside it or
/// above it. The button opens the list of lenses; the open state, the lenses and the chosen lens
/// are the model's.
class LensPicker : public QWidget {
    Q_OBJECT

public:
    explicit LensPicker(StatisticsModel& model, QWidget* parent = nullptr);

    /// Caption beside the button (true) or above it.
    void setInline(bool inline_);
    bool isInline() const { return m_inline; }
    /// The picker's height either way.
    static int heightFor(bool inline_);

    LensButton& button() const { return *m_button; }
    /// The open list, while it is open.
    LensList* list() const;

private:
    void follow();

    StatisticsModel& m_model;
    TextLine* m_caption;
    LensButton* m_button;
    QPointer<LensList> m_list;
    bool m_inline = false;
};

} // namespace corvel
