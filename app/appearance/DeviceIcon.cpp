/*
 * Keeps what describes the device and hands it to the painter at each repaint, filling the
 * widget's square.
 */
#include "appearance/DeviceIcon.h"

#include <QPainter>

#include "appearance/DeviceIconPainter.h"

namespace corvel {

DeviceIcon::DeviceIcon(
    DeviceClass deviceClass, std::optional<std::string> brand, int size, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_deviceClass(deviceClass)
    , m_brand(std::move(brand))
    , m_color(color)
{
    setFixedSize(size, size);
    // Clicks on the picture reach the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DeviceIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DeviceIconPainter::paint(painter, m_deviceClass, m_brand, rect(), m_color);
}

} // namespace corvel
