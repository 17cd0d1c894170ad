#pragma once

namespace corvel {

/// The process entry: checks that there is a display, sets up the application and its one window.
class CorvelApp {
public:
    static int run(int argc, char* argv[]);
};

} // namespace corvel
