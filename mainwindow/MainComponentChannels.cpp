#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "engine/IoRouting.h"
#include "strip/ChannelStrip.h"

#include <algorithm>

namespace
{
using StripRef = juce::Component::SafePointer<ChannelStrip>;

constexpr int instrumentOutputBase = 0x60000000;
constexpr int instrumentOutputEnd = 0x6000FFFF;
constexpr int instrumentOutputStride = 128;

template <typename T, typename U> bool listHas(const std::vector<T>& list, const U& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}
} // namespace

int MainComponent::instrumentOfAux(const ChannelStrip& strip) noexcept
{
    if (strip.getType() != ChannelType::aux)
        return 0;
    const int input = strip.inputId();
    if (input < instrumentOutputBase || input > instrumentOutputEnd)
        return 0;
    return (input - instrumentOutputBase) / instrumentOutputStride;
}

int MainComponent::freeMasterOutput(const std::vector<int>& otherMasterOutputs, int hardwareOutputs,
                                    int defaultMasterOut)
{
    auto used = [&](int id) { return listHas(otherMasterOutputs, id); };
    const int pairs = juce::jmax(0, hardwareOutputs / 2);
    int firstUsed = 0;
    for (int p = 1; p <= pairs && firstUsed == 0; ++p)
        if (used(IoRouting::outputPairId(p)))
            firstUsed = p;
    for (int k = 1; k <= pairs; ++k)
    {
        const int pair = (firstUsed + k - 1) % pairs + 1;
        if (!used(IoRouting::outputPairId(pair)))
            return IoRouting::outputPairId(pair);
    }
    for (int m = 1; m <= hardwareOutputs; ++m)
        if (!used(IoRouting::outputMonoId(m)))
            return IoRouting::outputMonoId(m);
    return defaultMasterOut;
}

ChannelStrip* MainComponent::addChannel(ChannelType type)
{
    auto* strip = placeNewChannel(type);
    layoutStrips();
    stripViewport.setViewPosition(strip->getX(), stripViewport.getViewPositionY());
    return strip;
}

ChannelStrip* MainComponent::placeNewChannel(ChannelType type)
{
    const int number = nextChannelNumber(type);

    auto owned = std::make_unique<ChannelStrip>(mixer, type, number);
    auto* strip = owned.get();

    auto place = strips.end();
    if (type != ChannelType::master)
    {
        const ChannelStrip* last = nullptr;
        for (auto& s : strips)
            if (s->isSelected())
                last = s.get();
        if (last != nullptr)
        {
            place =
                std::find_if(strips.begin(), strips.end(), [last](const auto& s) { return s.get() == last; });
            if (last->getType() != ChannelType::master)
                ++place;
        }
        else if (!strips.empty() && strips.back()->getType() == ChannelType::master)
        {
            place = strips.end() - 1;
        }
    }
    strips.insert(place, std::move(owned));
    stripContainer.addAndMakeVisible(*strip);
    setupStripCallbacks(*strip);

    if (type == ChannelType::master)
    {
        auto record = strip->captureSettings();
        record.outputId = mixer.defaultMasterOut();
        if (number >= 2)
        {
            std::vector<int> others;
            for (auto& s : strips)
                if (s.get() != strip && s->getType() == ChannelType::master)
                    others.push_back(s->outputId());
            // The outputs the strips' pickers offer, as the device status last counted them.
            record.outputId =
                freeMasterOutput(others, hardwareController.hardwareOutputCount(), mixer.defaultMasterOut());
            strip->setName(Lang::tr("Master ") + juce::String(number));
        }
        strip->applySettings(record);
        strip->repaint();
    }

    mixer.deselectAll();
    strip->setSelected(true);
    return strip;
}

std::vector<ChannelStrip*> MainComponent::shownStrips() const
{
    std::vector<ChannelStrip*> shown;
    for (auto& s : strips)
        if (s->isVisible())
            shown.push_back(s.get());
    return shown;
}

std::vector<ChannelStrip*> MainComponent::channelsToDelete() const
{
    std::vector<ChannelStrip*> list;
    for (auto* s : mixer.selectedStrips())
        if (!listHas(list, s))
            list.push_back(s);
    const auto selected = list;
    for (auto* chosen : selected)
    {
        if (chosen->getType() != ChannelType::instrument)
            continue;
        for (auto& s : strips)
            if (instrumentOfAux(*s) == chosen->getNumber() && !listHas(list, s.get()))
                list.push_back(s.get());
    }
    return list;
}

void MainComponent::deleteSelectedChannel()
{
    const auto list = channelsToDelete();
    if (list.empty())
        return;
    const bool firstMaster = std::any_of(
        list.begin(), list.end(),
        [](const ChannelStrip* s) { return s->getType() == ChannelType::master && s->getNumber() < 2; });
    if (firstMaster)
    {
        DialogUtil::showAsync(juce::MessageBoxOptions()
                                  .withIconType(juce::MessageBoxIconType::WarningIcon)
                                  .withTitle(Lang::tr("Cannot Delete"))
                                  .withMessage(Lang::tr("The first Master channel cannot be deleted."))
                                  .withButton(Lang::tr("OK"))
                                  .withAssociatedComponent(this),
                              nullptr);
        return;
    }
    const auto question =
        list.size() == 1 ? Lang::tr("Delete channel \"") + list.front()->getName() + "\"?"
                         : Lang::tr("Delete ") + juce::String((int) list.size()) + Lang::tr(" channels?");
    // The question may stay open while scenes, undo or the web remote change the mixer: the answer
    // acts only on the strips that are still there.
    std::vector<StripRef> asked(list.begin(), list.end());
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::QuestionIcon)
                              .withTitle(Lang::tr("Delete Channel"))
                              .withMessage(question)
                              .withButton(Lang::tr("Delete"))
                              .withButton(Lang::tr("Cancel"))
                              .withAssociatedComponent(this),
                          [weak = juce::Component::SafePointer<MainComponent>(this), asked](int answer)
                          {
                              if (auto* main = weak.getComponent(); main != nullptr && answer == 1)
                                  main->deleteChannels(asked);
                          });
}

void MainComponent::deleteChannels(const std::vector<StripRef>& channels)
{
    std::vector<ChannelStrip*> list;
    for (auto& ref : channels)
    {
        auto* s = ref.getComponent();
        // A strip that a scene faded out meanwhile is already going; the first master never goes.
        const bool onMixer = s != nullptr && indexOfStrip(s) < (int) strips.size() && !mixer.isLeaving(s);
        if (onMixer && !(s->getType() == ChannelType::master && s->getNumber() < 2) && !listHas(list, s))
            list.push_back(s);
    }
    if (list.empty())
        return;

    // Stacks open up from the innermost out, so members find their way past heads that go too.
    std::vector<ChannelStrip*> heads;
    for (auto* s : list)
        if (s->stackHead)
            heads.push_back(s);
    const auto chainBefore = [this](const ChannelStrip* a, const ChannelStrip* b)
    { return busChainDepth(a) > busChainDepth(b); };
    std::stable_sort(heads.begin(), heads.end(), chainBefore);
    for (auto* head : heads)
        releaseStackMembers(head, list);

    // Folder members of a deleted folder head move up to that head's own folder.
    for (int round = 0; round < 8; ++round)
    {
        bool moved = false;
        for (auto& s : strips)
        {
            if (listHas(list, s.get()) || s->vcaOf == 0)
                continue;
            for (auto* head : list)
                if (head->vcaHead && head->vcaFolder && head->vcaNum == s->vcaOf)
                {
                    s->vcaOf = head->vcaOf;
                    moved = true;
                    break;
                }
        }
        if (!moved)
            break;
    }

    // Channels that sent to a deleted group keep their other destinations, else go to master 1.
    for (auto* group : list)
    {
        if (group->getType() != ChannelType::group)
            continue;
        const int groupOut = IoRouting::groupId(group->getNumber());
        for (auto& s : strips)
        {
            if (listHas(list, s.get()))
                continue;
            auto record = s->captureSettings();
            std::vector<int> outs{record.outputId};
            outs.insert(outs.end(), record.outputExtra.begin(), record.outputExtra.end());
            if (!listHas(outs, groupOut))
                continue;
            std::vector<int> kept;
            for (int id : outs)
                if (id > 0 && id != groupOut)
                    kept.push_back(id);
            record.outputId = kept.empty() ? IoRouting::masterOneId : kept.front();
            record.outputExtra.fill(0);
            for (size_t i = 1; i < kept.size() && i <= record.outputExtra.size(); ++i)
                record.outputExtra[i - 1] = kept[i];
            s->applySettings(record);
            s->repaint();
        }
    }

    fadeOutThenRemove(list,
                      [weak = juce::Component::SafePointer<MainComponent>(this)]
                      {
                          if (auto* main = weak.getComponent())
                              main->layoutStrips();
                      });
    layoutStrips();
}

void MainComponent::setupStripCallbacks(ChannelStrip& strip)
{
    strip.onAddChannel = [this] { showNewTrackWizard(); };
    strip.onDeleteChannel = [this] { deleteSelectedChannel(); };
    strip.onDuplicateChannel = [this] { duplicateSelectedChannels(); };
    strip.onSumSelected = [this] { sumSelectedChannels(); };
    strip.onRemoveStack = [this, &strip] { removeStack(&strip); };
    strip.onMakeFolder = [this] { makeVcaFromSelection(true); };
    strip.onMakeVca = [this] { makeVcaFromSelection(false); };
    strip.onRemoveVca = [this, &strip] { removeVca(&strip); };
    strip.onLeaveFolderOrVca = [this, &strip] { leaveFolderOrVca(&strip); };
    strip.sendToBusHook = [this](int bus) { makeAuxForBus(bus); };
    strip.outputToGroupHook = [this](int group) { makeGroupChannel(group); };
    strip.onDragStart = [this](ChannelStrip* s) { beginStripDrag(s); };
    strip.onShowInstrumentOutputs = [this](ChannelStrip* s)
    {
        if (s != nullptr)
            showVstiOutsMenu(*s);
    };
    strip.onDragMove = [this](ChannelStrip* s, juce::Point<int> p) { dragStripOver(s, p); };
    strip.onDragEnd = [this](ChannelStrip* s, juce::Point<int> p) { dropStrips(s, p); };
}

// Dragging strips ----------------------------------------------------------------------------------------

void MainComponent::installStripDragHooks()
{
    mixer.onStripDragStart = [this](ChannelStrip& s, int) { beginStripDrag(&s); };
    mixer.onStripDragMove = [this](ChannelStrip& s, juce::Point<int> p) { dragStripOver(&s, p); };
    mixer.onStripDrop = [this](ChannelStrip& s, juce::Point<int> p) { dropStrips(&s, p); };
}

void MainComponent::beginStripDrag(ChannelStrip* strip)
{
    stripDrag = {};
    if (strip == nullptr)
        return;
    stripDrag.source = strip;
    std::vector<ChannelStrip*> dragged;
    for (auto& s : strips)
        if (s.get() == strip || (strip->isSelected() && s->isSelected()))
            dragged.push_back(s.get());

    auto inDraggedStack = [&](const ChannelStrip& s)
    {
        int link = s.stackOf;
        for (int hops = 0; link != 0 && hops < IoRouting::numBuses; ++hops)
        {
            const ChannelStrip* head = nullptr;
            for (auto& h : strips)
                if (h->stackHead && h->stackOf == link)
                    head = h.get();
            if (head == nullptr || head == &s)
                return false;
            if (listHas(dragged, head))
                return true;
            link = head->stackParent;
        }
        return false;
    };
    auto inDraggedFolder = [&](const ChannelStrip& s)
    {
        for (auto* head : s.collectVcaChain())
            if (head->vcaHead && head->vcaFolder && listHas(dragged, head))
                return true;
        return false;
    };
    auto fromDraggedInstrument = [&](const ChannelStrip& s)
    {
        const int instrument = instrumentOfAux(s);
        return instrument > 0 && std::any_of(dragged.begin(), dragged.end(),
                                             [instrument](const ChannelStrip* d) {
                                                 return d->getType() == ChannelType::instrument &&
                                                        d->getNumber() == instrument;
                                             });
    };
    for (auto& s : strips)
        if (!listHas(dragged, s.get()) &&
            (inDraggedStack(*s) || inDraggedFolder(*s) || fromDraggedInstrument(*s)))
            dragged.push_back(s.get());

    for (int i = 0; i < (int) strips.size(); ++i)
        if (listHas(dragged, strips[(size_t) i].get()))
        {
            stripDrag.dragged.push_back(strips[(size_t) i].get());
            stripDrag.startIndices.push_back(i);
        }

    int width = 0, height = 0;
    ChannelStrip* firstShown = nullptr;
    for (auto* s : stripDrag.dragged)
        if (s->isVisible())
        {
            width += s->getWidth();
            height = juce::jmax(height, s->getHeight());
            if (firstShown == nullptr)
                firstShown = s;
        }
    if (width > 0 && width < 4000 && height > 0)
    {
        stripDrag.image = juce::Image(juce::Image::ARGB, width, height, true);
        juce::Graphics g(stripDrag.image);
        int x = 0;
        for (auto* s : stripDrag.dragged)
            if (s->isVisible())
            {
                g.drawImageAt(s->createComponentSnapshot(s->getLocalBounds(), true, 1.0f), x, 0);
                x += s->getWidth();
            }
    }
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().toInt();
    if (firstShown != nullptr)
        stripDrag.grabOffset = mouse.x - firstShown->getScreenX();
    stripDrag.mouseX = getLocalPoint(nullptr, mouse).x;
    repaint();
}

int MainComponent::shownIndexAt(juce::Point<int> screenPosition) const
{
    const int x = stripContainer.getLocalPoint(nullptr, screenPosition).x;
    const auto shown = shownStrips();
    int right = 0, index = 0;
    for (auto* s : shown)
    {
        right += s->effectiveWidth();
        if (right > x)
            break;
        ++index;
    }
    return juce::jmin(index, (int) shown.size());
}

void MainComponent::dragStripOver(ChannelStrip* strip, juce::Point<int> screenPosition)
{
    if (strip == nullptr || stripDrag.source.getComponent() != strip)
        return;
    stripDrag.marker = shownIndexAt(screenPosition);
    stripDrag.mouseX = getLocalPoint(nullptr, screenPosition).x;
    repaint();
}

void MainComponent::dropStrips(ChannelStrip* strip, juce::Point<int> screenPosition)
{
    if (strip == nullptr || stripDrag.source.getComponent() != strip)
        return;
    const auto shown = shownStrips();
    const int index = shownIndexAt(screenPosition);
    int target = (int) strips.size();
    if (index < (int) shown.size())
        for (int i = 0; i < (int) strips.size(); ++i)
            if (strips[(size_t) i].get() == shown[(size_t) index])
                target = i;

    const auto dragged = stripDrag.dragged;
    int before = 0;
    for (int start : stripDrag.startIndices)
        before += start < target ? 1 : 0;

    std::vector<ChannelStrip*> orderBefore;
    for (auto& s : strips)
        orderBefore.push_back(s.get());

    std::vector<std::unique_ptr<ChannelStrip>> moving, staying;
    for (auto& s : strips)
        (listHas(dragged, s.get()) ? moving : staying).push_back(std::move(s));
    const int insertAt = juce::jlimit(0, (int) staying.size(), target - before);
    strips.clear();
    for (int i = 0; i < (int) staying.size(); ++i)
    {
        if (i == insertAt)
            for (auto& m : moving)
                strips.push_back(std::move(m));
        strips.push_back(std::move(staying[(size_t) i]));
    }
    if (insertAt == (int) staying.size())
        for (auto& m : moving)
            if (m != nullptr)
                strips.push_back(std::move(m));

    stripDrag = {};
    updateFoldersAfterMove(dragged);
    layoutStrips();
    repaint();

    bool changed = false;
    for (size_t i = 0; i < strips.size(); ++i)
        changed = changed || strips[i].get() != orderBefore[i];
    if (changed && !dragged.empty())
    {
        int position = 0;
        for (int i = 0; i < (int) strips.size(); ++i)
            if (strips[(size_t) i].get() == dragged.front())
                position = i + 1;
        A11y::announce(Lang::tr("Channel moved to position ") + juce::String(position), false);
    }
}
