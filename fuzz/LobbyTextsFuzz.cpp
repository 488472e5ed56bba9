// libFuzzer entry for the jam-room service's lobby texts as the client takes them: each line of the input
// is one lobby message, read as the client reads it and applied to one model in turn (account, friends,
// rooms, the room, invitations, notices), after which the texts the panel shows are made from the model.
// Nothing may crash or hang, and every invitation leaves when it is dropped.
#include "engine/OutsideJson.h"
#include "jamroom/client/VeyraModel.h"
#include "jamroom/client/VeyraTexts.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VeyraModel::State model;
    model.signedIn = true;
    model.service = 4;
    juce::StringArray lines;
    lines.addLines(juce::String::fromUTF8(reinterpret_cast<const char*>(data), (int) size));
    int now = 1000;
    for (int i = 0; i < juce::jmin(lines.size(), 64); ++i)
    {
        const auto message = OutsideJson::parse(lines[i]);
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
