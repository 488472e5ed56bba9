/*
 * Carries out changes to the mixer's channel list on behalf of strips, buttons, menus and key
 * commands. The model numbers, places, keeps and removes the channels, while the mixer screen
 * holds the strips that show them, so most methods change the model first and then look the strip
 * up by its key of type and number. A channel may be held without a strip, which is why deleting
 * and key commands work with keys beside strip pointers. New strips pass through adoptStrip, which
 * puts them in the strip area and wires their callbacks back here. Questions and menus answer
 * later, so their callbacks hold weak references and check the state again before they act.
 */
#include "mainwindow/ChannelsController.h"

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "engine/IoRouting.h"
#include "setup/HardwareFacts.h"
#include "mainwindow/OrganisationController.h"
#include "mixer/ChannelSettingsEdit.h"
#include "mixer/MixerUndoSteps.h"
#include "projects/NewChannelController.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"

#include <algorithm>
#include <limits>

namespace
{
using StripRef = juce::Component::SafePointer<ChannelStrip>;
using Weak = juce::WeakReference<ChannelsController>;

// Linear search with ==, enough for the short lists here. It serves strip pointers, channel keys
// and output ids alike, and mostly keeps a list free of duplicates before a push_back.
template <typename List, typename U> bool listHas(const List& list, const U& item)
{
    return std::find(std::begin(list), std::end(list), item) != std::end(list);
}

// Below 2 rather than equal to 1, so a master numbered 0 would be protected from deletion as well.
bool isFirstMaster(const ChannelStrip& strip)
{
    return strip.getType() == ChannelType::master && strip.getNumber() < 2;
}
} // namespace

// The references are stored as they come, so the mixer, the buttons and the content component have
// to outlive the controller; the destructor still writes to the mixer and both buttons. The hooks
// set here are single slots: assigning them replaces whatever handler was there before.
ChannelsController::ChannelsController(MixerStrips& mixerStrips, StripAnswers stripAnswers,
                                       StripGlide& stripGlide, juce::Button& addButtonToUse,
                                       juce::Button& deleteButtonToUse, juce::Component& content)
    : mixer(mixerStrips), answers(stripAnswers), glide(stripGlide), addButton(addButtonToUse),
      deleteButton(deleteButtonToUse), windowContent(content)
{
    // A strip dragged by its name moves through this controller's drag.
    mixer.onStripDragStart = [this](ChannelStrip& s, int) { beginStripDrag(&s); };
    mixer.onStripDragMove = [this](ChannelStrip& s, juce::Point<int> p) { dragStripOver(&s, p); };
    mixer.onStripDrop = [this](ChannelStrip& s, juce::Point<int> p) { dropStrips(&s, p); };
    // A new order from anywhere (an undo step, a remote, another view of the model) is laid out here;
    // one the window made itself and laid out already changes nothing.
    mixer.onModelOrderChanged = [this]
    {
        // Laying out depends on followModelOrder reporting a change, which keeps an order that the
        // strips already follow from causing a second layout.
        if (mixer.followModelOrder())
            mixer.layOut();
    };
    addButton.onClick = [this] { answers.newChannels.showNewTrackWizard(); };
    deleteButton.onClick = [this] { deleteSelectedChannel(); };
    mixer.useEffectWindowsHost(&answers.effectWindows);
}

ChannelsController::~ChannelsController()
{
    // These callbacks capture this, so they are emptied before the controller goes; a later drag,
    // click or model change would otherwise call into a destroyed object.
    mixer.onStripDragStart = nullptr;
    mixer.onStripDragMove = nullptr;
    mixer.onModelOrderChanged = nullptr;
    mixer.onStripDrop = nullptr;
    addButton.onClick = nullptr;
    deleteButton.onClick = nullptr;
    // The host is withdrawn only while it is still the one lent by this controller, so a host set
    // by someone else in the meantime stays in place.
    if (mixer.effectWindowsHost() == &answers.effectWindows)
        mixer.useEffectWindowsHost(nullptr);
}

// Adding -------------------------------------------------------------------------------------------------

int ChannelsController::nextChannelNumber(ChannelType type) const
{
    return mixer.model().nextChannelNumber((int) type);
}

// Ids are compared exactly, first for pairs and then for mono outputs. With 8 outputs there are 4
// pairs: if other masters use pairs 1 and 2, firstUsed is 1, pair 2 is tried and found taken, and
// pair 3 is returned. With no hardware outputs the loops do not run and the default comes back.
int ChannelsController::freeMasterOutput(const std::vector<int>& otherMasterOutputs, int hardwareOutputs,
                                         int defaultMasterOut)
{
    auto used = [&](int id) { return listHas(otherMasterOutputs, id); };
    // Whole pairs, so 5 outputs give 2 pairs; jmax keeps a negative count from becoming a negative
    // number of pairs.
    const int pairs = juce::jmax(0, hardwareOutputs / 2);
    int firstUsed = 0;
    // Stops at the lowest pair in use and leaves 0 when none is, which makes the search below
    // begin at pair 1.
    for (int p = 1; p <= pairs && firstUsed == 0; ++p)
        if (used(IoRouting::outputPairId(p)))
            firstUsed = p;
    for (int k = 1; k <= pairs; ++k)
    {
        // Starts one past firstUsed and wraps within 1..pairs. With 4 pairs and firstUsed 4, k = 1
        // gives (4 + 1 - 1) % 4 + 1 = 1. The modulo cannot divide by zero, because the loop body
        // needs at least one pair.
        const int pair = (firstUsed + k - 1) % pairs + 1;
        if (!used(IoRouting::outputPairId(pair)))
            return IoRouting::outputPairId(pair);
    }
    for (int m = 1; m <= hardwareOutputs; ++m)
        if (!used(IoRouting::outputMonoId(m)))
            return IoRouting::outputMonoId(m);
    return defaultMasterOut;
}

std::optional<ChannelMaking::ChannelKey> ChannelsController::addChannel(ChannelType type)
{
    const auto key = placeNewChannel(type);
    // The layout comes before the scroll, because the scroll goes to the strip's position and a
    // new strip has none until it is laid out. It also runs when no channel was made.
    mixer.layOut();
    // The scroll is the screen's: it needs the strip.
    if (auto* strip = key.has_value() ? mixer.findStrip(key->first, key->second) : nullptr)
        mixer.scrollToLeftEdge(*strip);
    return key;
}

// Unlike placeNewChannel, this leaves the selection alone, gives a master no output of its own and
// does no layout, so the caller has to call layOutChannels once its channels are in.
std::optional<ChannelMaking::ChannelKey> ChannelsController::insertChannel(size_t index, ChannelType type,
                                                                           int number)
{
    // The model numbers nothing here: it places and keeps the channel, and the screen makes its strip.
    const auto key = mixer.model().insertChannel(
        (int) type, number, (int) std::min(index, (size_t) std::numeric_limits<int>::max()));
    auto* strip = key.has_value() ? mixer.findStrip(key->first, key->second) : nullptr;
    if (strip == nullptr)
        return std::nullopt;
    // The strip list is brought into the model's order before the strip is adopted, since the
    // model may have placed the channel anywhere in its list.
    mixer.followModelOrder();
    adoptStrip(*strip);
    return key;
}

std::optional<ChannelMaking::ChannelKey> ChannelsController::showChannel(ChannelKey key)
{
    auto* strip = mixer.showHeldChannel(key);
    if (strip == nullptr)
        return std::nullopt;
    adoptStrip(*strip);
    return key;
}

void ChannelsController::layOutChannels()
{
    mixer.layOut();
}

void ChannelsController::adoptStrip(ChannelStrip& strip)
{
    // Adding the strip to the area makes it a child component but hands over no ownership; the
    // strip stays in the mixer's own list.
    mixer.stripArea().addAndMakeVisible(strip);
    wireStrip(strip);
}

// Assigns every callback anew, so wiring a strip twice replaces its handlers instead of doubling
// them. The callbacks refer to this controller, to the objects in StripAnswers and partly to the
// strip itself, which owns them.
void ChannelsController::wireStrip(ChannelStrip& strip)
{
    auto& organisation = answers.organisation;
    auto& newChannels = answers.newChannels;
    // A reference to the member, not to a local, so the lambda that captures it below stays valid
    // after this method returns.
    auto& outputs = instrumentOuts;
    strip.onAddChannel = [&newChannels] { newChannels.showNewTrackWizard(); };
    strip.onDeleteChannel = [this] { deleteSelectedChannel(); };
    strip.onDuplicateChannel = [this] { duplicateSelectedChannels(); };
    strip.onSumSelected = [&organisation] { organisation.sumSelectedChannels(); };
    strip.onRemoveStack = [&organisation, &strip] { organisation.removeStack(&strip); };
    strip.onMakeFolder = [&organisation] { organisation.makeVcaFromSelection(true); };
    strip.onMakeVca = [&organisation] { organisation.makeVcaFromSelection(false); };
    strip.onRemoveVca = [&organisation, &strip] { organisation.removeVca(&strip); };
    strip.onLeaveFolderOrVca = [&organisation, &strip] { organisation.leaveFolderOrVca(&strip); };
    strip.sendToBusHook = [&organisation](int bus) { organisation.makeAuxForBus(bus); };
    strip.outputToGroupHook = [&organisation](int group) { organisation.makeGroupChannel(group); };
    strip.onDragStart = [this](ChannelStrip* s) { beginStripDrag(s); };
    strip.onShowInstrumentOutputs = [&outputs](ChannelStrip* s)
    {
        if (s != nullptr)
            outputs.showMenu(*s);
    };
    strip.onDragMove = [this](ChannelStrip* s, juce::Point<int> p) { dragStripOver(s, p); };
    strip.onDragEnd = [this](ChannelStrip* s, juce::Point<int> p) { dropStrips(s, p); };
}

// Works out the place from the selection before changing it. With Audio 1, Audio 2 and Master 1 in
// the list, a selected Audio 1 gives place 1, right after it; a selected Master 1 gives 2, before
// it; no selection gives 3 - 1 = 2, before the closing master. A new master skips all this and
// goes to the end, place 3.
std::optional<ChannelMaking::ChannelKey> ChannelsController::placeNewChannel(ChannelType type)
{
    auto& model = mixer.model();
    const auto keys = model.channelKeys();
    int place = (int) keys.size();
    if (type != ChannelType::master)
    {
        // The loop runs on without a break, so the last selected strip in list order wins, not the
        // one selected last. Strips that are fading out after a delete do not count as an anchor.
        const ChannelStrip* last = nullptr;
        for (auto& s : mixer.ownedStrips())
            if (s->isSelected() && !mixer.isLeaving(s.get()))
                last = s.get();
        if (last != nullptr)
            place = model.channelIndex({(int) last->getType(), last->getNumber()}) +
                    (last->getType() != ChannelType::master ? 1 : 0);
        else if (!keys.empty() && keys.back().first == (int) ChannelType::master)
            place = (int) keys.size() - 1;
    }
    // The model numbers, places and keeps the channel; the screen makes its strip as it does so.
    const auto key = model.addChannel((int) type, place);
    // The strip is expected to exist as soon as addChannel of the model returns; without one the
    // result is empty and the selection stays as it was.
    auto* strip = key.has_value() ? mixer.findStrip(key->first, key->second) : nullptr;
    if (strip == nullptr)
        return std::nullopt;
    mixer.followModelOrder();
    adoptStrip(*strip);
    if (type == ChannelType::master)
    {
        giveMasterItsOutput(*strip);
        strip->repaint();
    }

    // The new channel becomes the sole selection, so several calls in a row line up: the next
    // channel is placed after the one just made.
    model.deselectAll();
    strip->setSelected(true);
    return key;
}

// The first master keeps the model's default output and gets no name here. From number 2 on, the
// outputs of the other masters are collected and a free one is looked for. The strip itself is
// left out of that list, as its initial output would otherwise count as taken.
void ChannelsController::giveMasterItsOutput(ChannelStrip& master)
{
    const int masterType = (int) ChannelType::master, number = master.getNumber();
    auto& model = mixer.model();
    int output = model.defaultMasterOut();
    if (number >= 2)
    {
        std::vector<int> others;
        for (auto& s : mixer.ownedStrips())
            if (s.get() != &master && s->getType() == ChannelType::master)
                others.push_back(s->outputId());
        output = freeMasterOutput(others, answers.hardware.hardwareOutputCount(), model.defaultMasterOut());
        model.setChannelName(masterType, number, Lang::tr("Master ") + juce::String(number));
    }
    // The lambda copies output, so the edit does not depend on this method's local variable.
    ChannelSettingsEdit::change(model, masterType, number,
                                [output](ChannelSettings& s) { s.outputId = output; });
}

// The channels made on demand and the empty area's menu ----------------------------------------------------

std::optional<ChannelMaking::ChannelKey> ChannelsController::ensureSourceChannel(bool pads, bool& made)
{
    // Set at once, so the caller reads a defined value on the early returns too.
    made = false;
    // The model finds and marks the channel, so that a mixer without a window finds the same one.
    auto& model = mixer.model();
    if (const auto found = model.sourceChannel(pads))
        return found;
    const auto key = addChannel(ChannelType::audio);
    if (!key.has_value())
        return std::nullopt;
    // Marking comes after the channel exists and lets sourceChannel find it next time, so a second
    // call returns the same channel instead of making another. The name is set in the same step,
    // hence the repaint of the strip.
    model.markSourceChannel(*key, pads, Lang::tr(pads ? "Sample Pad" : "Media"));
    if (auto* strip = mixer.findStrip(key->first, key->second))
        strip->repaint();
    made = true;
    return key;
}

// Jumps straight to the strip, in contrast to selectStripAndReveal, which glides there.
void ChannelsController::revealStrip(ChannelStrip& strip)
{
    mixer.model().deselectAll();
    strip.setSelected(true);
    mixer.scrollToLeftEdge(strip);
}

void ChannelsController::selectStripAndReveal(ChannelStrip& strip)
{
    mixer.model().deselectAll();
    mixer.setSelected(strip, true);
    glide.glideToStrip(strip);
}

void ChannelsController::selectChannelAndReveal(ChannelKey channel)
{
    if (auto* strip = mixer.findStrip(channel.first, channel.second))
        selectStripAndReveal(*strip);
}

bool ChannelsController::ensurePadChannel(bool reveal)
{
    // While a state is being put on the mixer its channels may still be on their way; making one
    // now could add a second beside the one the state brings.
    if (answers.states.applyingState())
        return false;
    bool made = false;
    const auto key = ensureSourceChannel(true, made);
    // The scroll is the screen's: it needs the strip.
    if (auto* strip = key.has_value() ? mixer.findStrip(key->first, key->second) : nullptr; strip && reveal)
        revealStrip(*strip);
    return key.has_value();
}

bool ChannelsController::ensureMediaChannel(bool reveal)
{
    if (answers.states.applyingState())
        return false;
    bool made = false;
    const auto key = ensureSourceChannel(false, made);
    if (!key.has_value())
        return false;
    // Announced just when the channel was made in this call, so calling again for an existing
    // Media channel stays silent to the screen reader.
    if (made && A11y::screenReaderActive())
        A11y::announce(windowContent, Lang::tr("Media channel added"), false);
    if (auto* strip = mixer.findStrip(key->first, key->second); strip && reveal)
        revealStrip(*strip);
    return true;
}

juce::PopupMenu ChannelsController::emptyAreaMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("Channel"));
    // The paste item is shown in any case but is enabled only while the clipboard holds a channel.
    menu.addItem(pasteChannelItem, Lang::tr("Paste Channel"), mixer.model().channelClipboard().filled);
    menu.addItem(addChannelItem, Lang::tr("Add Channel"));
    return menu;
}

void ChannelsController::showEmptyAreaMenu()
{
    const auto at = A11y::popupPoint().toInt();
    emptyAreaMenu().showMenuAsync(juce::PopupMenu::Options()
                                      .withTargetScreenArea({at.x, at.y, 1, 1})
                                      .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()),
                                  [weak = Weak(this)](int result)
                                  {
                                      if (auto* channels = weak.get())
                                          channels->handleEmptyAreaMenuResult(result);
                                  });
}

// A dismissed menu answers 0, which matches neither item and ends at the check below. The
// clipboard is checked again here because it may have changed while the menu stood open.
void ChannelsController::handleEmptyAreaMenuResult(int result)
{
    if (result == addChannelItem)
    {
        answers.newChannels.showNewTrackWizard();
        return;
    }
    if (result != pasteChannelItem || !mixer.model().channelClipboard().filled)
        return;
    // Clearing the selection first keeps the new channel from being placed after a selected strip;
    // it goes before a closing master or to the end.
    mixer.model().deselectAll();
    // Keeps a stored type within 0..4 before the cast to ChannelType, so a stored 7 is taken as 4.
    const int type = juce::jlimit(0, 4, mixer.model().channelClipboard().type);
    if (const auto key = addChannel((ChannelType) type))
        if (auto* strip = mixer.findStrip(key->first, key->second))
            strip->pasteFromClipboard();
}

// Deleting -------------------------------------------------------------------------------------------------

std::vector<ChannelStrip*> ChannelsController::channelsToDelete() const
{
    std::vector<ChannelStrip*> list;
    for (auto* s : mixer.selectedStrips())
        if (!listHas(list, s))
            list.push_back(s);
    // A copy is walked because the loop below appends to list, and growing a vector invalidates
    // its iterators. It also limits the search to the strips that were selected.
    const auto selected = list;
    for (auto* chosen : selected)
    {
        if (chosen->getType() != ChannelType::instrument)
            continue;
        for (auto& s : mixer.ownedStrips())
            if (instrumentOfAux(*s) == chosen->getNumber() && !listHas(list, s.get()))
                list.push_back(s.get());
    }
    return list;
}

// The counterpart of channelsToDelete for channels without a strip. It reads types and inputs from
// the model, since there is no strip to ask, and leaves out keys that have one, so a channel does
// not turn up in both lists.
std::vector<MixerModel::ChannelKey> ChannelsController::heldChannelsToDelete() const
{
    auto& model = mixer.model();
    const auto stripless = [this](MixerModel::ChannelKey key)
    { return mixer.findStrip(key.first, key.second) == nullptr; };
    std::vector<MixerModel::ChannelKey> list;
    for (const auto& key : model.selectedChannels())
        if (stripless(key) && !listHas(list, key))
            list.push_back(key);
    // The Aux channels of a selected instrument go with it, held as they are.
    std::vector<int> instruments;
    // Collects instruments with and without a strip: a stripless Aux goes along even when its
    // instrument is shown on the screen.
    for (const auto& [type, number] : model.selectedChannels())
        if (type == (int) ChannelType::instrument)
            instruments.push_back(number);
    for (const auto& key : model.channelKeys())
        if (key.first == (int) ChannelType::aux && stripless(key) && !listHas(list, key))
            if (const auto settings = model.channelSettings(key.first, key.second);
                settings.has_value() &&
                listHas(instruments, IoRouting::instrumentOfOutput(settings->inputId)))
                list.push_back(key);
    return list;
}

// Gathers both lists, refuses the whole request if the first master is among them, and otherwise
// asks once for everything. Two strips and one held channel give a count of 3 and "Delete 3
// channels?"; a single channel is asked about by name.
void ChannelsController::deleteSelectedChannel()
{
    const auto list = channelsToDelete();
    const auto held = heldChannelsToDelete();
    if (list.empty() && held.empty())
        return;
    const bool firstMasterHeld = std::any_of(
        held.begin(), held.end(),
        [](MixerModel::ChannelKey key) { return key.first == (int) ChannelType::master && key.second < 2; });
    if (firstMasterHeld ||
        std::any_of(list.begin(), list.end(), [](const ChannelStrip* s) { return isFirstMaster(*s); }))
    {
        DialogUtil::showAsync(juce::MessageBoxOptions()
                                  .withIconType(juce::MessageBoxIconType::WarningIcon)
                                  .withTitle(Lang::tr("Cannot Delete"))
                                  .withMessage(Lang::tr("The first Master channel cannot be deleted."))
                                  .withButton(Lang::tr("OK"))
                                  .withAssociatedComponent(&windowContent),
                              nullptr);
        return;
    }
    const auto count = list.size() + held.size();
    // At least one list has an entry here, so front() is valid on whichever is used. The name is
    // shown only when count is 1, but it is worked out either way.
    const auto onlyName =
        !list.empty() ? list.front()->getName()
                      : mixer.model().channelName(held.front().first, held.front().second).value_or("");
    const auto question = count == 1
                              ? Lang::tr("Delete channel \"") + onlyName + "\"?"
                              : Lang::tr("Delete ") + juce::String((int) count) + Lang::tr(" channels?");
    // The question may stay open while scenes, undo or the web remote change the mixer: the answer
    // acts only on the channels that are still there.
    std::vector<StripRef> asked(list.begin(), list.end());
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::QuestionIcon)
                              .withTitle(Lang::tr("Delete Channel"))
                              .withMessage(question)
                              .withButton(Lang::tr("Delete"))
                              .withButton(Lang::tr("Cancel"))
                              .withAssociatedComponent(&windowContent),
                          [weak = Weak(this), asked, held](int answer)
                          {
                              // Any answer other than 1 leaves the mixer as it is.
                              if (auto* channels = weak.get(); channels != nullptr && answer == 1)
                                  channels->deleteChannels(asked, held);
                          });
}

// Filters again what was true when the question was asked, then removes everything in a single
// model call. The first master is checked here too, since this method can be called without going
// through deleteSelectedChannel.
void ChannelsController::deleteChannels(const std::vector<StripRef>& channels,
                                        const std::vector<MixerModel::ChannelKey>& heldChannels)
{
    auto& strips = mixer.ownedStrips();
    std::vector<ChannelStrip*> list;
    for (auto& ref : channels)
    {
        auto* s = ref.getComponent();
        // A strip that a scene faded out meanwhile is already going; the first master never goes.
        const bool onMixer = s != nullptr && indexOfStrip(s) < (int) strips.size() && !mixer.isLeaving(s);
        if (onMixer && !isFirstMaster(*s) && !listHas(list, s))
            list.push_back(s);
    }
    // A channel held without a strip goes by its key while no strip came for it; the model skips the
    // first master, channels it no longer has and a key named twice.
    std::vector<MixerModel::ChannelKey> held;
    for (const auto& key : heldChannels)
        if (mixer.findStrip(key.first, key.second) == nullptr)
            held.push_back(key);
    if (list.empty() && held.empty())
        return;

    // The model opens what they head, mends the routing to a group that goes and removes them; the
    // screen fades their strips out as they go.
    std::vector<MixerModel::ChannelKey> going = held;
    for (auto* s : list)
        going.emplace_back((int) s->getType(), s->getNumber());
    // The model returns what it really removed; when that is empty, nothing on the screen has
    // changed and no layout is needed.
    if (!mixer.model().removeChannels(going).empty())
        mixer.layOut();
}

// Key commands -------------------------------------------------------------------------------------------

bool ChannelsController::runStripCommand(const juce::String& commandId)
{
    // The model's channels, those held without a strip too; the strips are only shown the result.
    auto& model = mixer.model();
    std::vector<MixerModel::ChannelKey> targets;
    if (commandId.startsWith("channel."))
        targets = model.selectedChannels();
    else if (commandId.startsWith("master."))
    {
        for (const auto& key : model.channelKeys())
            if (key.first == (int) ChannelType::master)
                if (auto* strip = mixer.findStrip(key.first, key.second);
                    strip == nullptr || !mixer.isLeaving(strip))
                    targets.push_back(key);
    }
    else
        return false;
    return ChannelStrip::runCommandOnChannels(
        mixer, targets, commandId.fromFirstOccurrenceOf(".", false, false), windowContent);
}

// The list -------------------------------------------------------------------------------------------------

std::vector<ChannelStrip*> ChannelsController::shownStrips() const
{
    std::vector<ChannelStrip*> shown;
    for (auto& s : mixer.ownedStrips())
        if (s->isVisible())
            shown.push_back(s.get());
    return shown;
}

int ChannelsController::indexOfStrip(const ChannelStrip* strip) const
{
    const auto& strips = mixer.ownedStrips();
    return (int) (std::find_if(strips.begin(), strips.end(),
                               [strip](const auto& o) { return o.get() == strip; }) -
                  strips.begin());
}

void ChannelsController::moveStrip(int from, int to)
{
    mixer.moveStrip(mixer.ownedStrips(), from, to);
}
