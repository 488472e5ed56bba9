// Effect editors as the mixer's strips open them in the main window, under a real window manager, on a
// desktop screen and on a laptop's.
#include "effects/framework/EffectTypes.h"
#include "effects/framework/ui/BypassFrame.h"
#include "effects/framework/ui/EffectWindow.h"
#include "strip/ChannelStrip.h"
#include "strip/StripButtons.h"

#include "support/ApplicationWindowOnScreen.h"
#include "support/Artefacts.h"
#include "support/ScreenImage.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"

#include <gtest/gtest.h>

namespace
{
class EffectEditorBesideStrip : public WindowManagedTest
{
};

/** The part of the strip the main window shows, on the screen. */
juce::Rectangle<int> shownPart(const ChannelStrip& strip)
{
    return strip.getScreenBounds().getIntersection(strip.getTopLevelComponent()->getScreenBounds());
}

juce::String sizeName(juce::Point<int> size)
{
    return juce::String(size.x) + "x" + juce::String(size.y);
}
} // namespace

// Guards against editors that opened over the strip they belong to (the Tempo Detector over its
// strip's control row, so a click on Solo landed in the editor) or at the screen's left edge.
TEST_F(EffectEditorBesideStrip, AnEditorOpensBesideItsStripInsideTheWorkArea)
{
    for (const auto size : desktopAndLaptopScreens)
    {
        SCOPED_TRACE(size.toString());
        ApplicationWindowOnScreen shown(size);
        ASSERT_TRUE(shown.showAndSettle());
        auto& window = shown.window;
        const auto area = shown.workArea();
        auto* main = shown.main();
        ASSERT_NE(main, nullptr);
        const auto& strips = main->getStrips();
        ASSERT_GE(strips.size(), 6u);

        // The first strip, one in the middle and the last, each with an editor of another size.
        const std::pair<size_t, int> cases[] = {{0, EffectTypeId::eq},
                                                {strips.size() / 2, EffectTypeId::tempoDetector},
                                                {strips.size() - 1, EffectTypeId::channelStrip}};
        for (const auto& [index, type] : cases)
        {
            auto& strip = *strips[index];
            SCOPED_TRACE(strip.getName() + " type " + juce::String(type));
            ASSERT_TRUE(strip.isShowing());
            strip.ensureInsertItem(0, type, {});
            strip.insertBox(0).setSelectedId(type, juce::sendNotificationSync);
            ASSERT_TRUE(WindowSettling::pumpUntil(window, [&] { return strip.insertEffect(0) != nullptr; }));
            if (strip.insertEditorWindow(0) == nullptr)
                ASSERT_TRUE(strip.openInsertEditor(0));
            auto* editor = dynamic_cast<EffectWindow*>(strip.insertEditorWindow(0));
            ASSERT_NE(editor, nullptr);
            ASSERT_TRUE(WindowSettling::waitUntilFramed(*editor));
            EXPECT_TRUE(WindowSettling::waitUntilFramedInside(*editor, area))
                << "framed at " << WindowSettling::framedOnServer(*editor).toString() << ", the work area is "
                << area.toString();
            const auto framed = WindowSettling::framedOnServer(*editor);
            const auto stripArea = shownPart(strip);
            // Where neither side has room for the whole window, it covers no more of the strip than the
            // roomier side leaves no choice about.
            const int room =
                juce::jmax(area.getRight() - stripArea.getRight(), stripArea.getX() - area.getX());
            const int unavoidable = juce::jmax(0, framed.getWidth() - room);
            EXPECT_LE(framed.getIntersection(stripArea).getWidth(), unavoidable)
                << "the editor " << framed.toString() << " covers its strip " << stripArea.toString();
            // Beside the strip, not anywhere on the screen: the nearer side's edge is close to it.
            const int gap = framed.getX() >= stripArea.getRight() ? framed.getX() - stripArea.getRight()
                                                                  : stripArea.getX() - framed.getRight();
            EXPECT_LE(gap, 40) << "the editor " << framed.toString() << " is far from its strip "
                               << stripArea.toString();
            saveArtefact(screenImage(area),
                         "effect-editors/beside-" + strip.getName().replace(" ", "-") + "-" + sizeName(size));
            strip.closeInsertEditor(0);
        }
        window.setVisible(false);
    }
}
