/*
 * Opens a new connection on each call; nullptr selects the display in DISPLAY.
 */
#include "platform/linux/OwnDisplay.h"

OwnDisplay::Handle OwnDisplay::open()
{
    return Handle(XOpenDisplay(nullptr));
}
