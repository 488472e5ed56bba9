#pragma once

/** What the system knows of this process's own threads: which one is calling, and whether one is
    working or waiting its turn for a processor rather than sleeping or blocked.

    Thread: any
*/
namespace ThreadState
{
/** The system's id of the calling thread. */
int currentId() noexcept;
/** True while the thread of this process with that id runs or is ready to run; false when it sleeps,
    waits or cannot be read. */
bool isReadyToRun(int threadId) noexcept;
} // namespace ThreadState
