/*
 * Turns the wizard's answer into channels on the live mixer. The wizard reads its numbers, groups
 * and port counts through hooks, and its create hook starts a batch that runs as a chain of short
 * steps. The first step runs at once inside the call, and the later ones wait in `delayedCalls`,
 * sharing one `Batch` that remembers the position reached. Each step places channels, writes their
 * ports to the model and lays the channels out; selection and scrolling wait for the last step.
 */
#include "projects/NewChannelController.h"

#include "engine/IoRouting.h"
#include "projects/ChannelMaking.h"
#include "projects/wizards/AscendingIds.h"
#include "projects/wizards/NewTrackWizard.h"
#include "setup/HardwareController.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"

#include <memory>

namespace
{
using Weak = juce::WeakReference<NewChannelController>;

/** Where the making of one wizard result stands between two steps. */
struct Batch
{
    std::vector<NewTrackRequest> requests;
    // Index of the request being worked on; `made` counts the tries within that request alone and
    // returns to 0 when the index moves on.
    size_t request = 0;
    int made = 0;
    // Keys rather than strip pointers, since a strip may be removed while the batch waits between
    // steps.
    std::vector<ChannelMaking::ChannelKey> added;
};
} // namespace

NewChannelController::NewChannelController(MixerStrips& mixerModel, const IoNames& portNames,
                                           const HardwareController& hardwareSetup,
                                           ChannelMaking& channelMaking, Views windowViews)
    : mixer(mixerModel), names(portNames), hardware(hardwareSetup), channels(channelMaking),
      views(windowViews)
{
}

NewChannelController::~NewChannelController() = default;

int NewChannelController::nextChannelNumber(ChannelType type) const
{
    // Gaps are not filled: strips numbered 1, 2 and 5 give 6.
    int highest = 0;
    for (const auto* strip : mixer.allStrips())
        if (strip->getType() == type)
            highest = juce::jmax(highest, strip->getNumber());
    return highest + 1;
}

void NewChannelController::showNewTrackWizard()
{
    // The hooks hold the controller weakly and fall back to 1, false or 0 once it has gone, so a
    // wizard still open can go on asking.
    const Weak self(this);
    NewTrackHooks hooks;
    hooks.nextNumber = [self](ChannelType type)
    { return self != nullptr ? self->nextChannelNumber(type) : 1; };
    hooks.groupExists = [self](int group)
    { return self != nullptr && self->mixer.findStrip((int) ChannelType::group, group) != nullptr; };
    hooks.onCreate = [self](const std::vector<NewTrackRequest>& requests)
    {
        if (auto* controller = self.get())
            controller->addRequestedChannels(requests);
    };
    hooks.names = &names;
    hooks.hardwareInputCount = [self] { return self != nullptr ? self->hardware.hardwareInputCount() : 0; };
    hooks.hardwareOutputCount = [self] { return self != nullptr ? self->hardware.hardwareOutputCount() : 0; };
    launchNewTrackWizard(&views.window, std::move(hooks));
}

void NewChannelController::addRequestedChannels(const std::vector<NewTrackRequest>& requests)
{
    auto batch = std::make_shared<Batch>();
    // The steps outlive this call, so the batch needs its own copy of the caller's list.
    batch->requests = requests;
    auto* const self = this;

    // The waiting call keeps the step alive between steps; the step itself only points back weakly.
    auto step = std::make_shared<std::function<void()>>();
    *step = [self, batch, weakStep = std::weak_ptr<std::function<void()>>(step)]
    {
        int madeThisStep = 0;
        // A request for 20 channels takes steps of 8, 8 and 4. One for 16 takes a third step that
        // makes nothing: the second stops at the limit before the index moves on, so the third
        // moves it and finishes the batch.
        while (batch->request < batch->requests.size() && madeThisStep < channelsPerStep)
        {
            const auto& r = batch->requests[batch->request];
            if (batch->made >= r.count)
            {
                ++batch->request;
                batch->made = 0;
                continue;
            }
            const auto type = (ChannelType) r.type;
            // Counted before placing, so a channel that could not be placed still uses up its turn
            // and its port offset `n`, and the loop is sure to end.
            const int n = batch->made++;
            ++madeThisStep;
            // Placed, numbered and named as Add Channel does it; each follows the one made before it.
            const auto key = self->channels.placeNewChannel(type);
            if (!key.has_value())
                continue;
            auto settings = self->mixer.model().channelSettings(key->first, key->second);
            // The master keeps the ports it was placed with.
            if (type != ChannelType::master && settings)
            {
                auto& record = *settings;
                const auto& hardware = self->hardware;
                record.inputId =
                    ascendingInputId(r.input, n, r.inputAscending, hardware.hardwareInputCount());
                record.outputId =
                    ascendingOutputId(r.output, n, r.outputAscending, hardware.hardwareOutputCount());
                // An aux keeps only a bus or no input; any other source, such as one the ascending
                // count arrived at, becomes none.
                int index = 0;
                const auto kind = IoRouting::decodeSource(record.inputId, index);
                if (type == ChannelType::aux && kind != IoRouting::SourceKind::bus &&
                    kind != IoRouting::SourceKind::none)
                    record.inputId = IoRouting::noInputId;
                self->mixer.model().setChannelSettings(key->first, key->second, record);
            }
            batch->added.push_back(*key);
        }
        self->channels.layOutChannels();
        if (batch->request < batch->requests.size())
        {
            if (auto next = weakStep.lock())
                self->delayedCalls.after(msBetweenSteps, [next] { (*next)(); });
            return;
        }
        self->mixer.model().deselectAll();
        // A channel that went between two steps is left out.
        for (const auto& [addedType, addedNumber] : batch->added)
            if (auto* strip = self->mixer.findStrip(addedType, addedNumber))
                strip->setSelected(true);
        // The view is the screen's: it scrolls to the first strip.
        if (auto* first = batch->added.empty() ? nullptr
                                               : self->mixer.findStrip(batch->added.front().first,
                                                                       batch->added.front().second))
            self->views.strips.setViewPosition(first->getX(), 0);
    };
    (*step)();
}
