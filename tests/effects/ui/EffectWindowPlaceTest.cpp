// The largest effect editors as a strip opens them, under a real window manager, on a desktop screen and
// on a laptop's.
#include <gtest/gtest.h>

#include "effects/framework/EffectRegistry.h"
#include "effects/framework/EffectTypes.h"
#include "effects/framework/ui/BypassFrame.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/framework/ui/EffectWindow.h"
#include "support/ScreenSize.h"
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
            window.reset();
            effect.reset();
        }
}
