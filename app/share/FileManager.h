#pragma once

#include <QString>

#include <functional>

#include "common/UrlOpener.h"

class QObject;

namespace corvel {

/// The desktop's file manager.
namespace FileManager {

/// Shows the file at `path` selected in the file manager (through the freedesktop FileManager1
/// service); opens its folder with `open` when no file manager answers, and calls `failed` when
/// that does not open either. `context` ends the wait for the answer.
void showItem(const QString& path, QObject* context, UrlOpener open, std::function<void()> failed);

} // namespace FileManager

} // namespace corvel
