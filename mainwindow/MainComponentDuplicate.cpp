/*
 * Copies the selected channels and gives single instrument outputs an Aux channel of their own.
 * Both jobs add a fresh channel, write settings over it and then move it within `strips`, whose
 * order is the order of the channels, before the strips are laid out again. An Aux is tied to its
 * instrument by its input id alone, which packs the instrument's number, the output and a stereo
 * mark into one integer. The search for an existing Aux, the test for a covered output and the
 * placing of a new one all rely on that packing.
 */
#include "mainwindow/MainComponent.h"

#include "app/Lang.h"
#include "engine/IoRouting.h"
#include "strip/ChannelStrip.h"

#include <algorithm>
#include <set>

namespace
{
constexpr int instrumentOutputBase = 0x60000000;
constexpr int firstSumBus = IoRouting::numUserBuses + 1;

int instrumentOutputId(int instrument, int n, bool stereo)
{
    // Each instrument has a block of 128 ids, with the stereo pairs in its upper half. Instrument
    // 2 with the stereo pair from output 5 gives the base plus 256 + 64 + 5, which is base + 325.
    // `n` must stay below 64, or mono ids would run into the stereo ones.
    return instrumentOutputBase + 128 * instrument + (stereo ? 64 : 0) + n;
}
} // namespace

// A strip that is not in the list gives `strips.size()`, not -1, so the result must be checked
// before it is used as an index.
int MainComponent::indexOfStrip(const ChannelStrip* strip) const
{
    return (int) (std::find_if(strips.begin(), strips.end(),
                               [strip](const auto& o) { return o.get() == strip; }) -
                  strips.begin());
}

// `to` is the position in the list after the strip has been taken out, and is limited to its end.
// Moving 0 to 2 in A B C D gives B C A D. `from` is not limited and must be a valid index.
void MainComponent::moveStrip(int from, int to)
{
    auto owned = std::move(strips[(size_t) from]);
    strips.erase(strips.begin() + from);
    strips.insert(strips.begin() + juce::jlimit(0, (int) strips.size(), to), std::move(owned));
}

void MainComponent::duplicateSelectedChannels()
{
    // Gathered before any copy is made, because `addChannel` changes `strips` and would upset a
    // loop still running over it.
    std::vector<ChannelStrip*> sources;
    for (auto& s : strips)
        if (s->isSelected())
            sources.push_back(s.get());
    if (sources.empty())
        return;

    std::set<int> sumBusesInUse, vcaNumbersInUse;
    for (auto& s : strips)
    {
        sumBusesInUse.insert(s->stackOf);
        sumBusesInUse.insert(s->stackParent);
        vcaNumbersInUse.insert(s->vcaNum);
    }

    std::vector<ChannelStrip*> copies;
    for (auto* source : sources)
    {
        auto* copy = addChannel(source->getType());
        const int type = (int) copy->getType(), number = copy->getNumber();
        // The output that the new channel received is kept here, because the source's record is
        // about to be written over the copy.
        const int chosenOutput = copy->outputId();
        auto record = mixer.channelRecord((int) source->getType(), source->getNumber());
        if (auto* object = record.getDynamicObject())
        {
            // The record still names the source. With the copy's number in it, `setChannelRecord`
            // addresses the copy.
            object->setProperty("index", number);
            object->setProperty("group", 0);
            object->setProperty("solo", false);
            object->setProperty("name", source->getName() + " copy");
            object->removeProperty("padsChannel");
            object->removeProperty("mediaChannel");
            // A head's copy gets a Sum bus and a VCA number of its own, so it neither plays the
            // original stack a second time nor draws the original's members to itself.
            if (source->stackHead)
            {
                int bus = firstSumBus;
                while (bus <= IoRouting::numBuses && sumBusesInUse.count(bus) > 0)
                    ++bus;
                object->setProperty("stackCollapsed", false);
                if (bus <= IoRouting::numBuses)
                {
                    // Reserved at once, so a second head copied in the same run finds a different
                    // bus.
                    sumBusesInUse.insert(bus);
                    object->setProperty("stackOf", bus);
                }
                else
                {
                    // No Sum bus is left, so the copy becomes an ordinary channel instead of a
                    // head sharing a bus.
                    object->removeProperty("stackHead");
                    object->removeProperty("stackOf");
                    object->removeProperty("stackParent");
                }
            }
            if (source->vcaHead)
            {
                int number = 1;
                while (vcaNumbersInUse.count(number) > 0)
                    ++number;
                vcaNumbersInUse.insert(number);
                object->setProperty("vcaNum", number);
                object->setProperty("vcaCollapsed", false);
            }
        }
        mixer.setChannelRecord(record);
        if (source->stackHead)
            if (auto settings = mixer.channelSettings(type, number))
            {
                // Read from the copy after its record is in place: a copy that got a bus listens
                // to that bus, and one that lost its head mark gets no input.
                settings->inputId =
                    copy->stackHead ? IoRouting::busSourceId(copy->stackOf) : IoRouting::noInputId;
                mixer.setChannelSettings(type, number, *settings);
            }
        if (copy->getType() == ChannelType::master)
        {
            if (auto settings = mixer.channelSettings(type, number))
            {
                // A master copy keeps the output chosen when it was added, not the one its source
                // plays to.
                settings->outputId = chosenOutput;
                mixer.setChannelSettings(type, number, *settings);
            }
            mixer.setChannelName(type, number, Lang::tr("Master ") + juce::String(number));
            copy->repaint();
            copy->refreshAccessibleTitles();
        }
        const auto indexOf = [this](const ChannelStrip* s)
        {
            return (int) (std::find_if(strips.begin(), strips.end(),
                                       [s](const auto& o) { return o.get() == s; }) -
                          strips.begin());
        };
        const int i = indexOf(copy), j = indexOf(source);
        if (i != j + 1)
        {
            auto owned = std::move(strips[(size_t) i]);
            strips.erase(strips.begin() + i);
            // Taking out a copy that stood before its source shifts the source down by one. With
            // the copy at 4 and the source at 1 it goes in at 2; with the copy at 0 and the source
            // at 3, it goes in at 3, as the source is now at 2.
            strips.insert(strips.begin() + (i > j ? j + 1 : j), std::move(owned));
        }
        copies.push_back(copy);
    }
    // The layout comes before the scrolling below, which needs the copy's final bounds. `copies`
    // has one entry per source, so `front()` exists.
    layoutStrips();
    mixer.deselectAll();
    for (auto* copy : copies)
        copy->setSelected(true);
    mixer.selectionAnchor() = copies.front();
    stripViewport.scrollToShow(copies.front()->getBounds());
}

void MainComponent::selectStripAndReveal(ChannelStrip& strip)
{
    mixer.deselectAll();
    mixer.setSelected(strip, true);
    scrollAnim.start(&strip);
}

ChannelStrip* MainComponent::findAuxForInstrumentOutput(int instrument, int n, bool stereo) const
{
    const int id = instrumentOutputId(instrument, n, stereo);
    for (auto& s : strips)
        if (s->getType() == ChannelType::aux && s->inputId() == id)
            return s.get();
    return nullptr;
}

bool MainComponent::hasAuxForInstrumentOutput(int instrument, int n) const
{
    // An output is covered by its own mono Aux, by the pair it starts or by the pair it ends.
    // Output 5 is covered by 5, 5-6 or 4-5. Pairs start at 3 at the earliest, so output 3 has no
    // earlier pair to look for.
    return findAuxForInstrumentOutput(instrument, n, false) != nullptr ||
           findAuxForInstrumentOutput(instrument, n, true) != nullptr ||
           (n > 3 && findAuxForInstrumentOutput(instrument, n - 1, true) != nullptr);
}

juce::String MainComponent::instrumentOutputLabel(const juce::String& base, int n, bool stereo)
{
    return base + " " + juce::String(n) + (stereo ? "-" + juce::String(n + 1) : juce::String());
}

ChannelStrip* MainComponent::createAuxForInstrumentOutput(ChannelStrip* instrument, int n, bool stereo)
{
    if (instrument == nullptr || n < 3 || n > 32)
        return nullptr;
    const int number = instrument->getNumber();
    if (auto* existing = findAuxForInstrumentOutput(number, n, stereo))
        return existing;
    // Refuses an overlap with a differently shaped Aux. A stereo request for 5-6 also fails if 6
    // alone or 6-7 is in use.
    if (hasAuxForInstrumentOutput(number, n) || (stereo && hasAuxForInstrumentOutput(number, n + 1)))
        return nullptr;

    auto* aux = addChannel(ChannelType::aux);
    auto settings = aux->captureSettings();
    settings.inputId = instrumentOutputId(number, n, stereo);
    settings.outputId = IoRouting::masterOneId;
    aux->applySettings(settings);
    aux->setName(instrumentOutputLabel(instrument->getName(), n, stereo));

    // The instrument's Aux channels follow it as one run, in the order they were made.
    const auto at = [this](const ChannelStrip* s)
    {
        return (
            int) (std::find_if(strips.begin(), strips.end(), [s](const auto& o) { return o.get() == s; }) -
                  strips.begin());
    };
    int place = at(instrument) + 1;
    while (place < (int) strips.size() && strips[(size_t) place].get() != aux)
    {
        auto& s = *strips[(size_t) place];
        const int input = s.inputId();
        // Dividing by 128 drops the output and the stereo mark: 325 / 128 gives instrument 2.
        const bool ownAux = s.getType() == ChannelType::aux && input >= instrumentOutputBase &&
                            input <= instrumentOutputBase + 0xFFFF &&
                            (input - instrumentOutputBase) / 128 == number;
        if (!ownAux)
            break;
        ++place;
    }
    // `place` was counted with the Aux still in the list, so it drops by one if the Aux stood
    // before it.
    if (const int current = indexOfStrip(aux); current != place)
        moveStrip(current, current < place ? place - 1 : place);
    layoutStrips();
    return aux;
}
