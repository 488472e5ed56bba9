#pragma once

/** The state of the keyboard's Applications (context-menu) key, which the framework reports only as a
    key-state change without a key press.

    Thread: message
*/
namespace ApplicationsKey
{
/** True while the Applications key is held down. */
bool isDown();
} // namespace ApplicationsKey
