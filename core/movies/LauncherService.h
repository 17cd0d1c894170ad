#pragma once

namespace corvel {

/// The movie reader program's first process, the launcher: it waits on its socket for requests for
/// readers and forks each from its own state, libraries loaded; the reader limits itself and serves
/// the socket that came with the request (`MovieReaderService`). The launcher reads no file, and
/// its readers end with it (each asks the kernel to kill it when its parent ends). It ends when its
/// socket closes.
namespace LauncherService {

/// Serves the socket at `socket` until it closes.
void serve(int socket);

} // namespace LauncherService

} // namespace corvel
