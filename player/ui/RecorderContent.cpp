// The media window's content: its making, start-up, lifecycle and the window around it.
#include "player/ui/RecorderContent.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "engine/BoundedFlacFormat.h"
#include "engine/RetroPlayer.h"
#include "karaoke/LyricsEngine.h"
#include "platform/WindowWithdraw.h"
#include "player/ui/LibraryMenus.h"
#include "setup/CommandRegistry.h"
#include "setup/KeyCommands.h"

#include <algorithm>
#include <cmath>

namespace RecorderUi
{
void VolumeKnob::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    beginStepDrag(e);
}

void VolumeKnob::mouseDrag(const juce::MouseEvent& e)
{
    stepDrag(e);
}

void VolumeKnob::mouseUp(const juce::MouseEvent&)
{
    dragging = false;
}

Content::Content(Host hostRecord)
    : host(std::move(hostRecord)),
      ownModel(host.model == nullptr
                   ? std::make_unique<PlayerLib::PlayerModel>(host.player, Lang::engineText())
                   : nullptr),
      model(host.model != nullptr ? *host.model : *ownModel),
      ownLyrics(host.lyrics == nullptr ? std::make_unique<Karaoke::Engine>() : nullptr),
      lyrics(host.lyrics != nullptr ? *host.lyrics : *ownLyrics),
      ownCommands(host.commands == nullptr ? std::make_unique<CommandRegistry>() : nullptr),
      commands(host.commands != nullptr ? *host.commands : *ownCommands),
      ownWindows(host.windows == nullptr ? std::make_unique<PlayerWindows>(model, lyrics) : nullptr),
      windows(host.windows != nullptr ? *host.windows : *ownWindows), library(model.library())
{
    if (ownWindows != nullptr)
    {
        // Windows of this content's own: their keys and texts are this window's; where a pinned picture
        // goes and the output's delay are the maker's to set on `windows`.
        ownWindows->runControl = [this](int index) { triggerControl(index); };
        ownWindows->say = [this](const juce::String& text) { setStatusText(text); };
        ownWindows->learnCommands = [this] { return &commands; };
        ownWindows->dialogOwner = [this] { return this; };
    }
    BoundedFlacFormat::registerBasicFormats(formats);
    // Before this window listens: the restored choice is no user's switch, which the status line shows.
    if (const auto* saved = savedView())
        model.setShuffle(saved->shuffle);
    model.work().addListener(this);
    model.addListener(this);
    take.addListener(this);
    makeControls();
    makeLyricsViews();
    refreshSources();

    if (const auto* saved = savedView())
        shared = saved->view;
    songsTable->getHeader().setSortColumnId(sortColumn, sortForwards);
    headerSortColumn = sortColumn;
    headerSortForwards = sortForwards;
    loopKey.setToggleState(library.loop, juce::dontSendNotification);
    shuffleKey.setToggleState(model.shuffle(), juce::dontSendNotification);

    startUp();
    restorePlayingSong();

    setSize(1000, 640);
    startTimer(50);
}

Content::~Content()
{
    stopTimer();
    // The session's windows live on without this window; this content's own go with it.
    if (ownWindows != nullptr)
        ownWindows->closeAll();
    stopRecording();
    take.removeListener(this);
    model.removeListener(this);
    closing = true;
    // The model's work goes on without this window: an import under way still ends in the library.
    model.work().removeListener(this);
    songsTable->getHeader().removeListener(&columnWatch);
    saveView();
}

juce::StringArray& Content::songClipboard() noexcept
{
    return host.songClipboard != nullptr ? *host.songClipboard : ownSongClipboard;
}

const juce::StringArray& Content::songClipboard() const noexcept
{
    return host.songClipboard != nullptr ? *host.songClipboard : ownSongClipboard;
}

SavedView* Content::savedView() const noexcept
{
    return ownModel != nullptr ? host.savedView : nullptr;
}

juce::File Content::playerFolder() const
{
    return host.retroFolder ? host.retroFolder() : juce::File();
}

void Content::startUp()
{
    const auto folder = playerFolder();
    model.ensureOpen(folder);
    started = true;
    syncKaraoke();

    if (!shared.storedViewTaken)
    {
        shared.storedViewTaken = true;
        if (auto* saved = savedView())
            saved->view.storedViewTaken = true;
        currentView = juce::jlimit(0, 7, library.lastView);
        currentViewKey = currentView >= 3 && currentView <= 6 ? library.lastViewKey : juce::String();
        if (currentView == PlayerLib::playlistView && findPlaylist(currentViewKey) == nullptr)
        {
            currentView = PlayerLib::allSongs;
            currentViewKey = {};
        }
    }
    if (library.columns.isNotEmpty())
        showColumns(library.columns);
    onTopToggle.setToggleState(library.onTop, juce::dontSendNotification);
    loopKey.setToggleState(library.loop, juce::dontSendNotification);
    updateAutoGainControls();
    model.work().applySongGain();

    rebuildSidebar();
    refreshSongs({});
    model.work().requestAllWaves();
}

void Content::restorePlayingSong()
{
    if (const auto* saved = savedView())
    {
        const auto path = saved->currentSong;
        if (path.isNotEmpty() && juce::File(path).existsAsFile())
            model.adoptPlayerSong(path);
    }
    if (!model.isSongLoaded())
        return;
    // A window made while a song is loaded shows that song as if it had loaded it.
    followedSong = model.currentSong();
    showWaveform(followedSong);
    reselectRows({followedSong});
}

void Content::refreshSources()
{
    sourceOptions = host.sources ? host.sources() : std::vector<SourceOption>{{"Master", 0}};
    sourceBox.clear(juce::dontSendNotification);
    for (size_t i = 0; i < sourceOptions.size(); ++i)
        if (sourceOptions[i].name.isNotEmpty())
            sourceBox.addItem(sourceOptions[i].name, (int) i + 1);
    const int current = host.retroSource ? host.retroSource() : 0;
    int chosen = 1;
    for (size_t i = 0; i < sourceOptions.size(); ++i)
        if (sourceOptions[i].id == current)
        {
            chosen = (int) i + 1;
            break;
        }
    sourceBox.setSelectedId(chosen, juce::dontSendNotification);
}

void Content::saveView()
{
    // The program's model keeps its view and song itself; a model of this content's own goes with it.
    auto* saved = savedView();
    if (saved == nullptr)
        return;
    // Whether the stored view was taken up is the run's, not this window's: a cleared record stays clear.
    const bool taken = saved->view.storedViewTaken;
    saved->view = shared;
    saved->view.storedViewTaken = taken;
    saved->currentSong = model.currentSong();
    saved->shuffle = model.shuffle();
}

bool Content::handleCommand(const juce::KeyPress& key)
{
    const auto id = commands.commandForKey(key);
    if (id == "edit.undo")
    {
        if (!undo())
            announce(Lang::tr("Nothing to undo in the Player"));
        return true;
    }
    if (id == "edit.redo" || id == "edit.redo2")
    {
        if (!redo())
            announce(Lang::tr("Nothing to redo in the Player"));
        return true;
    }
    if (id == "edit.selectAll")
    {
        selectAll();
        return true;
    }
    if (id == "media.play")
    {
        // The same play as the key command's with this window open or closed: the model's, on the
        // shared selection.
        runTransport(1);
        return true;
    }
    return false;
}

void Content::addRecording(const juce::File& file)
{
    if (model.work().addRecording(file))
    {
        librarySaved();
        rebuildSidebar();
    }
    showRecording(file);
}

void Content::showRecording(const juce::File& file)
{
    refreshSongs({});
    // The new recording waits in the paused player, ready for Play; a playing song is left alone.
    if (recording() || closing || host.player == nullptr || model.isPlaying() || !file.existsAsFile())
        return;
    const auto status = statusLabel.getText();
    loadSong(file.getFullPathName(), false);
    // The loaded take is the selected song: Play plays it.
    reselectRows({file.getFullPathName()});
    statusLabel.setText(status, juce::dontSendNotification);
}

void Content::announce(const juce::String& text)
{
    if (text.isNotEmpty() && A11y::screenReaderActive())
        A11y::announce(*this, text, false);
}

void Content::setStatusText(const juce::String& text)
{
    statusLabel.setText(text, juce::dontSendNotification);
    announce(text);
}

void Content::timerCallback()
{
    followLyricsEngine();
    updateRetroKey();
    followVideo();
    updateVideoToggle();
    updateOutputButton();
    playKey.setToggleState(model.isPlaying(), juce::dontSendNotification);
    // Loop and Shuffle may be switched where this window is not (the compact player, a key command).
    loopKey.setToggleState(model.loop(), juce::dontSendNotification);
    shuffleKey.setToggleState(model.shuffle(), juce::dontSendNotification);
    showTransportState();
    showLevels();
    if (columnsDirty)
        takeUpColumnChange();
    // The list's width changes without a resize of this window too: its scroll bar comes and goes.
    if (songsTable->getVisibleContentWidth() != fittedRoom)
        fitColumns();
    if (columnsDirty && ++columnsDirtySteps > 19)
    {
        // The header reports its changes later, so the layout that the content itself put back (a
        // restore, Reset Window) also arrives here: only a layout that differs from the stored one is
        // saved. The fit to the window's width is not a choice and is not stored.
        columnsDirty = false;
        if (chosenColumns != (library.columns.isEmpty() ? defaultColumns : library.columns))
        {
            // Seen as stored: this header already shows it. Put back as a layout from elsewhere, it would
            // also put back the sort from before a click the header has not reported yet.
            library.columns = columnsSeen = chosenColumns;
            saveLibrary();
        }
    }
    followSharedView();
    // A change of the library made elsewhere (a recording added, a play counted by a key command) is
    // shown as the list's own changes are.
    const bool changedElsewhere = started && !listDirty && model.changeCount() != seenChanges;
    if (changedElsewhere || (listDirty && ++listDirtySteps > 9))
    {
        // A Karaoke playlist changed elsewhere (the compact player's song menu, say) is handed over too.
        if (changedElsewhere)
            syncKaraoke();
        else
            saveLibrary();
        listDirty = false;
        listDirtySteps = 0;
        rebuildSidebar();
        // The rebuild keeps the same songs selected, not the same row numbers.
        refreshSongs({});
    }
    if (recording())
    {
        pumpRecording();
        return;
    }
    followTransport();
}

void Content::followSharedView()
{
    // The compact player sorts, searches, selects, sets the volume and lays out the columns of the same
    // model.
    if (!started || songsTable == nullptr)
        return;
    followSharedSelection();
    auto& header = songsTable->getHeader();
    if (!columnsDirty && library.columns != columnsSeen)
    {
        const bool first = columnsSeen.isEmpty();
        columnsSeen = library.columns;
        if (!first && library.columns.isNotEmpty())
            showColumns(library.columns);
    }
    if (headerSortColumn != sortColumn || headerSortForwards != sortForwards)
    {
        headerSortColumn = sortColumn;
        headerSortForwards = sortForwards;
        header.setSortColumnId(sortColumn, sortForwards);
        refreshSongs(model.currentSong());
    }
    // A screen reader sets the box's text without focusing it; the box tells of that change later.
    const bool boxChangePending = searchBox.getText() != searchBoxText;
    if (!searchBox.hasKeyboardFocus(true) && !boxChangePending && searchBox.getText().trim() != shared.search)
    {
        searchBox.setText(shared.search, juce::dontSendNotification);
        searchBoxText = shared.search;
        refreshSongs(model.currentSong());
    }
    if (host.player != nullptr && !volumeKnob.isMouseButtonDown())
    {
        const double db = juce::Decibels::gainToDecibels((double) host.player->gain().load(), -60.0);
        if (std::abs(db - volumeKnob.getValue()) > 0.05)
            volumeKnob.setValue(db, juce::dontSendNotification);
    }
}

void Content::showColumns(const juce::String& layout)
{
    const juce::ScopedValueSetter<bool> quiet(suppressColumnWatch, true);
    chosenColumns = layout;
    auto& header = songsTable->getHeader();
    header.restoreFromString(layout);
    header.setSortColumnId(sortColumn, sortForwards);
    fitColumns();
}

void Content::fitColumns()
{
    auto& header = songsTable->getHeader();
    juce::TableHeaderComponent chosen;
    addSongColumns(chosen);
    chosen.restoreFromString(chosenColumns);
    // The list's width is known again once its rows take the new width at once (the table itself would
    // follow only when the header reports later): the side scroll bar may come or go with it, and a
    // vertical one may follow.
    for (int pass = 0; pass < 3; ++pass)
    {
        const int room = songsTable->getVisibleContentWidth();
        if (room <= 0 || (room == fittedRoom && header.toString() == fittedColumns))
            return;
        std::vector<int> ids;
        std::vector<ColumnRoom> shown;
        // As the header draws a name: bold at half its height, 4 pixels each side, the sorted one beside
        // its arrow.
        const juce::Font font((float) header.getHeight() * 0.5f, juce::Font::bold);
        for (int i = 0; i < header.getNumColumns(true); ++i)
        {
            const int id = header.getColumnIdOfIndex(i, true);
            ids.push_back(id);
            int minimum = 0;
            for (const auto& column : songColumns())
                if (column.id == id)
                    minimum = column.minimum;
            const int named = (int) std::ceil(font.getStringWidthFloat(header.getColumnName(id))) + 8 +
                              (id == header.getSortColumnId() ? header.getHeight() / 2 : 0);
            shown.push_back({chosen.getColumnWidth(id), minimum, id == PlayerLib::nameColumn, named});
        }
        const auto widths = fitColumnWidths(shown, room);
        for (size_t i = 0; i < ids.size(); ++i)
            header.setColumnWidth(ids[i], widths[i]);
        songsTable->setMinimumContentWidth(header.getTotalWidth());
        fittedColumns = header.toString();
        fittedRoom = room;
    }
}

void Content::takeUpColumnChange()
{
    auto& header = songsTable->getHeader();
    // A column dragged wider or to another place is taken up once the drag ends.
    if (header.isMouseButtonDown())
        return;
    const auto state = header.toString();
    if (state == fittedColumns)
        return;
    juce::TableHeaderComponent changed, chosen, fitted;
    for (auto* layout : {&changed, &chosen, &fitted})
        addSongColumns(*layout);
    changed.restoreFromString(state);
    chosen.restoreFromString(chosenColumns);
    if (fittedColumns.isNotEmpty())
    {
        fitted.restoreFromString(fittedColumns);
        for (const auto& column : songColumns())
            if (header.getColumnWidth(column.id) == fitted.getColumnWidth(column.id))
                changed.setColumnWidth(column.id, chosen.getColumnWidth(column.id));
    }
    chosenColumns = changed.toString();
    fitColumns();
}

void Content::updateOutputButton()
{
    const auto name = host.outputSummary ? host.outputSummary() : Lang::tr("Channel only");
    const auto text = Lang::tr("Output: ") + name + "  v";
    if (outputButton.getButtonText() != text)
    {
        outputButton.setButtonText(text);
        if (songsTable != nullptr) // a longer name may need the top bar laid out anew
            resized();
    }
}

void Content::showLevels()
{
    auto* player = host.player;
    if (player == nullptr)
        return;
    auto toDb = [](float x) { return x > 0.00001f ? juce::jmax(-100.0f, 20.0f * std::log10(x)) : -100.0f; };
    const float left = toDb(player->peakLeft.load()), right = toDb(player->peakRight.load());
    meter.leftDb = juce::jmax(left, meter.leftDb - 1.5f);
    meter.rightDb = juce::jmax(right, meter.rightDb - 1.5f);
    meter.heldDb = juce::jmax(meter.heldDb, left, right);
    const int steps[3] = {juce::roundToInt(2.0f * meter.leftDb), juce::roundToInt(2.0f * meter.rightDb),
                          juce::roundToInt(10.0f * meter.heldDb)};
    if (std::equal(std::begin(steps), std::end(steps), std::begin(meter.shownSteps)))
        return;
    std::copy(std::begin(steps), std::end(steps), std::begin(meter.shownSteps));
    meter.repaint();
}

void Content::ColumnWatch::tableColumnsChanged(juce::TableHeaderComponent*)
{
    if (!content.suppressColumnWatch)
    {
        content.columnsDirty = true;
        content.columnsDirtySteps = 0;
        content.takeUpColumnChange();
    }
}

void Content::ColumnWatch::tableColumnsResized(juce::TableHeaderComponent* header)
{
    tableColumnsChanged(header);
}

Window::Window(Host host)
    : juce::DocumentWindow(Lang::tr("Media"), Theme::bodyBg, juce::DocumentWindow::closeButton, false)
{
    setUsingNativeTitleBar(true);
    auto* made = new Content(std::move(host));
    content = made;
    setContentOwned(made, true);
    setResizable(true, false);
    limits.limitWindow(800, 460, 1800, 1300);
    setAlwaysOnTop(made->library.onTop);
    made->onTopChanged = [this](bool onTop) { setAlwaysOnTop(onTop); };
    // On the desktop only now: the framework rebuilds a desktop window for its title bar and its
    // resizing and brings the rebuilt one to the front, which puts it on the screen even while it is
    // hidden. The window is built hidden for the pinned player, and a window manager that saw it come
    // and go at once now and then kept it on the screen after it was hidden.
    addToDesktop();
}

Window::~Window()
{
    clearContentComponent();
}

void Window::closeButtonPressed()
{
    if (onClose)
        onClose();
}

void Window::setVisible(bool shouldBeVisible)
{
    if (shouldBeVisible == isVisible())
    {
        juce::DocumentWindow::setVisible(shouldBeVisible);
        return;
    }
    if (!shouldBeVisible)
    {
        // Taken off the screen, the window leaves the window manager's frame, and the framework then
        // reads the frame's corner as the window's: its own idea of the place goes wrong here.
        if (getPeer() != nullptr && getWidth() > 0 && getHeight() > 0)
            placeWhenHidden = getBounds();
        juce::DocumentWindow::setVisible(false);
        // Shown a moment before, the window may not be on the screen yet when it is hidden: the window
        // manager would then put it there after all and keep it.
        if (auto* peer = getPeer())
            WindowWithdraw::tell(peer->getNativeHandle());
        return;
    }
    const bool shownBefore = !placeWhenHidden.isEmpty();
    auto place = shownBefore ? placeWhenHidden : getBounds();
    // A window built hidden for the pinned player may stand where no screen is: it shows in the
    // middle of the main screen's work area instead of being pushed into a corner.
    const bool offScreen = !WindowPlace::onPresentScreens(place);
    if (offScreen)
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            place = place
                        .withSize(juce::jmin(place.getWidth(), display->userArea.getWidth()),
                                  juce::jmin(place.getHeight(), display->userArea.getHeight()))
                        .withCentre(display->userArea.getCentre());
    if (!shownBefore)
    {
        if (offScreen)
            setBounds(place);
        juce::DocumentWindow::setVisible(true);
        return;
    }
    juce::DocumentWindow::setVisible(true);
    // Asked for once more now that the window manager has it again: it places a window shown again by
    // its own rules, and the framework sends nothing for bounds it believes it already has. A loaded
    // manager may carry out its own place after this one, so the window is held there until it stands.
    if (getBounds() == place)
        setBounds(place.translated(0, 1));
    placement.place(place);
}

bool Window::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey && !key.getModifiers().isAnyModifierKeyDown())
    {
        closeButtonPressed();
        return true;
    }
    if (dynamic_cast<juce::TextEditor*>(juce::Component::getCurrentlyFocusedComponent()) != nullptr)
        return false;
    return content != nullptr && content->handleCommand(key);
}
} // namespace RecorderUi
