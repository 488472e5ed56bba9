#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace veyratest
{

/** For a state that no recorder sees change: looks again every few milliseconds until it holds or the
    generous limit passes. */
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(20000))
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

/** A thread-safe record of what a library part reported (lines, states, messages), with waits for it. */
class Recorder
{
public:
    void add(std::vector<std::string>& list, const std::string& entry)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            list.push_back(entry);
        }
        changed.notify_all();
    }

    void line(const std::string& text) { add(lines, text); }
    void state(int s) { add(states, std::to_string(s)); }
    void message(const std::string& text) { add(messages, text); }

    bool waitFor(const std::function<bool()>& condition,
                 std::chrono::milliseconds limit = std::chrono::milliseconds(20000))
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, limit, condition);
    }

    /** Waits for a log line that contains the text. */
    bool waitForLine(const std::string& part)
    {
        return waitFor([&] { return countIn(lines, part) > 0; });
    }

    size_t linesWith(const std::string& part)
    {
        std::lock_guard<std::mutex> guard(lock);
        return countIn(lines, part);
    }

    std::vector<std::string> copy(const std::vector<std::string>& list)
    {
        std::lock_guard<std::mutex> guard(lock);
        return list;
    }

    static size_t countIn(const std::vector<std::string>& list, const std::string& part)
    {
        return static_cast<size_t>(std::count_if(list.begin(), list.end(),
                                                 [&](const std::string& entry)
                                                 { return entry.find(part) != std::string::npos; }));
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> lines;
    std::vector<std::string> states;
    std::vector<std::string> messages;
};

} // namespace veyratest
