#pragma once

#include <QUrl>

namespace corvel {

/// The product's web page that "Check for Updates…" opens; set when Corvel is built. Empty when
/// the build names none, and then the command is disabled.
QUrl updatePageUrl();

} // namespace corvel
