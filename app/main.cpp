/*
 * Hands the command line to the application, whose result becomes the exit status.
 */
#include "shell/CorvelApp.h"

int main(int argc, char* argv[])
{
    return corvel::CorvelApp::run(argc, argv);
}
