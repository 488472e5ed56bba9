/*
 * Opens a real plug-in's editor from a channel strip and proves by a grab of the X11 screen that
 * it is painted inside the effect window. It then makes a second view of the same effect while the
 * first is open, which has to fall back to the generic editor.
 */
#include <gtest/gtest.h>

#include "plugins/HostedPluginEffect.h"
#include "plugins/TestPlugins.h"
#include "plugins/ui/PluginEditorHolder.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "support/StripMixer.h"
#include "support/TempFolder.h"
#include "support/WindowManagedTest.h"
#include "support/X11Support.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
/** What the display server shows in the area (screen coordinates): the plug-in's editor is a window
    of its own inside ours, which a component snapshot does not see. */
juce::Image grabScreen(juce::Rectangle<int> area)
{
    // The size is at least 1 by 1 and the image starts black. If the display can't be opened or
    // the grab fails, that black image is returned and the caller's colour test simply isn't met.
    juce::Image image(juce::Image::RGB, juce::jmax(1, area.getWidth()), juce::jmax(1, area.getHeight()),
                      true);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return image;
    if (XImage* shot =
            XGetImage(display, DefaultRootWindow(display), area.getX(), area.getY(),
                      (unsigned) image.getWidth(), (unsigned) image.getHeight(), AllPlanes, ZPixmap))
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                // The masks assume a visual with 8 bits a channel and red in the highest of the
                // three bytes.
                const auto p = XGetPixel(shot, x, y);
                image.setPixelAt(x, y,
                                 juce::Colour((juce::uint8)((p >> 16) & 0xff), (juce::uint8)((p >> 8) & 0xff),
                                              (juce::uint8)(p & 0xff)));
            }
        XDestroyImage(shot);
    }
    XCloseDisplay(display);
    return image;
}

// Searches depth first, the component itself before its children, and returns null if there is no
// holder below it.
PluginEditorHolder* findHolder(juce::Component& c)
{
    if (auto* h = dynamic_cast<PluginEditorHolder*>(&c))
        return h;
    for (auto* child : c.getChildren())
        if (auto* h = findHolder(*child))
            return h;
    return nullptr;
}

class PluginEditor : public WindowManagedTest
{
protected:
    PluginEditor() { mixer.usePluginHost(&plugins.host); }

    TestPlugins::OwnHost plugins; // outlives the mixer, whose inserts it made
    MixerStrips mixer;
};
} // namespace

TEST_F(PluginEditor, ThePluginsOwnEditorOpensInTheEffectWindowAndASecondViewGetsTheGenericEditor)
{
    // Xlib's default handler ends the process on an error, and XGetImage raises one when the area
    // reaches beyond the screen.
    X11Support::tolerateXErrors();
    const TestPlugins::ScannedGain gain{mixer.plugins()};
    const int id = gain.id;
    ASSERT_NE(id, 0);

    StripMixer mix{mixer};
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    strip.applySettings(StripMixer::onPairOne());
    StripMixer::chooseFromMenu(strip, 0, id);
    mix.tick({&strip});
    ASSERT_TRUE(pumpMessagesUntil([&] { return strip.insertEditorWindow(0) != nullptr; }, 20000))
        << "choosing a plug-in opens its editor";
    auto* window = strip.insertEditorWindow(0);
    auto* holder = findHolder(*window);
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(holder->showsGenericEditor());
    EXPECT_EQ(holder->getWidth(), 420);
    EXPECT_EQ(holder->getHeight(), 260);

    // The editor's own painting (its blue gradient) shows on the screen inside the window.
    auto& effect = *dynamic_cast<HostedPluginEffect*>(strip.insertEffect(0));
    juce::Image shot;
    // The window is mapped and painted while messages are pumped, so the grab is repeated until
    // the centre turns blue or 20 seconds pass. Requiring blue over 100 and more than 40 above red
    // rules out black, white and grey.
    const bool shown = pumpMessagesUntil(
        [&]
        {
            const auto area = holder->getScreenBounds();
            shot = grabScreen(window->getScreenBounds());
            const auto centre = grabScreen(area.withSizeKeepingCentre(4, 4)).getPixelAt(1, 1);
            return centre.getBlue() > 100 && centre.getBlue() > centre.getRed() + 40;
        },
        20000);
    saveArtefact(shot, "plugins/plugin-editor-window");
    EXPECT_TRUE(shown) << "the plug-in's editor is painted inside the effect window";

    // This must come before the window closes: it is the open editor that forces the second view
    // to be generic.
    PluginEditorHolder second(effect);
    EXPECT_TRUE(second.showsGenericEditor()) << "its own editor is already open in the window";
    EXPECT_GE(second.getWidth(), PluginEditorHolder::minWidth);
    strip.closeInsertEditor(0);
}
