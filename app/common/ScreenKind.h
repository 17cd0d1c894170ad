#pragma once

namespace corvel {

/// The screens the window shows one at a time.
enum class ScreenKind { sources, statistics, settings };

} // namespace corvel
