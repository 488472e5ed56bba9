#include "mixer/ChannelApplications.h"

#include "engine/ChannelType.h"
#include "engine/IoRouting.h"

namespace ChannelApplications
{
namespace
{
/** The 28 bits of an application id that are its code. */
constexpr int codeMask = 0x0FFFFFFF;

void addApplications(std::set<int>& codes, int type, const ChannelSettings& settings)
{
    if (type != (int) ChannelType::audio && type != (int) ChannelType::aux)
        return;
    int index = 0;
    if (type == (int) ChannelType::audio &&
        IoRouting::decodeSource(settings.inputId, index) == IoRouting::SourceKind::application)
        codes.insert(index & codeMask);
    // The further sources hold the sample pads and the media player beside the applications.
    for (const int code : settings.extraAppHashes)
        if (code > 0 && code != IoRouting::extraCodeSamplePads && code != IoRouting::extraCodeMediaPlayer)
            codes.insert(code);
}
} // namespace

std::set<int> of(MixerModel& mixer)
{
    std::set<int> codes;
    // A shown channel's values are the model's own, read without making its record.
    for (auto* view : mixer.channelViews())
        addApplications(codes, view->viewedChannel().first, mixer.shownValues(*view).settings);
    for (const auto& [type, number] : mixer.channelKeys())
        if (mixer.findView(type, number) == nullptr)
            if (const auto settings = mixer.channelSettings(type, number))
                addApplications(codes, type, *settings);
    return codes;
}
} // namespace ChannelApplications
