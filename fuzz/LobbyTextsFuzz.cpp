// libFuzzer entry for the jam-room service's lobby texts as the client takes them: each line of the input
// is one lobby message, read as the client reads it and applied to one model in turn (account, friends,
// rooms, the room, invitations, notices), after which the texts the panel shows are made from the model.
// Nothing may crash or hang, and every invitation leaves when it is dropped. The client refuses a lobby
// text that is not UTF-8 before it reads it, so each line is made a text as outside text is (every byte of
// a malformed sequence a U+FFFD), which the service could send as it stands.
#include "engine/OutsideJson.h"
#include "engine/OutsideText.h"
#include "jamroom/client/VeyraModel.h"
#include "jamroom/client/VeyraTexts.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VeyraModel::State model;
    model.signedIn = true;
    model.service = 4;
    // Split on the bytes, not on a string made of them: the framework's string would take a malformed
    // sequence as it stands and its steps would run past the input.
    juce::StringArray lines;
    for (size_t start = 0; start < size && lines.size() < 64;)
    {
        const auto* end = static_cast<const uint8_t*>(std::memchr(data + start, '\n', size - start));
        const size_t stop = end != nullptr ? (size_t) (end - data) : size;
        lines.add(OutsideText::fromUtf8(data + start, stop - start));
        start = stop + 1;
    }
    int now = 1000;
    for (const auto& line : lines)
    {
        const auto message = OutsideJson::parse(line);
        if (!message.isObject())
            continue;
        VeyraModel::readLobby(model, message, now, {});
        now += 250;
        (void) VeyraModel::roomOf(message);
        (void) model.accountName();
        (void) model.myRole();
        (void) VeyraUi::roomStatusText(model, {});
    }
    model.dropExpiredInvites((uint32_t) now);
    juce::StringArray ids;
    for (const auto& invite : model.invites)
        ids.add(invite.id);
    for (const auto& id : ids)
        model.dropInvite(id);
    if (!model.invites.empty())
        __builtin_trap();
    return 0;
}
