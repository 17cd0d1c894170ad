#pragma once

namespace corvel {

/// How Corvel's process ends once its event loop has returned. Nothing else runs at quit: scans
/// are neither cancelled nor awaited, so the process is gone within moments of the window, and a
/// copy started again at once finds no copy running. What the clipboard holds of Corvel's was
/// handed to a clipboard manager before the loop returned (ClipboardHandOver). What a scan had
/// committed is in the store's write-ahead log, its running mark asks for it again at the next
/// start, and the kernel lets go of the store lock and the connections with the process.
namespace ProcessEnd {

/// Ends the process with `status` at once, whatever its threads are doing: no destructor and no
/// exit handler runs. The standard streams are flushed first and, in a sanitizer build, the leak
/// check that exit would have run is run here.
[[noreturn]] void now(int status);

} // namespace ProcessEnd

} // namespace corvel
