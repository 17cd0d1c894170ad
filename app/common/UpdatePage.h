#pragma once

#include <QUrl>

namespace corvel {

/// The product's web page, which states the current version; set when Corvel is built. Empty when
/// the build names none, and then nothing offers to open it.
QUrl updatePageUrl();
/// The build names a valid page.
bool hasUpdatePage();

} // namespace corvel
