// The effect windows' shared on-top choice with a frame that is no main window: what the settings give at
// the start and what the user's switch stores.
#include <gtest/gtest.h>

#include "effects/framework/ui/EffectWindowsController.h"
#include "support/TempFolder.h"

#include <memory>

namespace
{
/** The windows' host as a main window holds it, without windows. */
struct Host : EffectWindow::Host
{
    bool keyFromEffectWindow(const juce::KeyPress&) override { return false; }
    void effectWindowsOnTopChosen(bool) override {}
    EffectClipboard& effectClipboard() override { return clipboard; }
    EffectClipboard clipboard;
};

/** A window with a settings file of its own, or without one. */
struct Frame : EffectWindowsController::Frame
{
    juce::PropertiesFile* effectWindowsSettings() override { return withSettings ? settings.get() : nullptr; }
    /** The settings as a fresh start reads them from the disk. */
    std::unique_ptr<juce::PropertiesFile> reread() const
    {
        return std::make_unique<juce::PropertiesFile>(folder.file("settings.xml"),
                                                      juce::PropertiesFile::Options{});
    }

    TempFolder folder;
    std::unique_ptr<juce::PropertiesFile> settings = reread();
    bool withSettings = true;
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
        Host host;
        Frame frame;
        if (c.stored != nullptr)
            frame.settings->setValue(EffectWindowsController::onTopKey, c.stored);
        frame.withSettings = c.withSettings;
        host.setEffectWindowsOnTop(c.before);
        EffectWindowsController windows(host, frame);
        windows.loadOnTop();
        EXPECT_EQ(host.effectWindowsOnTop(), c.after);
    }
}

TEST(EffectWindowsController, TheUsersSwitchIsStoredAtOnce)
{
    Host host;
    Frame frame;
    EffectWindowsController windows(host, frame);
    EXPECT_STREQ(EffectWindowsController::onTopKey, "fxWindowsOnTop");
    for (bool on : {false, true})
    {
        windows.onTopChosen(on);
        EXPECT_EQ(frame.reread()->getValue("fxWindowsOnTop"), on ? "1" : "0");
    }
}
