// The main window's Setup windows: the Reset window with its request, the Recording window with the
// recorder's choices, the media player's direct outputs and the About box.

#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/AppPaths.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "player/ui/RecorderHost.h"
#include "setup/AudioDevicePanel.h"
#include "setup/PlayerOutputItems.h"
#include "setup/SetupWindows.h"
#include "strip/ChannelStrip.h"

namespace
{
// Makes the set of windows at the first request. The pointer comes by reference, so the new set
// lands in the caller's member; the result is valid until that member is reset, as
// dropSetupHooks() does.
SetupWindows& windowsOf(std::shared_ptr<SetupWindows>& windows)
{
    if (windows == nullptr)
        windows = std::make_shared<SetupWindows>();
    return *windows;
}
} // namespace

void MainComponent::installSetupHooks()
{
    loadDeviceOuts();
    aboutButton.onClick = [this] { showAbout(); };
}

void MainComponent::dropSetupHooks()
{
    // A call-out box may outlive the window and its device manager.
    if (auto* panel = dynamic_cast<AudioDevicePanel*>(audioDeviceSelector.getComponent()))
    {
        // Detached before the box is dismissed, because dismiss() only posts the closing and the
        // panel lives on until that message is handled. If no panel is open, the cast above gives
        // null and the block is skipped.
        panel->detach();
        if (auto* box = panel->findParentComponentOfClass<juce::CallOutBox>())
            box->dismiss();
    }
    setupWindows.reset();
}

// Reset -------------------------------------------------------------------------------------------------

void MainComponent::showResetWindow()
{
    auto& windows = windowsOf(setupWindows);
    if (windows.reset == nullptr)
    {
        windows.reset = std::make_unique<ResetWindow>(
            [weak = juce::Component::SafePointer<MainComponent>(this)](int bits)
            {
                // The steps run in a fixed order: save the audio device state, settle unsaved
                // work, write the request, quit. The request is written inside the callback given
                // to confirmUnsaved(), so until that callback runs nothing is marked for reset.
                auto* main = weak.getComponent();
                if (main == nullptr)
                    return;
                main->saveAudioDeviceState();
                main->confirmUnsaved(
                    [weak, bits]
                    {
                        // Checked a second time, because the main window may have gone between the
                        // question about unsaved work and its answer.
                        auto* m = weak.getComponent();
                        if (m == nullptr)
                            return;
                        const auto file =
                            m->resetRequestFileHook ? m->resetRequestFileHook() : resetRequestFile();
                        if (!writeResetRequest(bits, file))
                        {
                            // Quitting now would promise a reset that the next start cannot find.
                            DialogUtil::showAsync(
                                juce::MessageBoxOptions()
                                    .withIconType(juce::MessageBoxIconType::WarningIcon)
                                    .withTitle(Lang::tr("Reset Failed"))
                                    .withMessage(Lang::tr("The reset request could not be "
                                                          "written, so nothing will be reset: ") +
                                                 file.getFullPathName())
                                    .withButton(Lang::tr("OK"))
                                    .withAssociatedComponent(m),
                                {});
                            return;
                        }
                        if (m->quitHook)
                            m->quitHook();
                        else
                            juce::JUCEApplication::quit();
                    });
            });
        windows.reset->centreAroundComponent(this, windows.reset->getWidth(), windows.reset->getHeight());
    }
    // The order matters: a component can take the keyboard focus only once it is showing, so the
    // window is made visible and brought forward first.
    windows.reset->setVisible(true);
    windows.reset->toFront(true);
    windows.reset->content().grabKeyboardFocus();
}

juce::Component* MainComponent::getResetWindow() const noexcept
{
    // Null until the window is first asked for. A pointer that is not null says that the window
    // exists, not that it is visible.
    return setupWindows != nullptr ? setupWindows->reset.get() : nullptr;
}

// Media player outputs ------------------------------------------------------------------------------------

void MainComponent::togglePlayerOutput(int item)
{
    auto list = engine.playerOutIds();
    // Zeros are empty places and go first, so that they do not count towards the limit below: {5,
    // 0, 7} becomes {5, 7}.
    list.erase(std::remove(list.begin(), list.end(), 0), list.end());
    if (item == PlayerOutputItems::clearItem)
        list.clear();
    else if (const int destination = PlayerOutputItems::destinationOf(item); destination != 0)
    {
        // A destination already in the list is taken out, a new one is added at the end. When
        // numPlayerOuts destinations are chosen, a further one leaves the list as it is. An item
        // that maps to destination 0 returns before anything is set or saved.
        if (auto at = std::find(list.begin(), list.end(), destination); at != list.end())
            list.erase(at);
        else if ((int) list.size() < EngineSources::numPlayerOuts)
            list.push_back(destination);
    }
    else
        return;
    engine.setPlayerOutIds(list);
    // The ids are saved as comma-separated text in list order, such as "5,7". An empty list saves
    // an empty text.
    juce::StringArray text;
    for (const int id : list)
        text.add(juce::String(id));
    saveSetting("playerOutIds", text.joinIntoString(","));
}

juce::String MainComponent::playerOutputSummary()
{
    // Zeros are dropped here too, so {5, 0, 0} shows the name of destination 5 and {5, 0, 7} shows
    // "2 outputs".
    auto list = engine.playerOutIds();
    list.erase(std::remove(list.begin(), list.end(), 0), list.end());
    if (list.empty())
        return Lang::tr("Channel only");
    if (list.size() == 1)
        return IoNames::destinationName(list.front());
    return juce::String((int) list.size()) + Lang::tr(" outputs");
}

void MainComponent::addPlayerOutputItems(juce::PopupMenu& menu)
{
    using namespace PlayerOutputItems;
    // One copy of the list serves all the ticks of this menu. Its zeros may stay, since feeds()
    // looks for a particular destination and none, below, counts ids of zero or less as empty. For
    // an empty list all_of gives true, so the channel-only row is ticked then as well.
    const auto current = engine.playerOutIds();
    auto feeds = [&](int id) { return std::find(current.begin(), current.end(), id) != current.end(); };
    auto item = [&](juce::PopupMenu& into, int destination)
    { into.addItem(itemFor(destination), IoNames::destinationName(destination), true, feeds(destination)); };
    const bool none = std::all_of(current.begin(), current.end(), [](int id) { return id <= 0; });

    menu.addSectionHeader(Lang::tr("Tick one or more"));
    menu.addItem(clearItem, Lang::tr("Only through a channel (INPUT Media)"), true, none);
    item(menu, IoRouting::masterOneId);
    // This becomes the highest group number, not the number of groups: with groups 1 and 5 in the
    // mixer, the menu lists 1 to 5. Without a group strip it stays 0 and no group is listed.
    int groups = 0;
    for (const auto& strip : strips)
        if (strip != nullptr && strip->getType() == ChannelType::group)
            groups = juce::jmax(groups, strip->getNumber());
    for (int i = 1; i <= juce::jmin(groups, numGroups); ++i)
        item(menu, IoRouting::groupId(i));
    menu.addSeparator();
    for (int i = 1; i <= shortBuses; ++i)
        item(menu, IoRouting::busDestinationId(i));
    juce::PopupMenu moreBuses;
    // The remaining buses go into submenus of up to 32, to keep each one short. If shortBuses were
    // 8, the first would hold 9 to 40 and the next would start at 41; jmin ends the last one at
    // numBuses.
    for (int first = shortBuses + 1; first <= numBuses; first += 32)
    {
        juce::PopupMenu part;
        const int last = juce::jmin(numBuses, first + 31);
        for (int i = first; i <= last; ++i)
            item(part, IoRouting::busDestinationId(i));
        moreBuses.addSubMenu(IoNames::busName(first) + " - " + IoNames::busName(last), part);
    }
    menu.addSubMenu(Lang::tr("More buses"), moreBuses);
    menu.addSeparator();

    // Counts up to the highest active channel, gaps included: with channels 0 and 5 active, the
    // highest bit is 5 and the count 6. With no active channel getHighestBit() gives -1, so the
    // count is 0, as it is without a device, and no hardware outputs are listed.
    int outputs = 0;
    if (auto* device = deviceManager.getCurrentAudioDevice())
        outputs = juce::jmin(numOutputs, device->getActiveOutputChannels().getHighestBit() + 1);
    // The division drops an odd last channel: 5 outputs make 2 pairs, and the fifth can be chosen
    // as a mono output.
    for (int j = 1; j <= juce::jmin(outputs / 2, shortPairs); ++j)
        item(menu, IoRouting::outputPairId(j));
    for (int j = 1; j <= juce::jmin(outputs, shortOutputs); ++j)
        item(menu, IoRouting::outputMonoId(j));
    // The submenu appears when either the pairs or the mono outputs overflow their short list. If
    // just one does, the other's loop starts past its end and adds nothing.
    if (outputs / 2 > shortPairs || outputs > shortOutputs)
    {
        juce::PopupMenu more;
        for (int j = shortPairs + 1; j <= outputs / 2; ++j)
            item(more, IoRouting::outputPairId(j));
        for (int j = shortOutputs + 1; j <= outputs; ++j)
            item(more, IoRouting::outputMonoId(j));
        menu.addSubMenu(Lang::tr("More outputs"), more);
    }
}

void MainComponent::fillPlayerOutputHooks(RecorderUi::Host& host)
{
    host.outputSummary = [this] { return playerOutputSummary(); };
    // The menu is built afresh at each opening, so its ticks follow the current routing. Both
    // hooks hold this directly, so the host must not call them once the main component has gone;
    // only the menu's later answer is guarded by a safe pointer.
    host.showOutputMenu = [this](juce::Component* target)
    {
        juce::PopupMenu menu;
        addPlayerOutputItems(menu);
        menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(target).withStandardItemHeight(
                               TessaroLookAndFeel::bigMenuItemHeight()),
                           [weak = juce::Component::SafePointer<MainComponent>(this)](int result)
                           {
                               if (auto* main = weak.getComponent(); main != nullptr && result > 0)
                                   main->togglePlayerOutput(result);
                           });
    };
}

// Recording ---------------------------------------------------------------------------------------------

void MainComponent::setRecorderMaxMinutes(int minutes)
{
    // Anything below 1 is stored as 0, which means no limit: -5 becomes 0, while 1 stays 1.
    minutes = minutes < 1 ? 0 : minutes;
    saveSetting("recorderMaxMinutes", minutes);
    if (A11y::screenReaderActive())
        A11y::announce(minutes == 0 ? Lang::tr("Maximum record time: no limit")
                                    : Lang::tr("Maximum record time: ") +
                                          RecordingSetupWindow::Content::maxTimeText(minutes),
                       false);
}

bool MainComponent::retroFormatIsAif()
{
    auto* s = settingsFile();
    // WAV is the answer without a settings file, without a saved value and for any text other than
    // exactly "aif", so setRetroFormatAif() has to write that same spelling.
    return s != nullptr && s->getValue("retroFormat", "wav") == "aif";
}

void MainComponent::setRetroFormatAif(bool aif)
{
    saveSetting("retroFormat", aif ? "aif" : "wav");
}

void MainComponent::showRecordingSetup()
{
    // An existing window keeps the hooks it was made with and is only refreshed, so that it shows
    // choices changed elsewhere since it was last open. The hooks therefore read the engine or the
    // settings at each call instead of holding copied values.
    auto& windows = windowsOf(setupWindows);
    if (windows.recording != nullptr)
        windows.recording->content().refresh();
    else
    {
        RecordingSetupHost host;
        host.sources = [this]
        {
            // Master stands first with id 0, ahead of whatever recordSourceOptions() offers at
            // that moment.
            std::vector<std::pair<juce::String, int>> list{{"Master", 0}};
            for (const auto& option : recordSourceOptions())
                list.emplace_back(option.name, option.id);
            return list;
        };
        // The same sources, and the same setter, as the Record key's menu.
        host.currentSource = [this] { return engine.retroRecorder().source.load(); };
        host.setSource = [this](int sourceId) { setRetroSource(sourceId); };
        host.isAiff = [this] { return retroFormatIsAif(); };
        host.setAiff = [this](bool aif) { setRetroFormatAif(aif); };
        host.isFloat32 = [this]
        {
            auto* s = settingsFile();
            // Float is the default both without a settings file and without a saved value. The
            // setter below changes the sample pads at once and saves the choice as well.
            return s == nullptr || s->getBoolValue("rec32Float", true);
        };
        host.setFloat32 = [this](bool asFloat)
        {
            engine.samplePads().setRecord32Float(asFloat);
            saveSetting("rec32Float", asFloat);
        };
        host.maxMinutesChoices = recorderMaxMinutesChoices;
        host.maxMinutes = [this]
        {
            auto* s = settingsFile();
            // A negative saved value is read as 0, no limit, which matches what
            // setRecorderMaxMinutes() stores.
            return s != nullptr ? juce::jmax(0, s->getIntValue("recorderMaxMinutes", 0)) : 0;
        };
        host.setMaxMinutes = [this](int minutes) { setRecorderMaxMinutes(minutes); };
        host.folder = [this] { return retroFolder(); };
        host.chooseFolder = [this] { chooseRetroFolder(); };
        host.retroOn = [this] { return engine.retroRecorder().enabled.load(); };
        host.setRetroOn = [this](bool on) { setRetroRecord(on); };
        host.outputsMenu = [this]
        {
            juce::PopupMenu menu;
            addPlayerOutputItems(menu);
            return menu;
        };
        // The same builder and the same toggle serve the player's own output menu, so item ids
        // mean the same in both places.
        host.outputChosen = [this](int item) { togglePlayerOutput(item); };
        host.multitrack = [this]
        {
            auto* s = settingsFile();
            return s == nullptr || s->getBoolValue("recMultitrack", true);
        };
        host.setMultitrack = [this](bool on) { saveSetting("recMultitrack", on); };
        // The hooks above capture this directly, so the window must not use them after the main
        // component has gone; dropSetupHooks() releases the set of windows that holds it.
        windows.recording = std::make_unique<RecordingSetupWindow>(std::move(host));
        windows.recording->centreAroundComponent(this, windows.recording->getWidth(),
                                                 windows.recording->getHeight());
    }
    windows.recording->setVisible(true);
    windows.recording->toFront(true);
}

juce::Component* MainComponent::getRecordingSetupWindow() const noexcept
{
    return setupWindows != nullptr ? setupWindows->recording.get() : nullptr;
}

// About ------------------------------------------------------------------------------------------------

void MainComponent::showAbout()
{
    auto& windows = windowsOf(setupWindows);
    // While an About box is held, a second request does nothing. The pointer has to be emptied at
    // the close, or the box could not be opened again.
    if (windows.about != nullptr)
        return;
    juce::Component::SafePointer<MainComponent> weak(this);
    windows.about = std::make_unique<VellSplash>(
        [weak]
        {
            // Posted: the close comes from inside the box.
            juce::MessageManager::callAsync(
                [weak]
                {
                    // The box is moved out of the member before it is destroyed, so getAboutBox()
                    // already gives null while the destructor runs. Both the main component and
                    // its set of windows are checked, since either may have gone before the posted
                    // call arrives.
                    if (auto* main = weak.getComponent(); main != nullptr && main->setupWindows != nullptr)
                        if (auto box = std::move(main->setupWindows->about))
                            box.reset();
                });
        },
        true, nullptr, getTopLevelComponent(), true, false);
}

juce::Component* MainComponent::getAboutBox() const noexcept
{
    return setupWindows != nullptr ? setupWindows->about.get() : nullptr;
}
