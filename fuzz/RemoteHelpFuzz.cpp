// libFuzzer entry for what remote help reads from the other side: the input is a sequence of channel
// messages (two length bytes, low first, then the message) that the helper's receiver takes on its
// "video" and "input" channels, decoding tiles into surfaces and answering through its send hook; each
// message is also read by every channel reader, and one that reads writes back to bytes that read to the
// same message. The whole input is also read as a session description, a candidate line, an ICE server
// URL and the service's ICE server list. Nothing may crash, hang or allocate beyond the receiver's limits.
#include "fuzz/FramedInput.h"
#include "wire/Json.h"
#include "remotehelp/lib/ChannelMessages.h"
#include "remotehelp/lib/HelpReceiver.h"
#include "remotehelp/lib/IceServers.h"
#include "remotehelp/lib/RtcDescription.h"
#include "remotehelp/lib/RtcIceServer.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

using namespace norvex::veyra;

namespace
{
/** write(read(bytes)) read again writes the same bytes. */
template <typename Reader> void rewritesAlike(const uint8_t* p, size_t n, Reader read)
{
    if (const auto message = read(p, n))
    {
        const auto once = help::write(*message);
        const auto again = read(once.data(), once.size());
        if (!again || help::write(*again) != once)
            __builtin_trap();
    }
}

void readEveryWay(const uint8_t* p, size_t n)
{
    rewritesAlike(p, n, help::readSurfaceInfo);
    rewritesAlike(p, n, help::readPictureState);
    rewritesAlike(p, n, help::readPointerUpdate);
    rewritesAlike(p, n, help::readPing);
    rewritesAlike(p, n, help::readPong);
    rewritesAlike(p, n, help::readFrameAck);
    rewritesAlike(p, n, help::readPictureModeRequest);
    rewritesAlike(p, n, help::readWindowCommand);
    rewritesAlike(p, n, help::readInputEvent);
    if (const auto chunk = help::readFrameChunk(p, n))
        for (const auto& written : help::writeFrameChunks(*chunk, chunk->tiles))
            if (!help::readFrameChunk(written.data(), written.size()))
                __builtin_trap();
}

void readAsSignalling(const std::string& text)
{
    try
    {
        const rtc::Description description(text);
        const rtc::Description again(description.generateSdp());
        if (again.iceUfrag != description.iceUfrag || again.icePwd != description.icePwd ||
            again.candidates().size() != description.candidates().size())
            __builtin_trap();
    }
    catch (const std::invalid_argument&)
    {
    }
    (void) rtc::Candidate::parse(text);
    (void) rtc::IceServer::parse(text);
    const auto servers = help::parseIceServers(json::Value::parse(text));
    (void) help::describeIceServers(servers);
    for (size_t i = 0; i < help::relayMethodCount(servers) && i < 8; ++i)
        for (const auto& server : help::serversForMethod(servers, i))
            (void) help::describeServer(server);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readAsSignalling(std::string(reinterpret_cast<const char*>(data), size));

    help::Receiver receiver;
    size_t answers = 0;
    receiver.setSend(
        [&](const std::vector<uint8_t>& bytes)
        {
            answers += bytes.size();
            return true;
        });
    // Without begin the receiver's timer stays off: its ticks run here, between the messages.
    forEachFramed(data, size, 64,
                  [&](int index, const uint8_t* p, size_t length)
                  {
                      readEveryWay(p, length);
                      receiver.onVideoMessage(p, length);
                      receiver.onControlMessage(p, length);
                      if (index % 4 == 3)
                      {
                          receiver.tick();
                          (void) receiver.lockPicture();
                          receiver.releasePicture();
                      }
                  });
    receiver.tick();
    (void) receiver.lockPicture();
    receiver.releasePicture();
    (void) receiver.statsText();
    (void) receiver.viewInfo();
    (void) receiver.latencySummary();
    (void) receiver.decodeErrors();
    receiver.setSend({});
    return 0;
}
