#include <gtest/gtest.h>

#include "app/DragHandle.h"
#include "docks/ChannelSidebarSections.h"
#include "docks/HSplitter.h"
#include "docks/PadDockDivider.h"
#include "strip/SplitHandle.h"
#include "support/MouseEvents.h"

#include <functional>
#include <memory>

namespace
{
/** One of the grips, with what it reports for a drag. */
struct Grip
{
    std::unique_ptr<DragHandle> handle;
    /** The travel of the drag so far as the grip's receiver sees it. */
    std::function<int()> reported;
};

struct HandleCase
{
    const char* name;
    /** The travel a pointer move of +1 px along the grip's axis reports. */
    int sign;
    std::function<Grip(int& travel)> make;
};

/** A grip whose drags are written into `travel`. */
template <typename Handle> Grip hooked(int& travel)
{
    auto handle = std::make_unique<Handle>();
    handle->onDrag = [&travel](int t) { travel = t; };
    return {std::move(handle), [&travel] { return travel; }};
}

const std::vector<HandleCase>& handleCases()
{
    static const std::vector<HandleCase> cases{
        {"strip divider", +1,
         [](int& travel)
         {
             // The divider's number is its receiver's: it is the travel here, from 0 at the press.
             travel = 0;
             auto handle =
                 std::make_unique<SplitHandle>([&travel] { return travel; }, [&travel](int v) { travel = v; },
                                               [] { return juce::String(); }, "", "", 0, +1, 4);
             return Grip{std::move(handle), [&travel] { return travel; }};
         }},
        {"meter height grip", +1, hooked<SideDocks::HSplitter>},
        {"sections grip", -1, hooked<ChannelSidebarUi::Grip>},
        {"pad dock divider", -1, hooked<PadDockDivider>},
    };
    return cases;
}
} // namespace

TEST(DragHandle, EveryGripThatMovesWithItsBorderFollowsThePointerOneToOne)
{
    // The grips stand on the border they drag, so each drag step moves the grip under the pointer; the
    // pointer's events come in the grip's coordinates of the moment.
    for (const auto& c : handleCases())
    {
        SCOPED_TRACE(c.name);
        int travel = 0;
        auto grip = c.make(travel);
        auto& handle = *grip.handle;
        juce::Component parent;
        parent.setSize(800, 800);
        const bool vertical = handle.axis == DragHandle::Axis::vertical;
        const juce::Point<int> home{300, 300};
        handle.setBounds(juce::Rectangle<int>(vertical ? 60 : 6, vertical ? 6 : 60).withPosition(home));
        parent.addAndMakeVisible(handle);

        const juce::Point<int> pressAt = home + juce::Point<int>(3, 3);
        const auto pointerAt = [&](int along)
        {
            const auto inParent =
                pressAt + (vertical ? juce::Point<int>(0, along) : juce::Point<int>(along, 0));
            const auto local = (inParent - handle.getPosition()).toFloat();
            return mouseEventOn(handle, local, juce::ModifierKeys::leftButtonModifier, 1,
                                (pressAt - home).toFloat());
        };
        handle.mouseDown(pointerAt(0));
        for (const int along : {10, 20, 40, 30, -25})
        {
            handle.mouseDrag(pointerAt(along));
            EXPECT_EQ(grip.reported(), along * c.sign) << "pointer moved " << along << " px";
            // The border, and the grip on it, follow what was reported.
            const int moved = grip.reported() * c.sign;
            handle.setTopLeftPosition(home +
                                      (vertical ? juce::Point<int>(0, moved) : juce::Point<int>(moved, 0)));
        }
        handle.mouseUp(pointerAt(-25));
    }
}
