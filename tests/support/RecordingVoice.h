#pragma once

#include "platform/SpeechOutput.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

/** A voice that keeps what it was asked to say, in a record the test owns: the output owns the voice
    and may outlive the test's view of it. With `holding` set, each say waits, like a slow or hung speech
    service, until the record lets the voices go on or the voice is stopped. */
class RecordingVoice final : public SpeechOutput::Voice
{
public:
    /** What one or more voices said, in order. Thread: any */
    class Heard
    {
    public:
        size_t count() const
        {
            const std::lock_guard<std::mutex> lock(mutex);
            return said.size();
        }
        std::vector<std::string> texts() const
        {
            const std::lock_guard<std::mutex> lock(mutex);
            std::vector<std::string> result;
            for (const auto& s : said)
                result.push_back(s.first);
            return result;
        }
        std::vector<bool> urgent() const
        {
            const std::lock_guard<std::mutex> lock(mutex);
            std::vector<bool> result;
            for (const auto& s : said)
                result.push_back(s.second);
            return result;
        }
        int stops() const
        {
            const std::lock_guard<std::mutex> lock(mutex);
            return stopped;
        }
        bool voiceGone() const
        {
            const std::lock_guard<std::mutex> lock(mutex);
            return gone;
        }
        /** Holding voices finish what they say and say the rest at once. */
        void letGo()
        {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                released = true;
            }
            wake.notify_all();
        }

    private:
        friend class RecordingVoice;
        mutable std::mutex mutex;
        std::condition_variable wake;
        std::vector<std::pair<std::string, bool>> said;
        int stopped = 0;
        bool gone = false, released = false;
    };

    explicit RecordingVoice(Heard& into, bool holding = false) : heard(into), hold(holding) {}
    ~RecordingVoice() override
    {
        const std::lock_guard<std::mutex> lock(heard.mutex);
        heard.gone = true;
    }

    void say(const juce::String& text, bool urgent) override
    {
        std::unique_lock<std::mutex> lock(heard.mutex);
        heard.said.emplace_back(text.toStdString(), urgent);
        if (hold)
            heard.wake.wait(lock, [this] { return heard.stopped > 0 || heard.released; });
    }

    void stop() override
    {
        {
            const std::lock_guard<std::mutex> lock(heard.mutex);
            ++heard.stopped;
        }
        heard.wake.notify_all();
    }

private:
    Heard& heard;
    const bool hold;
};
