#include "platform/ApplicationsKey.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// The X keysym of the Menu key is 0xff67; the framework names such keys by their low byte plus the flag
// its function keys carry, and keeps its own record of which keys are down in its windows.
constexpr int menuKeysymLowByte = 0x67;

int menuKeyCode() noexcept
{
    const int extendedKeyFlag = juce::KeyPress::F10Key & ~0xff;
    return extendedKeyFlag | menuKeysymLowByte;
}
} // namespace

bool ApplicationsKey::isDown()
{
    return juce::KeyPress::isKeyCurrentlyDown(menuKeyCode());
}
