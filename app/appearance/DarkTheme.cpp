/*
 * Builds the fixed palette and installs it on the application together with the dark style.
 */
#include "appearance/DarkTheme.h"

#include <QApplication>
#include <QPalette>

#include "appearance/DarkStyle.h"

namespace corvel {

QPalette DarkTheme::palette()
{
    QPalette palette;
    const QColor raised(0x1C, 0x1C, 0x1C);
    const QColor dimText(0x8A, 0x88, 0x84);
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
        // Only the window takes the background colour; input fields and buttons stand out in the
        // raised one.
        palette.setColor(role, role == QPalette::Window ? background : raised);
    }
    palette.setColor(QPalette::AlternateBase, raised);
    for (const QPalette::ColorRole role :
        {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText, QPalette::ToolTipText}) {
        palette.setColor(role, text);
    }
    palette.setColor(QPalette::ToolTipBase, raised);
    palette.setColor(QPalette::PlaceholderText, dimText);
    palette.setColor(QPalette::Highlight, focus);
    palette.setColor(QPalette::HighlightedText, Palette::darkText);
    // Setting a role without a group fills all groups, the disabled one included, so these dimmed
    // texts must come after the loop above or they would be overwritten.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, dimText);
    }
    return palette;
}

void DarkTheme::apply(QApplication& application)
{
    // The application takes ownership of the style, so it is not deleted here.
    application.setStyle(new DarkStyle);
    application.setPalette(palette());
}

} // namespace corvel
