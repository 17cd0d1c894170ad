#pragma once

#include <string>

namespace corvel {

/// A new random (version 4) UUID in its upper-case 36-character text form.
std::string randomUuid();

} // namespace corvel
