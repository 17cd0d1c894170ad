#pragma once

#include "settings/OptionRow.h"

namespace corvel {

/// A theme's row: its name in capitals, filled light while it is the theme in use; dimmed, and so
/// described to assistive technology, while it cannot be used. Activating it changes nothing.
class ThemeOption : public OptionRow {
    Q_OBJECT

public:
    static constexpr double unavailableOpacity = 0.4;

    ThemeOption(const QString& name, bool selected, bool available, QWidget* parent = nullptr);

    bool isAvailable() const { return m_available; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_available;
};

} // namespace corvel
