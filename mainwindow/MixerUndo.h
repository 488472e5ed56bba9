#pragma once

#include <functional>

/** The mixer's own undo and redo, for controls outside the main window. */
namespace MixerUndo
{
/** Installed by the main window while it exists: false undoes the last mixer change, true redoes one.
    Callers do nothing while it is empty. Thread: message. */
inline std::function<void(bool redo)> hook;
} // namespace MixerUndo
