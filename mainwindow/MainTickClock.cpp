#include "mainwindow/MainTickClock.h"

MainTickClock::MainTickClock(juce::Component& ownerToFollow, int ticksPerSecond, std::function<void()> tick)
    : owner(ownerToFollow), periodMs(1000.0 / juce::jmax(1, ticksPerSecond)), onTick(std::move(tick))
{
}

MainTickClock::~MainTickClock()
{
    stop();
}

void MainTickClock::start()
{
    if (running)
        return;
    running = true;
    onFrames = false;
    nextTickMs = 0.0;
    startTimer(juce::roundToInt(periodMs));
    frames.emplace(&owner, [this] { frameArrived(juce::Time::getMillisecondCounterHiRes()); });
}

void MainTickClock::stop()
{
    running = false;
    onFrames = false;
    frames.reset();
    stopTimer();
}

void MainTickClock::frameArrived(double nowMs)
{
    if (!running)
        return;
    lastFrameMs = nowMs;
    if (!onFrames)
    {
        // The timer now only watches that frames keep coming.
        onFrames = true;
        watchSetMs = nowMs;
        startTimer(juce::roundToInt(watchMs));
    }
    else if (nowMs - watchSetMs >= rewatchMs)
    {
        // Set again from a frame, the watch stays ahead of the frames and comes due only once they stop.
        watchSetMs = nowMs;
        startTimer(juce::roundToInt(watchMs));
    }
    if (nowMs + earlyFrameMs >= nextTickMs)
        tickAt(nowMs);
}

void MainTickClock::timerFired(double nowMs)
{
    if (!running)
        return;
    if (onFrames)
    {
        if (nowMs - lastFrameMs <= watchMs)
        {
            ++idleWakes;
            return;
        }
        onFrames = false;
        startTimer(juce::roundToInt(periodMs));
    }
    tickAt(nowMs);
}

void MainTickClock::timerCallback()
{
    timerFired(juce::Time::getMillisecondCounterHiRes());
}

void MainTickClock::tickAt(double nowMs)
{
    // Due times step by whole periods, so frames that do not divide the period still give its pace on
    // average; a clock that fell a period or more behind starts afresh rather than ticking to catch up.
    nextTickMs += periodMs;
    if (nextTickMs <= nowMs + earlyFrameMs)
        nextTickMs = nowMs + periodMs;
    onTick();
}
