#pragma once

#include <QUrl>

namespace corvel {

/// The product's web page, which states the current version; set when Corvel is built. Empty when
/// the build names none, and then nothing offers to open it.
QUrl updatePageUrl();
/// The build names a valid page.
bool hasUpdatePage();

/// Opens the product's web page in the user's browser; a failure is logged and otherwise ignored.
void openUpdatePage();

} // namespace corvel
