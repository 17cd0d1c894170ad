#pragma once

#include <vector>

#include "readers/FolderFile.h"
#include "readers/FolderWalker.h"

namespace corvel {

/// Turns a folder's media files into the future items, in scan order.
namespace FolderGrouping {

/// Sorts the files by relative path (Unicode scalar values after canonical composition, so
/// upper-case ASCII sorts before lower-case) and pairs each RAW file with the JPEG of the same name
/// in the same subfolder, compared without case. A JPEG twin joins the first RAW of its name; of
/// x.jpeg and x.jpg only the later in the order can be a twin; a second RAW of one name stands alone.
std::vector<FolderGroup> groups(std::vector<FolderWalker::Entry> entries);

} // namespace FolderGrouping

} // namespace corvel
