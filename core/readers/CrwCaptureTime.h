#pragma once

#include <optional>
#include <string>

namespace Exiv2 {
class BasicIo;
}

namespace corvel {

/// The capture time of a Canon CRW as the camera's clock showed it. The file keeps it as seconds
/// since 1970 counted on that clock, as if it were UTC, beside a time-zone code; exiv2 turns those
/// seconds into the time of the zone of the machine that reads the file, so the same photo would
/// read 17:39:26 on one machine and 12:39:26 on another. This reads the seconds from the file's own
/// directories (the CIFF heaps) and writes them as the camera's clock.
namespace CrwCaptureTime {

/// The capture time as an EXIF date text ("2003:06:01 17:39:26"); absent when the file is no CRW or
/// its image properties hold no capture time. `io` is opened and closed here. Never throws.
std::optional<std::string> read(Exiv2::BasicIo& io);

} // namespace CrwCaptureTime

} // namespace corvel
