#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Speaks short texts for screen-reader users through a voice, by default the desktop's speech service.

    Texts are queued and spoken by a worker thread the output owns, so a slow or missing speech service
    never holds up the caller; without a speech service the texts are dropped quietly. The queue keeps
    the latest texts only. Destroying the output drops what is still queued, stops the voice and joins
    the worker.

    Thread: message (construction and destruction); speak: any
*/
class SpeechOutput
{
public:
    /** What the worker speaks through. */
    class Voice
    {
    public:
        virtual ~Voice() = default;
        /** Speaks one text; an urgent one interrupts ordinary speech. May wait for the service.
            Thread: the output's worker */
        virtual void say(const juce::String& text, bool urgent) = 0;
        /** Makes a say that waits return soon and every later one return at once: the output is going.
            Never waits for the service. Thread: message */
        virtual void stop() = 0;
    };

    /** The desktop's speech service (speech-dispatcher), looked for again at each text so a service
        started later is found. */
    static std::unique_ptr<Voice> desktopVoice();

    /** Starts the worker; a null voice speaks nowhere. */
    explicit SpeechOutput(std::unique_ptr<Voice> voice = desktopVoice());
    ~SpeechOutput();

    /** Queues the text (an empty one is ignored); an urgent text interrupts ordinary speech. Never
        waits. Thread: any */
    void speak(const juce::String& text, bool urgent);

    /** How many texts the queue keeps; a new text beyond them pushes out the oldest. */
    static constexpr size_t maxQueued = 16;

private:
    class Worker;
    std::unique_ptr<Worker> worker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SpeechOutput)
};
