#pragma once

namespace corvel {

/// What assistive technology sees of the sources screen's painted widgets: a tile is one element
/// (a button when it has a primary action, which its default action runs; selected under the
/// keyboard selection) that contains its buttons; a progress bar reads "Scan progress" and its
/// percentage; a photo stack is hidden.
namespace SourcesAccessibility {

/// Registers the interfaces once per process; later calls do nothing.
void install();

} // namespace SourcesAccessibility

} // namespace corvel
