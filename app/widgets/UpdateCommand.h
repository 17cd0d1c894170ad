#pragma once

#include <QString>

#include <functional>

#include "common/UrlOpener.h"

class QDialog;

namespace corvel {

/// "Check for Updates…" in the Help menu and "Check for updates" in the settings: the product's web
/// page in the user's browser.
namespace UpdateCommand {

/// The words of the message when the page did not open: what failed and where to look instead.
QString problem();

/// Opens the page through `open`. When it does not open, the failure is logged and `present` is
/// handed the window-modal message that says so; nothing else happens.
void run(const std::function<void(QDialog*)>& present, const UrlOpener& open = openOnDesktop);

} // namespace UpdateCommand

} // namespace corvel
