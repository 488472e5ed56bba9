// libFuzzer entry for the texts of remote-help sessions from the jam-room service, read as both sessions
// read them: each line of the input is one "help" or "helpSig" message, whose type, state, reason and
// numbers are taken, whose time limit is followed across the lines, whose ICE servers are read and whose
// end is turned into the outcome shown. The messages the sessions write back from its texts read back
// to the same texts. Nothing may crash; time left is never negative.
#include "remotehelp/lib/HelpMessages.h"
#include "remotehelp/lib/IceServers.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace norvex::veyra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    help::Limit limit;
    int64_t now = 1000000;
    size_t at = 0;
    for (int lines = 0; at <= input.size() && lines < 64; ++lines)
    {
        const auto end = std::min(input.find('\n', at), input.size());
        const auto msg = json::Value::parse(input.substr(at, end - at));
        at = end + 1;
        now += 1500;

        const auto type = help::text(msg, "type");
        const auto state = help::text(msg, "state");
        const auto reason = help::text(msg, "reason");
        (void) limit.apply(state, msg, now);
        if (limit.secondsLeft(now) < 0)
            __builtin_trap();
        (void) help::reasonDetail(reason);
        for (const bool helperSide : {true, false})
        {
            const int detail = help::endedDetail(reason, helperSide);
            (void) help::localNetworkText(detail, helperSide, help::text(msg, "name"));
        }
        for (const char* key : {"limit", "warn", "seconds", "extended", "v"})
            (void) help::numberAsInt(msg, key);
        (void) help::describeIceServers(help::parseIceServers(msg));

        // A reply built from the message's texts carries them unchanged (a type is a C text: no zero).
        if (type.find('\0') != std::string::npos)
            continue;
        const auto code = help::trim(help::text(msg, "code"));
        const auto written =
            json::Value::parse(help::message(type.c_str(), {{"code", code}, {"reason", reason}}));
        if (help::text(written, "type") != type || help::text(written, "code") != code ||
            help::text(written, "reason") != reason)
            __builtin_trap();
        const auto sdp = help::text(msg.get("data"), "sdp");
        const auto signal = json::Value::parse(help::signal("offer", sdp));
        if (help::text(signal.get("data"), "sdp") != sdp)
            __builtin_trap();
    }
    return 0;
}
