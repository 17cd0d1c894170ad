#pragma once

#include <QColor>
#include <QWidget>

#include <optional>
#include <string>

#include "vocabulary/DeviceClasses.h"

namespace corvel {

/// The picture of a device class in a square of `size` pixels (see `DeviceIconPainter`).
class DeviceIcon : public QWidget {
    Q_OBJECT

public:
    DeviceIcon(DeviceClass deviceClass, std::optional<std::string> brand, int size, const QColor& color,
        QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DeviceClass m_deviceClass;
    std::optional<std::string> m_brand;
    QColor m_color;
};

} // namespace corvel
