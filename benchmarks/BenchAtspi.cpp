// The screen-reader bridge's share of a user-interface tick: with no accessibility service (the usual
// desktop) it must cost nothing; with a screen reader attached, one look at every object of a published
// window of a large mix's controls, as a caller asks for it (the bridge itself looks only at what its
// components tell of and a few objects a sweep).
#include <benchmark/benchmark.h>

#include "BenchDisplay.h"
#include "platform/AtspiBridge.h"
#include "support/AccessibilityBus.h"
#include "support/MessagePump.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

namespace
{
void BM_AtspiBridgeTickWithoutService(benchmark::State& state)
{
    useOwnDisplay();
    juce::ScopedJuceInitialiser_GUI gui;
    // No session bus: the desktop of a user who runs no screen reader, or none at all.
    TempFolder runtime;
    ScopedEnvironment noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", runtime.folder.getFullPathName().toRawUTF8());
    AtspiBridge bridge;
    for (auto _ : state)
        bridge.reportChanges();
    state.counters["publishing"] = bridge.isPublishing() ? 1 : 0;
}
BENCHMARK(BM_AtspiBridgeTickWithoutService);

/** A window of 32 strips' worth of named faders, knobs and buttons. */
struct MixWindow : juce::DocumentWindow
{
    MixWindow() : juce::DocumentWindow("Mix", juce::Colours::black, 0)
    {
        auto content = std::make_unique<juce::Component>();
        content->setSize(1600, 900);
        for (int strip = 0; strip < 32; ++strip)
        {
            auto group = std::make_unique<juce::Component>();
            group->setTitle("Channel " + juce::String(strip + 1));
            group->setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
            group->setBounds(strip * 50, 0, 50, 900);
            for (int k = 0; k < 12; ++k)
            {
                std::unique_ptr<juce::Component> c;
                if (k % 3 == 0)
                    c = std::make_unique<juce::TextButton>("Mute " + juce::String(k));
                else
                    c = std::make_unique<juce::Slider>(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
                c->setTitle("Control " + juce::String(k) + " of " + juce::String(strip + 1));
                c->setBounds(0, k * 70, 50, 70);
                group->addAndMakeVisible(*c);
                controls.push_back(std::move(c));
            }
            content->addAndMakeVisible(*group);
            groups.push_back(std::move(group));
        }
        setContentOwned(content.release(), true);
        setVisible(true);
    }

    ~MixWindow() override { clearContentComponent(); }

    std::vector<std::unique_ptr<juce::Component>> controls, groups;
};

// The client side is a walk of the whole window once, as a screen reader's first look does; every
// published object is then watched. Beside it may stay windows that were closed and are kept on the
// desktop, hidden, to show again at once.
void tickPublished(benchmark::State& state, int hiddenWindows)
{
    useOwnDisplay();
    juce::ScopedJuceInitialiser_GUI gui;
    AccessibilityBus bus;
    if (!bus.waitUntilReady())
    {
        state.SkipWithError("no accessibility bus launcher");
        return;
    }
    auto window = std::make_unique<MixWindow>();
    std::vector<std::unique_ptr<juce::DocumentWindow>> hidden;
    for (int i = 0; i < hiddenWindows; ++i)
    {
        hidden.push_back(
            std::make_unique<juce::DocumentWindow>("Closed " + juce::String(i + 1), juce::Colours::black, 0));
        hidden.back()->setSize(400, 300);
    }
    AtspiBridge bridge;
    if (!pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000))
    {
        state.SkipWithError("the bridge did not connect");
        return;
    }
    juce::ChildProcess walker;
    AccessibilityBus::startWalk(walker);
    pumpMessagesUntil([&] { return !walker.isRunning(); }, 60000);

    for (auto _ : state)
        bridge.reportChanges();
    hidden.clear();
    window.reset();
}

void BM_AtspiBridgeTickPublished(benchmark::State& state)
{
    tickPublished(state, 0);
}
BENCHMARK(BM_AtspiBridgeTickPublished)->Unit(benchmark::kMicrosecond);

void BM_AtspiBridgeTickPublishedBesideHiddenWindows(benchmark::State& state)
{
    tickPublished(state, 6);
}
BENCHMARK(BM_AtspiBridgeTickPublishedBesideHiddenWindows)->Unit(benchmark::kMicrosecond);
} // namespace
