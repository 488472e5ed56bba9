// The effect windows' host with a frame that is no main window: the on-top choice the settings give at the
// start and the user's switch stores, the keys the windows do not use and the clipboard they share.
#include <gtest/gtest.h>

#include "app/SettingsFile.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/ui/EffectWindowsController.h"
#include "support/TempFolder.h"

#include <memory>
#include <vector>

namespace
{
/** A window with a settings file of its own, or one that cannot be opened (its folder cannot be made),
    that notes the keys it is handed. */
struct Frame : juce::Component
{
    explicit Frame(bool withSettings = true)
        : settings(withSettings ? folder.file("settings.xml") : juce::File("/dev/null/settings.xml"),
                   juce::PropertiesFile::Options{})
    {
    }
    bool keyPressed(const juce::KeyPress& key) override
    {
        keys.push_back(key);
        return usesKeys;
    }
    /** The settings as a fresh start reads them from the disk. */
    std::unique_ptr<juce::PropertiesFile> reread() const
    {
        return std::make_unique<juce::PropertiesFile>(folder.file("settings.xml"),
                                                      juce::PropertiesFile::Options{});
    }

    TempFolder folder;
    SettingsFile settings;
    bool usesKeys = true;
    std::vector<juce::KeyPress> keys;
};
} // namespace

TEST(EffectWindowsController, TheStartTakesTheStoredChoiceOnWhenMissing)
{
    struct Case
    {
        const char* what;
        const char* stored;
        bool withSettings, before, after;
    };
    const Case cases[] = {
        {"stored off", "0", true, true, false},
        {"stored on", "1", true, false, true},
        {"missing", nullptr, true, false, true},
        {"no settings file", "0", false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EffectClipboard clipboard;
        Frame frame(c.withSettings);
        if (c.stored != nullptr && c.withSettings)
            frame.settings.get()->setValue(EffectWindowsController::onTopKey, c.stored);
        EffectWindowsController windows(clipboard, frame.settings, frame);
        windows.setEffectWindowsOnTop(c.before);
        windows.loadOnTop();
        EXPECT_EQ(windows.effectWindowsOnTop(), c.after);
    }
}

TEST(EffectWindowsController, TheUsersSwitchIsStoredAtOnce)
{
    EffectClipboard clipboard;
    Frame frame;
    EffectWindowsController windows(clipboard, frame.settings, frame);
    EXPECT_STREQ(EffectWindowsController::onTopKey, "fxWindowsOnTop");
    for (bool on : {false, true})
    {
        windows.effectWindowsOnTopChosen(on);
        EXPECT_EQ(frame.reread()->getValue("fxWindowsOnTop"), on ? "1" : "0");
    }
}

// Guards against a host that keeps the windows' keys or a clipboard of its own: the keys go to its window,
// which says whether it used them, and the copies go to the clipboard it was given.
TEST(EffectWindowsController, AsTheHostItHandsTheKeysToItsWindowAndCopiesToTheGivenClipboard)
{
    EffectClipboard clipboard;
    Frame frame;
    EffectWindowsController windows(clipboard, frame.settings, frame);
    EffectWindow::Host& host = windows;
    const juce::KeyPress space(juce::KeyPress::spaceKey), f5(juce::KeyPress::F5Key);
    EXPECT_TRUE(host.keyFromEffectWindow(space));
    frame.usesKeys = false;
    EXPECT_FALSE(host.keyFromEffectWindow(f5));
    EXPECT_EQ(frame.keys, (std::vector<juce::KeyPress>{space, f5}));

    EXPECT_EQ(&host.effectClipboard(), &clipboard);
    auto gate = createEffect(2);
    host.effectClipboard().copyFrom(*gate);
    EXPECT_EQ(clipboard.typeId, 2);
}
