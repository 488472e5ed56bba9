// The Setup windows: the Reset window with its request, the Recording window with the recorder's choices,
// the glitch log's window, the media player's direct outputs, the About box and the audio device chooser.

#include "setup/SetupController.h"

#include "app/A11y.h"
#include "app/AppPaths.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/MenuBesideButton.h"
#include "app/SettingsFile.h"
#include "engine/IoNames.h"
#include "engine/ChannelType.h"
#include "engine/IoRouting.h"
#include "mixer/MixerModel.h"
#include "projects/ProgramEnd.h"
#include "app/ProgramQuit.h"
#include "player/ui/RecorderHost.h"
#include "app/TessaroLookAndFeel.h"
#include "docks/RetroSetupParts.h"
#include "engine/AudioEngine.h"
#include "setup/AudioDevicePanel.h"
#include "setup/AudioDiagnostics.h"
#include "setup/PlayerOutputItems.h"
#include "setup/SetupWindows.h"

// Makes the empty holder on the first call; each window in it stays null until its own show method
// makes it. Code that only asks about a window tests setupWindows itself instead of calling this,
// so that asking creates nothing.
SetupWindows& SetupController::windows()
{
    if (setupWindows == nullptr)
        setupWindows = std::make_unique<SetupWindows>();
    return *setupWindows;
}

// Takes down the device chooser and then the four held windows. Calling it with nothing open does
// nothing, and a later show method starts again with a new holder.
void SetupController::closeWindows()
{
    // A dynamic_cast of null gives null, so the block is skipped when no chooser is open.
    if (auto* panel = dynamic_cast<AudioDevicePanel*>(deviceSelector.getComponent()))
    {
        // Detach comes first because dismiss only posts the closing: the call-out and the panel
        // inside it still exist when this method returns.
        panel->detach();
        if (auto* box = panel->findParentComponentOfClass<juce::CallOutBox>())
            box->dismiss();
    }
    // Destroys the held windows at once. A close of the About box that is still waiting in the
    // message queue finds the null holder and does nothing.
    setupWindows.reset();
}

// Reset -------------------------------------------------------------------------------------------------

void SetupController::showResetWindow()
{
    auto& shown = windows();
    auto& frameComponent = windowContent;
    if (shown.reset == nullptr)
    {
        // The window hands back the chosen bits, which pass through prepareToEnd, then into the
        // request file, and only then to the quit. Both steps look the controller up through the
        // weak reference, since it may be gone by the time either runs.
        shown.reset = std::make_unique<ResetWindow>(
            [weak = juce::WeakReference<SetupController>(this)](int bits)
            {
                auto* setup = weak.get();
                if (setup == nullptr || setup->programEnd == nullptr)
                    return;
                // The request is written inside the continuation, not before it: if the
                // continuation never runs, no request is left behind for the next start to carry
                // out.
                setup->programEnd->prepareToEnd(
                    [weak, bits]
                    {
                        auto* m = weak.get();
                        if (m == nullptr)
                            return;
                        const auto file = m->desktop->resetRequestTarget();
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
                                    .withAssociatedComponent(&m->windowContent),
                                {});
                            return;
                        }
                        m->programQuit.quitProgram(false);
                    });
            });
        // Centred only when made, so showing the same window again does not move it.
        shown.reset->centreAroundComponent(&frameComponent, shown.reset->getWidth(),
                                           shown.reset->getHeight());
    }
    shown.reset->setVisible(true);
    shown.reset->toFront(true);
    // Focus comes last because a component must be showing before it can take the keyboard.
    shown.reset->content().grabKeyboardFocus();
}

// Null until the window is first made and again after closeWindows. A non-null answer tells that
// the window exists, not that it is visible.
juce::Component* SetupController::resetWindow() const noexcept
{
    return setupWindows != nullptr ? setupWindows->reset.get() : nullptr;
}

// Media player outputs ------------------------------------------------------------------------------------

void SetupController::togglePlayerOutput(int item)
{
    // Works out the new list, then gives it to the engine and the settings together. An item that
    // stands for no destination returns before either is touched.
    auto list = engine.playerOutIds();
    // A 0 marks an unused place. Without this step {0, 5, 0} would count as three outputs against
    // the limit below, instead of one.
    list.erase(std::remove(list.begin(), list.end(), 0), list.end());
    if (item == PlayerOutputItems::clearItem)
        list.clear();
    else if (const int destination = PlayerOutputItems::destinationOf(item); destination != 0)
    {
        // A destination already in the list is taken out, and a new one goes to the end. When the
        // list already holds numPlayerOuts entries, the new one is not added and the others stay
        // as they are.
        if (auto at = std::find(list.begin(), list.end(), destination); at != list.end())
            list.erase(at);
        else if ((int) list.size() < EngineSources::numPlayerOuts)
            list.push_back(destination);
    }
    else
        return;
    engine.setPlayerOutIds(list);
    juce::StringArray text;
    for (const int id : list)
        text.add(juce::String(id));
    // Stored as one comma-separated string: the ids 3 and 7 become "3,7".
    settings.save("playerOutIds", text.joinIntoString(","));
}

juce::String SetupController::playerOutputSummary()
{
    auto list = engine.playerOutIds();
    // Unused places are dropped here as well, so {0, 4} counts as one output and is shown by its
    // name, not as a number of outputs.
    list.erase(std::remove(list.begin(), list.end(), 0), list.end());
    if (list.empty())
        return Lang::tr("Channel only");
    if (list.size() == 1)
        return engine.ioNames().destinationName(list.front());
    return juce::String((int) list.size()) + Lang::tr(" outputs");
}

// Appends the destinations in the order master, groups, buses, device outputs, each ticked when
// the player feeds it now. The item ids come from itemFor, and togglePlayerOutput turns them back
// with destinationOf, so the two mappings must stay each other's inverse. Both the recorder's own
// menu and the Recording window are filled from here.
void SetupController::addPlayerOutputItems(juce::PopupMenu& menu)
{
    using namespace PlayerOutputItems;
    const auto current = engine.playerOutIds();
    auto feeds = [&](int id) { return std::find(current.begin(), current.end(), id) != current.end(); };
    auto item = [&](juce::PopupMenu& into, int destination)
    {
        into.addItem(itemFor(destination), engine.ioNames().destinationName(destination), true,
                     feeds(destination));
    };
    // Ids of 0 or below count as unused, and all_of is true for an empty list, so the channel-only
    // item is ticked in both cases.
    const bool none = std::all_of(current.begin(), current.end(), [](int id) { return id <= 0; });

    menu.addSectionHeader(Lang::tr("Tick one or more"));
    menu.addItem(clearItem, Lang::tr("Only through a channel (INPUT Media)"), true, none);
    item(menu, IoRouting::masterOneId);
    // Finds the highest group number in use, not how many groups there are: with groups 1 and 5 in
    // the mixer, the menu lists 1 to 5.
    int groups = 0;
    for (const auto& [type, number] : mixer.channelKeys())
        if (type == (int) ChannelType::group)
            groups = juce::jmax(groups, number);
    for (int i = 1; i <= juce::jmin(groups, numGroups); ++i)
        item(menu, IoRouting::groupId(i));
    menu.addSeparator();
    for (int i = 1; i <= shortBuses; ++i)
        item(menu, IoRouting::busDestinationId(i));
    juce::PopupMenu moreBuses;
    // The buses past the short list go into submenus of up to 32. If shortBuses were 8 and
    // numBuses 64, they would be 9 to 40 and 41 to 64, the last one cut short by the jmin.
    for (int first = shortBuses + 1; first <= numBuses; first += 32)
    {
        juce::PopupMenu part;
        const int last = juce::jmin(numBuses, first + 31);
        for (int i = first; i <= last; ++i)
            item(part, IoRouting::busDestinationId(i));
        moreBuses.addSubMenu(engine.ioNames().busName(first) + " - " + engine.ioNames().busName(last), part);
    }
    menu.addSubMenu(Lang::tr("More buses"), moreBuses);
    menu.addSeparator();

    // Stays 0 without an open device, and then no hardware output is listed.
    int outputs = 0;
    // Counts up to the highest active channel, including inactive ones below it: with channels 0,
    // 1 and 4 active the result is 5. With none active, getHighestBit gives -1 and the result is
    // 0.
    if (auto* device = deviceManager.getCurrentAudioDevice())
        outputs = juce::jmin(numOutputs, device->getActiveOutputChannels().getHighestBit() + 1);
    // The integer division leaves an odd last output without a pair: 5 outputs give 2 pairs, and
    // the fifth appears only among the mono items.
    for (int j = 1; j <= juce::jmin(outputs / 2, shortPairs); ++j)
        item(menu, IoRouting::outputPairId(j));
    for (int j = 1; j <= juce::jmin(outputs, shortOutputs); ++j)
        item(menu, IoRouting::outputMonoId(j));
    // Tested first so that the submenu is added only when a pair or a mono output is left over for
    // it.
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

// The two hooks hold a plain pointer to this controller, so the host must not call them after it
// is gone. The menu's callback holds a weak reference instead, because an open menu can outlast
// the controller. A result of 0 means the menu was dismissed.
void SetupController::fillPlayerOutputHooks(RecorderUi::Host& host)
{
    host.outputSummary = [this] { return playerOutputSummary(); };
    host.showOutputMenu = [this](juce::Component* target)
    {
        juce::PopupMenu menu;
        addPlayerOutputItems(menu);
        auto options = juce::PopupMenu::Options().withTargetComponent(target).withStandardItemHeight(
            TessaroLookAndFeel::bigMenuItemHeight());
        if (target != nullptr)
            options = MenuBesideButton::options(menu, *target, options);
        menu.showMenuAsync(options,
                           [weak = juce::WeakReference<SetupController>(this)](int result)
                           {
                               if (auto* setup = weak.get(); setup != nullptr && result > 0)
                                   setup->togglePlayerOutput(result);
                           });
    };
}

// Recording ---------------------------------------------------------------------------------------------

void SetupController::setRecorderMaxMinutes(int minutes)
{
    // Anything below 1 is stored as 0, which means no limit; -5 becomes 0 and 1 stays 1.
    minutes = minutes < 1 ? 0 : minutes;
    settings.save("recorderMaxMinutes", minutes);
    if (A11y::screenReaderActive())
        A11y::announce(windowContent,
                       minutes == 0 ? Lang::tr("Maximum record time: no limit")
                                    : Lang::tr("Maximum record time: ") +
                                          RecordingSetupWindow::Content::maxTimeText(minutes),
                       false);
}

// Only the exact value "aif" counts; any other stored text, a missing key or missing settings mean
// WAV.
bool SetupController::retroFormatIsAif()
{
    auto* s = settings.get();
    return s != nullptr && s->getValue("retroFormat", "wav") == "aif";
}

void SetupController::setRetroFormatAif(bool aif)
{
    settings.save("retroFormat", aif ? "aif" : "wav");
}

void SetupController::showRecordingSetup()
{
    auto& shown = windows();
    // A window that already exists is refreshed, since its values can have changed elsewhere, for
    // instance the outputs through the recorder's own menu.
    if (shown.recording != nullptr)
        shown.recording->content().refresh();
    else
    {
        // The hooks read the settings or the engine each time they are called, so the window holds
        // no copies that must be kept in step. They may capture this because the window that keeps
        // them belongs to this controller's holder.
        RecordingSetupHost host;
        // Runs before the assignments below, so where both set the same hook, the one set here in
        // the controller wins.
        if (retroParts != nullptr)
            retroParts->fillRetroRecording(host);
        host.isAiff = [this] { return retroFormatIsAif(); };
        host.setAiff = [this](bool aif) { setRetroFormatAif(aif); };
        host.isFloat32 = [this]
        {
            auto* s = settings.get();
            // Missing settings give the same answer as a missing key: 32-bit float is on.
            return s == nullptr || s->getBoolValue("rec32Float", true);
        };
        host.setFloat32 = [this](bool asFloat)
        {
            // The engine is told directly, because saving the key alone would not change the pads
            // that are running.
            engine.samplePads().setRecord32Float(asFloat);
            settings.save("rec32Float", asFloat);
        };
        host.maxMinutesChoices = recorderMaxMinutesChoices;
        host.maxMinutes = [this]
        {
            // A negative stored value is read as 0, no limit, just as setRecorderMaxMinutes would
            // have stored it.
            auto* s = settings.get();
            return s != nullptr ? juce::jmax(0, s->getIntValue("recorderMaxMinutes", 0)) : 0;
        };
        host.setMaxMinutes = [this](int minutes) { setRecorderMaxMinutes(minutes); };
        host.outputsMenu = [this]
        {
            // Built anew at each call, so the ticks and the device's outputs are current.
            juce::PopupMenu menu;
            addPlayerOutputItems(menu);
            return menu;
        };
        host.outputChosen = [this](int item) { togglePlayerOutput(item); };
        host.multitrack = [this]
        {
            auto* s = settings.get();
            return s == nullptr || s->getBoolValue("recMultitrack", true);
        };
        host.setMultitrack = [this](bool on) { settings.save("recMultitrack", on); };
        shown.recording = std::make_unique<RecordingSetupWindow>(std::move(host));
        A11y::announceThrough(*shown.recording, windowContent);
        shown.recording->centreAroundComponent(&windowContent, shown.recording->getWidth(),
                                               shown.recording->getHeight());
    }
    shown.recording->setVisible(true);
    shown.recording->toFront(true);
}

juce::Component* SetupController::recordingSetupWindow() const noexcept
{
    return setupWindows != nullptr ? setupWindows->recording.get() : nullptr;
}

// About ------------------------------------------------------------------------------------------------

void SetupController::showAbout()
{
    auto& shown = windows();
    // An open box is left as it is; a second one would replace and destroy it.
    if (shown.about != nullptr)
        return;
    juce::WeakReference<SetupController> weak(this);
    shown.about = std::make_unique<VellSplash>(
        [weak]
        {
            // Posted: the close comes from inside the box.
            juce::MessageManager::callAsync(
                [weak]
                {
                    // The box may have gone through closeAbout, or the holder through
                    // closeWindows, before this message arrives. Moving the pointer out first
                    // makes aboutBox answer null while the box is being destroyed.
                    if (auto* setup = weak.get(); setup != nullptr && setup->setupWindows != nullptr)
                        if (auto box = std::move(setup->setupWindows->about))
                            box.reset();
                });
        },
        true, nullptr, windowContent.getTopLevelComponent(), true, false);
}

juce::Component* SetupController::aboutBox() const noexcept
{
    return setupWindows != nullptr ? setupWindows->about.get() : nullptr;
}

// The audio device chooser ------------------------------------------------------------------------------

void SetupController::showAudioDeviceSelector()
{
    auto selector = std::make_unique<AudioDevicePanel>(deviceManager, deviceTries.get());
    // Kept before the move below, which gives the panel to the call-out; closeWindows later finds
    // the panel through it.
    deviceSelector = selector.get();
    // It points just under the window's top edge, in the middle, and opens down over the window: pointing
    // at the whole window left it no room but the screen's top edge, over the window's title bar, and the
    // chooser is too tall to open from the window's middle. The call-out is the window a screen reader
    // meets: it bears the chooser's name.
    const auto window = windowContent.getScreenBounds();
    // With no parent component the call-out sits on the desktop, so the target is in screen
    // coordinates. A window at x 100, y 50 and 1200 wide gives the point 700, 74.
    juce::CallOutBox::launchAsynchronously(std::move(selector),
                                           {window.getCentreX(), window.getY() + 24, 1, 1}, nullptr)
        .setTitle(Lang::tr("Audio Device"));
}

// Destroys the box at once, unlike the posted close in showAbout, so it must not be called from
// inside the box. The result tells the caller whether there was a box to close.
bool SetupController::closeAbout()
{
    if (setupWindows == nullptr || setupWindows->about == nullptr)
        return false;
    setupWindows->about.reset();
    return true;
}

// Glitch log ---------------------------------------------------------------------------------------------

void SetupController::showGlitchLog()
{
    writeAudioDiagnostics();
    // Holds the message thread until the log is written, so that neither the file manager nor the
    // log window opens a file that is still incomplete.
    diagnosticsLog.waitUntilWritten();
    const auto file = audioDiagnosticsFile();
    // Where no file manager opens, the log is shown here: the user asked to see it.
    desktop->revealFile(file,
                        [weak = juce::WeakReference<SetupController>(this), file]
                        {
                            auto* setup = weak.get();
                            if (setup == nullptr)
                                return;
                            // A reference to the holder's own pointer, so the window made below is
                            // stored there. Going through windows() also makes a new holder if
                            // closeWindows ran in the meantime.
                            auto& window = setup->windows().glitchLog;
                            if (window == nullptr)
                            {
                                window = std::make_unique<GlitchLogWindow>();
                                A11y::announceThrough(*window, setup->windowContent);
                                window->centreAroundComponent(&setup->windowContent, window->getWidth(),
                                                              window->getHeight());
                            }
                            // Runs for a new and a kept window alike, so a kept one is given the
                            // file again.
                            window->show(file);
                        });
}
