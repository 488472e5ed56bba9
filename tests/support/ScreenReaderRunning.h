#pragma once

#include "app/A11y.h"
#include "support/FakeSessionBus.h"
#include "support/FakeSpeechServer.h"
#include "support/MessagePump.h"

#include <string>
#include <vector>

/** A screen reader that runs for the test's life, with a speech service of its own that records what
    the program announces. */
struct ScreenReaderRunning
{
    FakeSpeechServer speech;
    FakeSessionBus bus;
    FakeA11yStatusService status{bus.getAddress(), false, true};

    ScreenReaderRunning()
    {
        A11y::screenReaderCache().useStatus(ScreenReaderStatus(FakeA11yStatusService::answerTimeoutMs));
        A11y::screenReaderCache().invalidate();
    }
    ~ScreenReaderRunning()
    {
        A11y::screenReaderCache().useStatus(ScreenReaderStatus());
        A11y::screenReaderCache().invalidate();
    }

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
