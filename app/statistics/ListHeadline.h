#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

namespace corvel {

/// "Photos by" over the statistic's headline in the accent, in the largest of six sizes whose
/// height fits the room the list column gives it; the two smallest set "Photos by" on the
/// headline's line. The headline shrinks to fit the width, down to 0.4 of its size.
class ListHeadline : public QWidget {
    Q_OBJECT

public:
    struct Variant {
        int serif = 0;
        int headline = 0;
        bool inline_ = false;
    };
    static constexpr std::array<Variant, 6> variants{
        {{28, 96, false}, {26, 76, false}, {24, 60, false}, {22, 48, false}, {22, 40, true}, {20, 32, true}}};
    static constexpr double minimumScale = 0.4;

    explicit ListHeadline(QWidget* parent = nullptr);

    void setHeadline(const QString& headline);
    const QString& headline() const { return m_headline; }
    void setAccent(const QColor& accent);

    /// A variant's own height.
    static double idealHeight(const Variant& variant);
    /// The first variant whose height fits `height` (absent: unspecified, the first), else the last.
    static std::size_t choose(std::optional<double> height);
    /// The height the headline takes for a proposed height.
    static double heightFor(std::optional<double> height);

    /// The variant shown in the current height.
    const Variant& shownVariant() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_headline;
    QColor m_accent;
};

} // namespace corvel
