#include "remotehelp/lib/HelpPump.h"

namespace norvex::veyra::help
{

bool HelpPump::run()
{
    InputEvent event;
    bool applied = false;
    uint32_t last = 0;
    while (sender.nextInput(event))
    {
        sink.applyInput(event);
        last = event.sequence;
        applied = true;
    }
    // The next frame carries the number, so the helper can time its click up to the picture that shows it.
    if (applied)
        sender.setInputApplied(last);
    WindowCommand command;
    while (sender.nextWindowCommand(command))
        sink.applyWindowCommand(command);
    if (!sender.poll())
        return false;
    surfaces.clear();
    uint32_t hostMicros = 0;
    source.capture(surfaces, hostMicros);
    return sender.submitFrame(surfaces, hostMicros);
}

} // namespace norvex::veyra::help
