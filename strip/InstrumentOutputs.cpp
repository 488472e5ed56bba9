/*
 * Offers an instrument's outputs beyond 1/2 as Aux channels, through a pop-up that creates,
 * selects or deletes them. The number of extra pairs is read once when the menu opens and travels
 * with it, so buildMenu and handleResult count the same outputs. The frame is asked each time
 * which outputs already have an Aux; no list of them is kept here.
 */
#include "strip/InstrumentOutputs.h"

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "effects/framework/InsertEffect.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"

namespace
{
// An item id is a base plus the output number, so 1003 is stereo 3/4, 2004 is mono 4 and 4005
// selects the mono Aux of output 5. handleResult takes the number back with r % 1000 and the kind
// from the range, which holds while output numbers stay below 1000.
constexpr int createAllStereo = 1, createAllMono = 2, stereoBase = 1000, monoBase = 2000,
              selectStereoBase = 3000, selectMonoBase = 4000, deleteAll = 9000;
} // namespace

InstrumentOutputs::InstrumentOutputs(MixerStrips& strips, Frame& windowFrame)
    : mixer(strips), frame(windowFrame)
{
}

// An empty first slot or a negative count gives 0, for which showMenu opens nothing.
int InstrumentOutputs::extraPairs(const ChannelStrip& instrument)
{
    const auto* effect = instrument.insertEffect(0);
    return effect != nullptr ? juce::jmax(0, effect->extraOutputPairs()) : 0;
}

juce::PopupMenu InstrumentOutputs::buildMenu(ChannelStrip& instrument, int pairs) const
{
    const int m = instrument.getNumber();
    // The highest output number, counted from 1 with the main pair included: 3 extra pairs give 8,
    // so the extra outputs are 3 to 8.
    const int n = 2 * pairs + 2;
    auto used = [&](int k) { return frame.hasAuxForInstrumentOutput(m, k); };
    // A pair needs both its outputs free. With output 4 used, stereo 3/4 is greyed out while mono
    // 3 can still be created.
    auto pairFree = [&](int k) { return !used(k) && !used(k + 1); };
    bool anyPair = false, anyMono = false;
    for (int k = 3; k + 1 <= n; k += 2)
        anyPair = anyPair || pairFree(k);
    for (int k = 3; k <= n; ++k)
        anyMono = anyMono || !used(k);

    juce::PopupMenu menu;
    menu.addSectionHeader(instrument.getName() + Lang::tr(" - Out 1/2 ") + juce::String(n - 1) + "/" +
                          juce::String(n));
    menu.addItem(createAllStereo,
                 Lang::tr("Create all outputs as stereo Aux (3/4 - ") + juce::String(n - 1) + "/" +
                     juce::String(n) + ")",
                 anyPair);
    menu.addItem(createAllMono, Lang::tr("Create all outputs as mono Aux (3 - ") + juce::String(n) + ")",
                 anyMono);
    juce::PopupMenu stereo, mono;
    for (int k = 3; k + 1 <= n; k += 2)
        stereo.addItem(stereoBase + k, Lang::tr("Out ") + juce::String(k) + "/" + juce::String(k + 1),
                       pairFree(k));
    for (int k = 3; k <= n; ++k)
        mono.addItem(monoBase + k, Lang::tr("Out ") + juce::String(k) + Lang::tr(" (mono)"), !used(k));
    menu.addSubMenu(Lang::tr("Create stereo Aux for output"), stereo, anyPair);
    menu.addSubMenu(Lang::tr("Create mono Aux for output"), mono, anyMono);

    juce::PopupMenu select;
    auto& model = mixer.model();
    auto nameOf = [&model](ChannelKey aux) { return model.channelName(aux.first, aux.second).value_or(""); };
    // Steps through every output and asks for both kinds, since a stereo and a mono Aux are looked
    // up separately.
    for (int k = 3; k <= n; ++k)
    {
        if (const auto aux = frame.findAuxForInstrumentOutput(m, k, true))
            select.addItem(selectStereoBase + k, Lang::tr("Out ") + juce::String(k) + "/" +
                                                     juce::String(k + 1) + Lang::tr("  -  Aux \"") +
                                                     nameOf(*aux) + "\"");
        if (const auto aux = frame.findAuxForInstrumentOutput(m, k, false))
            select.addItem(selectMonoBase + k, Lang::tr("Out ") + juce::String(k) +
                                                   Lang::tr(" (mono)  -  Aux \"") + nameOf(*aux) + "\"");
    }
    if (select.getNumItems() > 0)
    {
        menu.addSeparator();
        menu.addSubMenu(Lang::tr("Select an Aux made from this instrument"), select);
        menu.addSeparator();
        menu.addItem(deleteAll, Lang::tr("Delete the Aux made from this instrument"));
    }
    return menu;
}

void InstrumentOutputs::handleResult(ChannelStrip& instrument, int pairs, int r)
{
    const int m = instrument.getNumber();
    const int n = 2 * pairs + 2;
    auto used = [&](int k) { return frame.hasAuxForInstrumentOutput(m, k); };
    auto selectInstrument = [&]
    {
        mixer.model().deselectAll();
        mixer.setSelected(instrument, true);
    };
    if (r == createAllStereo || r == createAllMono)
    {
        const bool stereo = r == createAllStereo;
        // Creation fails past the last usable output, which ends the run there.
        for (int k = 3; k <= (stereo ? n - 1 : n); k += stereo ? 2 : 1)
        {
            // Outputs in use are passed over, so the command fills the gaps left by earlier
            // choices.
            if (used(k) || (stereo && used(k + 1)))
                continue;
            if (!frame.createAuxForInstrumentOutput(m, k, stereo).has_value())
                break;
        }
        // Leaves the instrument selected rather than a new Aux, also when the run ended early.
        selectInstrument();
    }
    else if (r >= stereoBase && r < selectStereoBase)
    {
        frame.createAuxForInstrumentOutput(m, r % 1000, r < monoBase);
        selectInstrument();
    }
    else if (r >= selectStereoBase && r < selectMonoBase + 1000)
    {
        // Looked up afresh, as the Aux may have gone while the menu was open.
        if (const auto aux = frame.findAuxForInstrumentOutput(m, r % 1000, r < selectMonoBase))
            frame.selectChannelAndReveal(*aux);
    }
    else if (r == deleteAll)
    {
        auto& model = mixer.model();
        // Deletion works on the selection, so it is cleared first; otherwise channels selected
        // earlier would be deleted along with these Aux.
        model.deselectAll();
        for (int k = 3; k <= n; ++k)
            for (const bool stereo : {true, false})
                if (const auto aux = frame.findAuxForInstrumentOutput(m, k, stereo))
                    model.setSelected(aux->first, aux->second, true);
        frame.deleteSelectedChannel();
    }
}

void InstrumentOutputs::showMenu(ChannelStrip& instrument)
{
    const int pairs = extraPairs(instrument);
    if (pairs < 1)
        return;
    // The menu answers later, when the strip or this object may be gone; both are held weakly and
    // checked before use. A result of 0 means the menu was dismissed.
    juce::Component::SafePointer<ChannelStrip> strip(&instrument);
    buildMenu(instrument, pairs)
        .showMenuAsync(juce::PopupMenu::Options()
                           .withTargetScreenArea(instrument.getScreenBounds())
                           .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()),
                       [weak = juce::WeakReference<InstrumentOutputs>(this), strip, pairs](int result)
                       {
                           if (auto* outputs = weak.get();
                               outputs != nullptr && strip != nullptr && result != 0)
                               outputs->handleResult(*strip, pairs, result);
                       });
}
