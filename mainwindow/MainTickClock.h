#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

/** The main window's steady tick. While its window is on screen the tick rides the display's frames,
    taking the first frame at or after each tick's time, so a resting window adds no wakes of its own to
    those the display already makes; while no frames come (before the window is shown, or when they stop
    for longer than a watch period) a timer of its own ticks at the same pace.
    Thread: message */
class MainTickClock : private juce::Timer
{
public:
    /** How long frames may stay away before the timer takes over again. */
    static constexpr double watchMs = 250.0;
    /** While frames come, a frame this long after the watch was set sets it again, so the watch never
        comes due and its timer wakes the process for nothing: a frame runs on the framework's timer
        thread's own wake, which the watch's setting rides. */
    static constexpr double rewatchMs = watchMs / 2.0;
    /** A frame this little before a tick's time takes it: frames come on a clock of their own, and one a
        hair early would otherwise hand the tick to the next frame. */
    static constexpr double earlyFrameMs = 2.0;

    MainTickClock(juce::Component& owner, int ticksPerSecond, std::function<void()> onTick);
    ~MainTickClock() override;

    /** Starts ticking, on the timer until the owner's first frame arrives. Thread: message */
    void start();
    /** Stops ticking; no frame or timer calls the tick afterwards. Thread: message */
    void stop();
    bool isRunning() const noexcept { return running; }
    /** True while the display's frames drive the tick rather than the clock's own timer. */
    bool followsFrames() const noexcept { return onFrames; }
    /** How often the timer came due while frames drove the tick and found them still coming. */
    int wakesWhileFramesCame() const noexcept { return idleWakes; }

    /** A display frame at that time (on the high-resolution millisecond counter): the tick runs when its
        time has come; the first frame hands the tick over from the timer. Thread: message */
    void frameArrived(double nowMs);
    /** The clock's timer at that time: ticks while no frames come, and once frames stayed away for
        longer than the watch period takes the tick back from them. Thread: message */
    void timerFired(double nowMs);

private:
    void timerCallback() override;
    void tickAt(double nowMs);

    juce::Component& owner;
    const double periodMs;
    std::function<void()> onTick;
    std::optional<juce::VBlankAttachment> frames;
    bool running = false;
    bool onFrames = false;
    double lastFrameMs = 0.0;
    double watchSetMs = 0.0;
    int idleWakes = 0;
    double nextTickMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainTickClock)
};
