#pragma once

#include <memory>

#include "app/VellSplash.h"
#include "setup/GlitchLogWindow.h"
#include "setup/RecordingSetupWindow.h"
#include "setup/ResetWindow.h"

/** The Setup menu's windows that the main window owns: each made on first use. Thread: message. */
struct SetupWindows
{
    std::unique_ptr<ResetWindow> reset;
    std::unique_ptr<RecordingSetupWindow> recording;
    std::unique_ptr<VellSplash> about;
    std::unique_ptr<GlitchLogWindow> glitchLog;
};
