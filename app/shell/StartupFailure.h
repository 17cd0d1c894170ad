#pragma once

#include <QString>

#include "platform/StoreLock.h"
#include "store/StoreError.h"

namespace corvel {

/// What the user reads when the store cannot be opened: which file, what went wrong and what to
/// do. Nothing has been written to the file.
namespace StartupFailure {

QString title();
QString message(const StoreError& error);
QString message(const StoreLockError& error);

} // namespace StartupFailure

} // namespace corvel
