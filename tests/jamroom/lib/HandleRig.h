#pragma once

#include "Recorder.h"

#include "jamroom/lib/VeyraHandle.h"
#include "jamroom/lib/veyra.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

namespace veyratest
{

/** A configuration whose callbacks write into a recorder; the token is a text the test sets (empty text:
    signed out, so a handle made with it never connects anywhere). */
struct HandleRig
{
    Recorder record;
    std::atomic<int> wakes{0};
    std::string token;
    int tokenResult = -2; ///< used instead of the token's length when not -2
    veyra_config config{};

    explicit HandleRig(const std::string& url = "wss://127.0.0.1:9/ws", const std::string& accessToken = "")
        : token(accessToken), url(url)
    {
        std::memset(&config, 0, sizeof(config));
        config.size = sizeof(veyra_config);
        config.service_url = this->url.c_str();
        config.token_fn = [](void* user, char* buffer, size_t capacity)
        {
            auto* rig = static_cast<HandleRig*>(user);
            if (rig->tokenResult != -2)
                return rig->tokenResult;
            std::memcpy(buffer, rig->token.data(), std::min(capacity, rig->token.size()));
            return static_cast<int>(rig->token.size());
        };
        config.token_user = this;
        config.log_fn = [](void* user, const char* line)
        { static_cast<HandleRig*>(user)->record.line(line); };
        config.log_user = this;
        config.wake_fn = [](void* user) { ++static_cast<HandleRig*>(user)->wakes; };
        config.wake_user = this;
    }

    /** Takes every waiting event as "kind:value:text" lines. */
    static std::vector<std::string> drain(veyra* h)
    {
        std::vector<std::string> out;
        veyra_event e;
        while (veyra_poll(h, &e) == 1)
            out.push_back(std::to_string(e.kind) + ":" + std::to_string(e.value) + ":" + e.text);
        return out;
    }

    /** Waits until the socket has reported this state, taking the events on the way. */
    static bool drainUntil(veyra* h, const std::string& wanted, std::vector<std::string>* seen = nullptr)
    {
        return eventually(
            [&]
            {
                for (const auto& e : drain(h))
                {
                    if (seen != nullptr)
                        seen->push_back(e);
                    if (e == wanted)
                        return true;
                }
                return false;
            });
    }

private:
    std::string url;
};

struct HandleDeleter
{
    void operator()(veyra* h) const { veyra_destroy(h); }
};
using Handle = std::unique_ptr<veyra, HandleDeleter>;

} // namespace veyratest
