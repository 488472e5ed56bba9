#pragma once

#include <cstdint>

/** Counts the requests of one kind that one client of the display sends, from when the server starts
    recording them until `stop`: the server's RECORD extension, on two connections of the recorder's own.
    The client is the one that made the given window (the framework's own connection for one of its
    windows), so a test sees what the framework asks of the display and nothing any other program asks. */
class DisplayRequestRecorder
{
public:
    /** The core request that asks the server where the pointer is. */
    static constexpr int queryPointer = 38;

    /** Records the core requests with the opcode (X_QueryPointer, say) of the window's client. */
    DisplayRequestRecorder(unsigned long windowOfTheClient, int coreOpcode);
    ~DisplayRequestRecorder();

    /** Whether the server records now; a request sent earlier is not counted. Waits for the server's word
        that it started, at most the limit. */
    bool waitUntilRecording(int timeoutMs);

    /** Stops recording and returns the requests recorded; every request the client sent before the call
        is in the count. -1 when the recording failed. */
    long stop();

    DisplayRequestRecorder(const DisplayRequestRecorder&) = delete;
    DisplayRequestRecorder& operator=(const DisplayRequestRecorder&) = delete;

private:
    bool readFor(int timeoutMs, bool (*done)(const DisplayRequestRecorder&));

    void* control = nullptr;
    void* data = nullptr;
    std::uintptr_t context = 0;
    bool started = false, ended = false, failed = false;
    long requests = 0;

    friend struct DisplayRequestRecorderReplies;
};
