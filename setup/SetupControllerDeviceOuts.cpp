// The Output Router's four device outputs as the set-up keeps them: their devices, gains and delays, the
// menus the strips show for them, and their settings.

#include "setup/SetupController.h"

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/SettingsFile.h"
#include "app/TessaroLookAndFeel.h"
#include "engine/AudioEngine.h"
#include "engine/CableOut.h"
#include "engine/IoNames.h"

namespace
{
// Outputs are numbered 1 to 4 in the menus, the settings keys and these methods, but 0 to 3 in the
// engine, which is why engine calls here pass n - 1.
constexpr int numOutputs = 4;
// These limits apply both to values loaded from the settings and to values typed into the editor;
// the editor's prompts state the same ranges as text and must be changed with them.
constexpr float minGainDb = -60.0f, maxGainDb = 12.0f;
constexpr float maxDelayMs = 1000.0f;

bool isOutput(int n)
{
    return n >= 1 && n <= numOutputs;
}

// Builds the settings key of one field, for example "deviceOut2Gain" for output 2. Loading and
// saving share it, so a change here would leave values already stored under the old keys unread.
juce::String keyOf(int n, const char* field)
{
    return "deviceOut" + juce::String(n) + field;
}
} // namespace

void SetupController::loadDeviceOuts()
{
    auto* s = settings.get();
    if (s == nullptr)
        return;
    for (int n = 1; n <= numOutputs; ++n)
    {
        auto& out = engine.deviceOut(n - 1);
        // A missing value reads as 0 and a stored one is limited, so a gain of 40 reaches the
        // engine as 12 dB.
        out.gainDb.store(
            juce::jlimit(minGainDb, maxGainDb, (float) s->getDoubleValue(keyOf(n, "Gain"), 0.0)));
        out.delayMs.store(juce::jlimit(0.0f, maxDelayMs, (float) s->getDoubleValue(keyOf(n, "Delay"), 0.0)));
        // The name goes in last, so the route already has its gain and delay when its device is
        // set. An empty name means the output is off.
        engine.setDeviceOut(n - 1, s->getValue(keyOf(n, "Name")));
    }
}

void SetupController::saveDeviceOuts()
{
    auto* s = settings.get();
    if (s == nullptr)
        return;
    for (int n = 1; n <= numOutputs; ++n)
    {
        const auto& out = engine.deviceOut(n - 1);
        s->setValue(keyOf(n, "Name"), out.deviceName);
        s->setValue(keyOf(n, "Gain"), (double) out.gainDb.load());
        s->setValue(keyOf(n, "Delay"), (double) out.delayMs.load());
    }
    // Holding the settings' lock during the write keeps other threads from changing values while
    // the file is being saved.
    const juce::ScopedLock lock(s->getLock());
    s->saveIfNeeded();
}

juce::PopupMenu SetupController::buildDeviceOutMenu(int n, int usedByChannel)
{
    juce::PopupMenu menu;
    if (!isOutput(n))
        return menu;
    // Device items carry positions in this list, and chooseDeviceOut looks the name up in it
    // later. The member must therefore still hold the list the menu was built from; each build
    // replaces it, whichever output it is for.
    deviceOutMenuNames = engine.cableDevices().listOutputDevices();
    const auto& out = engine.deviceOut(n - 1);
    const auto& name = out.deviceName;
    const bool inChannel = usedByChannel >= 0;
    // In a channel's menu the ids are moved into a block of their own per output: for output 2 the
    // base is 3002000, so "None" is 3002001 and the fourth device 3002103. chooseDeviceOut expects
    // ids without this base.
    const int base = inChannel ? 3000000 + 1000 * n : 0;

    if (inChannel)
    {
        menu.addItem(base + 5, Lang::tr("Use on this channel"), name.isNotEmpty(), usedByChannel == 1);
        menu.addSeparator();
    }
    else
        menu.addSectionHeader(Lang::tr("Output Router ") + juce::String(n));
    menu.addItem(base + 1, Lang::tr("- None (off) -"), true, name.isEmpty());
    for (int i = 0; i < deviceOutMenuNames.size(); ++i)
        menu.addItem(base + 100 + i, deviceOutMenuNames[i], true, deviceOutMenuNames[i] == name);
    // A chosen device that isn't in the current list is still shown, ticked but disabled, so the
    // user can see what the output is set to.
    if (name.isNotEmpty() && !deviceOutMenuNames.contains(name))
        menu.addItem(base + 999, name + Lang::tr("  (not available)"), false, true);
    menu.addSeparator();
    menu.addItem(base + 2, Lang::tr("Gain: ") + juce::String(out.gainDb.load(), 1) + " dB...");
    menu.addItem(base + 3, Lang::tr("Delay: ") + juce::String(out.delayMs.load(), 1) + " ms...");
    menu.addItem(base + 4, Lang::tr("Refresh Devices"));
    return menu;
}

void SetupController::showDeviceOutMenu(int n, std::function<void()> done)
{
    if (!isOutput(n))
        return;
    buildDeviceOutMenu(n, -1).showMenuAsync(
        juce::PopupMenu::Options().withMousePosition().withStandardItemHeight(
            TessaroLookAndFeel::bigMenuItemHeight()),
        [weak = juce::WeakReference<SetupController>(this), n, done](int result)
        {
            // Either chooseDeviceOut takes over the duty to run done, or it is run here, when the
            // menu was dismissed or the controller has gone.
            if (auto* setup = weak.get(); setup != nullptr && result != 0)
                setup->chooseDeviceOut(n, result, done);
            else if (done)
                done();
        });
}

void SetupController::chooseDeviceOut(int n, int item, std::function<void()> done)
{
    // Shared ending of the branches below. The editor may close after the controller has gone;
    // then nothing is saved, but done still runs.
    auto finish = [weak = juce::WeakReference<SetupController>(this), done]
    {
        if (auto* setup = weak.get())
            setup->saveDeviceOuts();
        if (done)
            done();
    };
    if (!isOutput(n) || item < 1)
    {
        if (done)
            done();
        return;
    }
    // Undoes the menu's offset: item 102 is position 2, the third device. Items below 100 turn
    // negative and so never count as devices.
    const int listed = item - 100;
    if (item == 1 || (listed >= 0 && listed < deviceOutMenuNames.size()))
    {
        const auto name = item == 1 ? juce::String() : deviceOutMenuNames[listed];
        engine.setDeviceOut(n - 1, name);
        // Read back after the device is set, so that the announcement can tell a working route
        // from a device that is not available.
        const bool connected = engine.deviceOut(n - 1).route.isConnected();
        if (A11y::screenReaderActive())
            A11y::announce(windowContent,
                           name.isEmpty() ? Lang::tr("Output Router off")
                           : connected    ? Lang::tr("Output Router: ") + name
                                          : name + Lang::tr(" is not available"),
                           false);
        finish();
        return;
    }
    if (item == 4)
    {
        // Refreshing sets the same device again. The name is copied first, so the call isn't
        // handed a reference into the route it is changing.
        const auto current = engine.deviceOut(n - 1).deviceName;
        engine.setDeviceOut(n - 1, current);
        finish();
        return;
    }
    if (item != 2 && item != 3)
    {
        finish();
        return;
    }

    const bool gain = item == 2;
    auto& out = engine.deviceOut(n - 1);
    const float current = gain ? out.gainDb.load() : out.delayMs.load();
    // The window is not deleted here: the final true passed to enterModalState has it deleted once
    // it is dismissed, after the callback has run, so the callback can still read its text.
    auto* window = new juce::AlertWindow(Lang::tr(gain ? "Gain" : "Delay"), {},
                                         juce::MessageBoxIconType::NoIcon, &windowContent);
    window->addTextEditor("v", juce::String(current, 1),
                          Lang::tr(gain ? "Gain in dB (-60 to +12)" : "Delay in ms (0 to 1000)"));
    window->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    window->addButton(Lang::tr("OK"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    outEditor = window;
    DialogUtil::placeNearMouseSoon(*window);
    window->enterModalState(
        true,
        juce::ModalCallbackFunction::create(
            [weak = juce::WeakReference<SetupController>(this), window, gain, n, finish](int result)
            {
                auto* setup = weak.get();
                // Only OK, result 1, changes the route. Cancel skips this block but still reaches
                // finish, so done runs either way.
                if (setup != nullptr && result == 1)
                {
                    // A text without a leading number reads as 0, as the framework reads numbers.
                    const float value = (float) window->getTextEditorContents("v").getDoubleValue();
                    auto& route = setup->engine.deviceOut(n - 1);
                    if (gain)
                        route.gainDb.store(juce::jlimit(minGainDb, maxGainDb, value));
                    else
                        route.delayMs.store(juce::jlimit(0.0f, maxDelayMs, value));
                }
                // The window still exists during this callback, so the pointer is cleared by hand
                // for deviceOutEditor() to return null by the time done runs. The comparison
                // leaves the pointer alone if it already refers to another editor.
                if (setup != nullptr && setup->outEditor == window)
                    setup->outEditor = nullptr;
                finish();
            }),
        true);
}
