#pragma once

#include <string_view>

namespace corvel::CorvelCoreInfo {

/// The core's version, baked in by the build.
inline constexpr std::string_view version = CORVEL_VERSION;

} // namespace corvel::CorvelCoreInfo
