#pragma once

#include "remotehelp/lib/HelpSender.h"

#include <vector>

namespace norvex::veyra::help
{

/** Where the customer's pictures come from: the application's window capture, or a test's own pictures. */
class PictureSource
{
public:
    virtual ~PictureSource() = default;
    /** Fills the shared surfaces of this moment; their pixels must stay valid until the call returns to the
        pump. The time the capture took goes to hostMicros. */
    virtual void capture(std::vector<SurfacePicture>& surfaces, uint32_t& hostMicros) = 0;
};

/** Where the helper's input lands: the application's input injection, or a test's own record. */
class InputSink
{
public:
    virtual ~InputSink() = default;
    virtual void applyInput(const InputEvent& event) = 0;
    virtual void applyWindowCommand(const WindowCommand& command) = 0;
};

/** One round of the customer's help pump, as the application's timer runs it every 33 ms: the helper's
    input and window commands are applied and reported, then a picture is captured and handed over when
    the sender wants one. Thread: the application's (one thread for every call).
*/
class HelpPump
{
public:
    HelpPump(Sender& sender, PictureSource& source, InputSink& sink)
        : sender(sender), source(source), sink(sink)
    {
    }

    /** True when a picture was handed over. */
    bool run();

private:
    Sender& sender;
    PictureSource& source;
    InputSink& sink;
    std::vector<SurfacePicture> surfaces;
};

} // namespace norvex::veyra::help
