#pragma once

namespace corvel {

/// The process entry: checks that there is a display, makes sure this is the only copy, then
/// opens the library and its one window. The process ends as soon as the window has closed.
class CorvelApp {
public:
    static int run(int argc, char* argv[]);
};

} // namespace corvel
