#pragma once

#include <string>

/** The test binary started again as one side of a remote-help session, a program of its own: the customer
    shows its main window and asks for help, the helper opens Remote support from its own main window and
    joins with the code. Each writes what it reached, a line at a time, to "<role>.log" in the folder it is
    given, and ends with 0 once its side went through to the end. */
namespace HelpPeerProgram
{

/** The first argument that starts the binary as a peer instead of running the tests. */
inline constexpr const char* flag = "--remote-help-peer";

/** Arguments after the flag: role ("customer" or "helper"), folder, service address, sign-in origin, and
    for the helper the code the customer read out. Thread: message. */
int run(int argc, char** argv);

} // namespace HelpPeerProgram
