#pragma once

#include "app/A11y.h"
#include "support/FakeSessionBus.h"
#include "support/FakeSpeechServer.h"
#include "support/MessagePump.h"
#include "support/SpeakingWindow.h"

#include <string>
#include <vector>

/** A session bus whose accessibility service reports a running screen reader, asked with the fake
    service's own reply time and answered afresh; the program's usual question comes back at the end. */
struct ScreenReaderAnswer
{
    FakeSessionBus bus;
    FakeA11yStatusService status{bus.getAddress(), false, true};

    ScreenReaderAnswer()
    {
        A11y::screenReaderCache().useStatus(ScreenReaderStatus(FakeA11yStatusService::answerTimeoutMs));
        A11y::screenReaderCache().invalidate();
    }
    ~ScreenReaderAnswer()
    {
        A11y::screenReaderCache().useStatus(ScreenReaderStatus());
        A11y::screenReaderCache().invalidate();
    }
    ScreenReaderAnswer(const ScreenReaderAnswer&) = delete;
    ScreenReaderAnswer& operator=(const ScreenReaderAnswer&) = delete;
};

/** A screen reader that runs for the test's life, with a speech service of its own that records what
    the program announces, and a session window that speaks to it for the windows a test makes without a
    main window (`listensTo`). */
struct ScreenReaderRunning
{
    FakeSpeechServer speech;
    ScreenReaderAnswer answer;
    // After the speech service, so its output has stopped before the service goes.
    SpeakingWindow window;

    /** What is announced from the window of `component` is heard. */
    void listensTo(juce::Component& component) { window.speaksFor(component); }

    /** The texts spoken so far, after waiting (at most a generous limit) until there are at least
        `count`. */
    std::vector<std::string> spokenTexts(size_t count)
    {
        pumpMessagesUntil([&] { return speech.spoken().size() >= count; }, 5000);
        std::vector<std::string> texts;
        for (const auto& s : speech.spoken())
            texts.push_back(s.text);
        return texts;
    }

    /** Whether the text was spoken, waiting for it up to a generous limit. */
    bool heard(const std::string& text)
    {
        return pumpMessagesUntil(
            [&]
            {
                for (const auto& s : speech.spoken())
                    if (s.text == text)
                        return true;
                return false;
            },
            5000);
    }
};
