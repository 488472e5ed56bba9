// libFuzzer entry for the web remote's commands as the main window carries them out: the input is read as
// a phone's WebSocket command frame, and a command the server lets through goes to the main window's own
// handler (faders, pans, gains, sends, toggles, insert parameters, pads and their keys, scenes, undo and
// redo, tap tempo), then the state the phones are sent is made. Never a crash, and no fader leaves its
// range or stops being a number. The window is never put on a screen: what only a shown window does
// (painting, dialogs, the scene fade's timer ticks) is not reached.
#include "FuzzTempFolder.h"
#include "mainwindow/AppSession.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "webremote/WebRemote.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <sys/stat.h>

namespace
{
MainComponent& mainWindow()
{
    // Kept to the end of the process: destroyed at exit they would run after the framework's own statics.
    static MainComponent* main = []
    {
        static const FuzzTempFolder temp("remote-command");
        const auto& home = temp.file();
        ::setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::setenv("XDG_CONFIG_HOME", home.getChildFile(".config").getFullPathName().toRawUTF8(), 1);
        // The window is never destroyed, so what its parts keep in the temporary folder until they go
        // (the plug-in formats' resource folder) and what the sound server's client makes when it has no
        // runtime folder are put in this target's own folder, which goes at exit.
        const auto scratch = home.getChildFile("tmp");
        scratch.createDirectory();
        ::setenv("TMPDIR", scratch.getFullPathName().toRawUTF8(), 1);
        const auto runtime = home.getChildFile("runtime");
        runtime.createDirectory();
        ::chmod(runtime.getFullPathName().toRawUTF8(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);
        static const auto* framework = new juce::ScopedJuceInitialiser_GUI();
        (void) framework;
        // Like the window, its session lives as long as the process.
        return new MainComponent(*new AppSession([] {}));
    }();
    return *main;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& main = mainWindow();
    const auto command = WebRemote::commandOf(data, size);
    if (command.isVoid() || !WebRemote::isAllowedCommand(command))
        return 0;
    // A phone may run any key command, but those of files, windows and quitting need a shown window and
    // its dialogs, which this target never has; the mixer's own stay in.
    static const juce::StringArray mixerKeys{"edit.undo", "edit.redo", "tempo.tap", "scene.next",
                                             "scene.prev"};
    if (const auto id = command.getProperty("id", {}).toString();
        command.getProperty("c", {}).toString() == "cmd" && !id.startsWith("pad.") && !mixerKeys.contains(id))
        return 0;
    main.webRemoteHost().handleCommand(command);
    for (const auto& strip : main.getStrips())
    {
        const auto db = strip->faderLevelDb();
        if (!std::isfinite(db) || db < -96.0 || db > 6.0)
            __builtin_trap();
    }
    (void) main.webRemoteHost().stateJson();
    return 0;
}
