#pragma once

/** The end of the program's run, which the session it plays answers for the application: the message
    loop stops, and a restart asked for with it starts the program again once it has ended. For those
    that end the program after their own questions (the open project, the Setup menu's reset).
    Thread: message */
class ProgramQuit
{
public:
    virtual ~ProgramQuit() = default;
    /** Stops the program; with `restart`, it starts again once it has ended. */
    virtual void quitProgram(bool restart) = 0;
};
