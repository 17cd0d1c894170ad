#pragma once

#include <QString>

class QObject;

namespace corvel {

/// The desktop's file manager.
namespace FileManager {

/// Shows the file at `path` selected in the file manager (through the freedesktop FileManager1
/// service); opens its folder when no file manager answers. `context` ends the wait for the answer.
void showItem(const QString& path, QObject* context);

} // namespace FileManager

} // namespace corvel
