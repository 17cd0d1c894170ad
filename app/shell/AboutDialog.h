#pragma once

#include <QUrl>

#include <functional>

#include "widgets/Sheet.h"

namespace corvel {

class Appearance;

/// Help › About Corvel: the mark, the name, the version line of the settings screen, the licence and,
/// when the build names one, the product's web page as a link. Return, Escape and Done close it.
class AboutDialog : public Sheet {
    Q_OBJECT

public:
    static constexpr int dialogWidth = 360;
    static constexpr int markSize = 72;
    static constexpr const char* licence = "GPL-3.0-or-later";

    /// `webPage` may be empty; its link runs `openWebPage`.
    AboutDialog(const Appearance& appearance, const QUrl& webPage, std::function<void()> openWebPage,
        QWidget* parent = nullptr);

protected:
    void defaultAction() override;
};

} // namespace corvel
