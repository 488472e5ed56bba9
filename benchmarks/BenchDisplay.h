#pragma once

/** One private display for the benchmark process, there before the framework first opens one. With no
    window manager on it, the framework would ask for a window-manager atom that nobody made yet; they
    are made here. False when the display does not answer. */
bool useOwnDisplay();
