#pragma once

#include <QWidget>

namespace corvel {

class Appearance;

/// The product mark in a square of `size` pixels, redrawn in the new accent when it changes.
class CorvelMark : public QWidget {
    Q_OBJECT

public:
    CorvelMark(const Appearance& appearance, int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Appearance& m_appearance;
};

} // namespace corvel
