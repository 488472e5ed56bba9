// The largest effect editors as a strip opens them, under a real window manager, on a desktop screen and
// on a laptop's.
#include <gtest/gtest.h>

#include "effects/framework/EffectRegistry.h"
#include "effects/framework/EffectTypes.h"
#include "effects/framework/ui/BypassFrame.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/framework/ui/EffectWindow.h"
#include "support/Artefacts.h"
#include "support/ScreenSize.h"
#include "support/TableEffect.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"

#include <memory>

namespace
{
class EffectWindowPlace : public WindowManagedTest
{
};
} // namespace

// Guards against the Channel Strip editor (741 x 1040) and the Multi Drive editor (1229 x 962) whose
// frames stood below the bottom of the screen, so their lowest controls and edges could not be reached.
TEST_F(EffectWindowPlace, TheLargestEditorsOpenWithTheirFramesInsideTheWorkArea)
{
    bool bypassed = false;
    for (const auto size : {juce::Point<int>(1920, 1080), juce::Point<int>(1366, 768)})
        for (const int type : {EffectTypeId::channelStrip, EffectTypeId::multiDrive})
        {
            SCOPED_TRACE(size.toString() + " type " + juce::String(type));
            ScopedScreenSize screen(size.x, size.y);
            ASSERT_TRUE(screen.applied());
            const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
            auto effect = createEffect(type);
            ASSERT_NE(effect, nullptr);
            auto window = std::make_unique<EffectWindow>(
                "Audio 1 - " + effect->name(), createEffectEditor(*effect), [] {}, [&] { return bypassed; },
                [&](bool b) { bypassed = b; }, nullptr, effect.get(), nullptr);
            // As a strip places it: beside the strip's insert rows, near the top of the screen.
            placeEffectWindow(*window, {area.getX(), area.getY() + 120, area.getWidth(), 200},
                              area.getX() + 300);
            ASSERT_TRUE(WindowSettling::waitUntilFramed(*window));
            EXPECT_TRUE(WindowSettling::waitUntilFramedInside(*window, area))
                << "framed at " << WindowSettling::framedOnServer(*window).toString() << ", the work area is "
                << area.toString();
            // The editor fits the smaller window, scaled down or scrolling, so each control can be reached.
            auto* frame = window->frame();
            ASSERT_NE(frame, nullptr);
            auto* editor = frame->getEditor();
            const auto shown = frame->getLocalArea(editor, editor->getLocalBounds());
            EXPECT_TRUE(frame->isEditorScrolling() || frame->getLocalBounds().contains(shown))
                << "the editor shows at " << shown.toString() << " in " << frame->getLocalBounds().toString();
            // Where the screen has the editor's width, a scrolling editor scrolls up and down only: a
            // window at a fraction of that width scrolled it both ways (the Channel Strip at 504 x 728).
            if (frame->isEditorScrolling() && editor->getWidth() + 30 < area.getWidth())
                EXPECT_FALSE(frame->getViewport().getHorizontalScrollBar().isVisible())
                    << "the window is " << window->getWidth() << " wide for an editor of "
                    << editor->getWidth();
            saveArtefact(window->createComponentSnapshot(window->getLocalBounds()),
                         "effect-editors/largest-" + juce::String(type) + "-" + juce::String(size.x) + "x" +
                             juce::String(size.y));
            window.reset();
            effect.reset();
        }
}

namespace
{
/** An editor of a fixed natural size. */
class TallEditor : public juce::Component
{
public:
    TallEditor(int w, int h) { setSize(w, h); }
};
} // namespace

// Guards against a window shrunk to keep its frame on the screen that kept its opening size as its
// default (the size "Reset Window" goes back to) and told its owner of the fit as a size the user gave it.
TEST_F(EffectWindowPlace, AWindowShrunkToKeepItsFrameOnTheScreenTakesTheSmallerSizeAsItsDefault)
{
    bool bypassed = false;
    for (const auto size : {juce::Point<int>(1920, 1080), juce::Point<int>(1366, 768)})
    {
        SCOPED_TRACE(size.toString());
        ScopedScreenSize screen(size.x, size.y);
        ASSERT_TRUE(screen.applied());
        const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        TableEffect effect(1, "Test", {{"Gain", -24.0f, 24.0f, 0.0f}});
        // So tall that even its smallest scale fills the screen's height before the frame is known.
        auto window = std::make_unique<EffectWindow>(
            "Audio 1 - Test", new TallEditor(400, area.getHeight() * 2), [] {}, [&] { return bypassed; },
            [&](bool b) { bypassed = b; }, nullptr, &effect, nullptr);
        int toldSizes = 0;
        window->onResized = [&](int, int) { ++toldSizes; };
        const auto opened = window->getBounds();
        ASSERT_TRUE(WindowSettling::waitUntilFramed(*window));
        ASSERT_TRUE(WindowSettling::waitUntilFramedInside(*window, area))
            << "framed at " << WindowSettling::framedOnServer(*window).toString();
        ASSERT_LT(window->getHeight(), opened.getHeight()) << "the frame's room is taken from the window";
        EXPECT_EQ(window->defaultWidth, window->getWidth());
        EXPECT_EQ(window->defaultHeight, window->getHeight());
        EXPECT_EQ(toldSizes, 0) << "a fit is no size the user chose";
        // Reset Window keeps the frame on the screen.
        window->restoreDefaultSize();
        EXPECT_TRUE(WindowSettling::waitUntilFramedInside(*window, area))
            << "framed at " << WindowSettling::framedOnServer(*window).toString();
        window.reset();
    }
}
