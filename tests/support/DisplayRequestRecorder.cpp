/*
 * Asks the server's RECORD extension to report one client's requests and tallies them as the
 * replies are read. The control connection creates, disables and frees the context, while the data
 * connection carries the recorded stream, which readFor feeds to a static callback. Construction
 * requests the recording without waiting, waitUntilRecording confirms it, and stop drains the
 * stream before the count is read.
 */
#include "support/DisplayRequestRecorder.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <chrono>

#include <poll.h>

static_assert(DisplayRequestRecorder::queryPointer == X_QueryPointer);

struct DisplayRequestRecorderReplies
{
    static void take(XPointer self, XRecordInterceptData* record)
    {
        auto& recorder = *reinterpret_cast<DisplayRequestRecorder*>(self);
        switch (record->category)
        {
            case XRecordStartOfData:
                recorder.started = true;
                break;
            case XRecordFromClient:
                ++recorder.requests;
                break;
            case XRecordEndOfData:
                recorder.ended = true;
                break;
            default:
                break;
        }
        // The callback owns each record it is handed, so every category ends here, the ignored
        // ones included.
        XRecordFreeData(record);
    }
};

DisplayRequestRecorder::DisplayRequestRecorder(unsigned long windowOfTheClient, int coreOpcode)
{
    auto* controlDisplay = XOpenDisplay(nullptr);
    auto* dataDisplay = XOpenDisplay(nullptr);
    control = controlDisplay;
    data = dataDisplay;
    int major = 0, minor = 0;
    if (controlDisplay == nullptr || dataDisplay == nullptr ||
        !XRecordQueryVersion(controlDisplay, &major, &minor))
    {
        failed = true;
        return;
    }
    XRecordRange* range = XRecordAllocRange();
    if (range == nullptr)
    {
        failed = true;
        return;
    }
    range->core_requests.first = (unsigned char) coreOpcode;
    range->core_requests.last = (unsigned char) coreOpcode;
    // Any resource id a client created, such as its window, names that client to the extension.
    XRecordClientSpec client = windowOfTheClient;
    const XRecordContext made = XRecordCreateContext(controlDisplay, 0, &client, 1, &range, 1);
    XFree(range);
    // The other connection is about to use this context, and the server keeps no order between
    // connections, so the creation must have been processed first.
    XSync(controlDisplay, False);
    if (made == 0 || !XRecordEnableContextAsync(dataDisplay, made, DisplayRequestRecorderReplies::take,
                                                reinterpret_cast<XPointer>(this)))
    {
        failed = true;
        return;
    }
    context = made;
}

DisplayRequestRecorder::~DisplayRequestRecorder()
{
    stop();
    if (control != nullptr)
    {
        if (context != 0)
            XRecordFreeContext(static_cast<Display*>(control), context);
        XCloseDisplay(static_cast<Display*>(control));
    }
    if (data != nullptr)
        XCloseDisplay(static_cast<Display*>(data));
}

bool DisplayRequestRecorder::readFor(int timeoutMs, bool (*done)(const DisplayRequestRecorder&))
{
    auto* dataDisplay = static_cast<Display*>(data);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        // Replies are handled before the time is checked, so what has already arrived counts even
        // with a limit of 0.
        XRecordProcessReplies(dataDisplay);
        if (done(*this))
            return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                .count();
        if (left <= 0)
            return false;
        // Sleeps until data or the deadline; an early wake only goes round the loop again.
        pollfd wait{ConnectionNumber(dataDisplay), POLLIN, 0};
        ::poll(&wait, 1, (int) left);
    }
}

bool DisplayRequestRecorder::waitUntilRecording(int timeoutMs)
{
    if (failed || context == 0)
        return false;
    return readFor(timeoutMs, [](const DisplayRequestRecorder& r) { return r.started; });
}

long DisplayRequestRecorder::stop()
{
    if (failed || context == 0)
        return -1;
    // A later call, such as the destructor's after a test's own stop, skips this and returns the
    // same count.
    if (!ended)
    {
        // The server ends the data after every request it recorded before the disable.
        XRecordDisableContext(static_cast<Display*>(control), context);
        XSync(static_cast<Display*>(control), False);
        // Without the end mark the count may be partial, so a timeout makes this and later calls
        // return -1.
        if (!readFor(20000, [](const DisplayRequestRecorder& r) { return r.ended; }))
            failed = true;
    }
    return failed ? -1 : requests;
}
