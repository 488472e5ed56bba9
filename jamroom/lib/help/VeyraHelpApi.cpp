/*
 * Gives the host C functions to ask for, answer, pause, end and watch remote help. Each one finds
 * the HelpHost behind the handle, passes the call on and turns the result into 1 or 0. A null
 * handle or one without a HelpHost gives 0, so callers need no check of their own.
 */
#include "jamroom/lib/VeyraHandle.h"
#include "jamroom/lib/veyra.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

using norvex::veyra::HelpHost;

// Library and host must agree on this layout. The size checks in HelpHost rest on it: a 952-byte
// record ends just before limit, a 964-byte one just before lan.
static_assert(sizeof(veyra_help_info) == 984);
static_assert(offsetof(veyra_help_info, code) == 40);
static_assert(offsetof(veyra_help_info, peer_name) == 56);
static_assert(offsetof(veyra_help_info, end_reason) == 120);
static_assert(offsetof(veyra_help_info, refusal) == 152);
static_assert(offsetof(veyra_help_info, detail) == 184);
static_assert(offsetof(veyra_help_info, stats) == 440);
static_assert(offsetof(veyra_help_info, limit) == HelpHost::minimumInfoSize);
static_assert(offsetof(veyra_help_info, lan) == HelpHost::limitInfoSize);
static_assert(offsetof(veyra_help_info, path) == 968);

namespace
{

HelpHost* hostOf(veyra* handle)
{
    return handle != nullptr ? handle->helpHost.get() : nullptr;
}

} // namespace

extern "C"
{
    int veyra_help_request(veyra* handle)
    {
        HelpHost* host = hostOf(handle);
        return host != nullptr && host->requestHelp() ? 1 : 0;
    }

    int veyra_help_accept(veyra* handle)
    {
        HelpHost* host = hostOf(handle);
        return host != nullptr && host->answer(true) ? 1 : 0;
    }

    int veyra_help_decline(veyra* handle)
    {
        HelpHost* host = hostOf(handle);
        return host != nullptr && host->answer(false) ? 1 : 0;
    }

    int veyra_help_pause(veyra* handle, int pause)
    {
        HelpHost* host = hostOf(handle);
        return host != nullptr && host->setPaused(pause != 0) ? 1 : 0;
    }

    int veyra_help_end(veyra* handle)
    {
        HelpHost* host = hostOf(handle);
        if (host == nullptr)
            return 0;
        host->end();
        return 1;
    }

    int veyra_help_close(veyra* handle)
    {
        HelpHost* host = hostOf(handle);
        if (host == nullptr)
            return 0;
        host->close();
        return 1;
    }

    int veyra_support_join(veyra* handle, const char* code)
    {
        HelpHost* host = hostOf(handle);
        return host != nullptr && code != nullptr && host->joinSupport(code) ? 1 : 0;
    }

    int veyra_support_allowed(veyra* handle)
    {
        HelpHost* host = hostOf(handle);
        // Two conditions apply: the role chosen for this HelpHost and the handle's own
        // helperAllowed flag.
        return host != nullptr && (host->roles() & HelpHost::helperRole) != 0 && handle->helperAllowed ? 1
                                                                                                       : 0;
    }

    int veyra_help_status(veyra* handle, veyra_help_info* info)
    {
        if (handle == nullptr || info == nullptr)
            return 0;
        HelpHost* host = hostOf(handle);
        if (host == nullptr)
        {
            // Without a HelpHost a large enough record is still cleared, so the host reads zeros
            // and not old values. A record that is too short is left untouched.
            if (info->size >= HelpHost::minimumInfoSize)
            {
                const uint32_t size = info->size;
                std::memset(info, 0, std::min<size_t>(size, sizeof(veyra_help_info)));
                info->size = size;
            }
            return 0;
        }
        return host->status(info) ? 1 : 0;
    }
}
