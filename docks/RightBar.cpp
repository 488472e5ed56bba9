/*
 * Works out which page of the sidebar shows and shares its height. The page, tab and split setters
 * store their value and call resized, which finds the pages with content, picks one, places the
 * tab bar and leaves the rest to layoutContent. The timer rebuilds the meter panels when the
 * pinned suites change and lays out again. page holds the page asked for and shownPage the one on
 * screen, so an asked-for page comes back once it has content. tabsShown and shownPage date from
 * the last layout, so a changed pin flag or panel pointer needs a resized call.
 */
#include "docks/RightBar.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/time-pitch-colour/MeterSuite.h"

namespace SideDocks
{
namespace
{
// The three tables are indexed by page number, so their order must follow mediaPage, padsPage and
// jamRoomPage. They hold the untranslated text; Lang::tr runs where an entry is used.
constexpr const char* pageNames[] = {"Media panel", "Sample Pads panel", "Veyra panel"};
constexpr const char* pageTexts[] = {"Media", "Pads", "Veyra"};
constexpr const char* pageTooltips[] = {"Show the Media panel", "Show the Sample Pads panel",
                                        "Show the Veyra panel"};

// Speaks only while a screen reader is active, so callers need not check for one.
void say(const juce::Component& from, const juce::String& text)
{
    if (A11y::screenReaderActive())
        A11y::announce(from, text, false);
}
} // namespace

juce::String RightBar::pageName(int p)
{
    return Lang::tr(pageNames[juce::jlimit(0, numPages - 1, p)]);
}

RightBar::RightBar(const MeterSuiteRegistry& suites) : listedSuites(suites)
{
    setTitle(Lang::tr("Right sidebar"));
    addChildComponent(media);
    media.onLayoutChanged = [this] { resized(); };

    for (int i = 0; i < numPages; ++i)
    {
        auto& tab = pageTabs[(size_t) i];
        tab.setButtonText(Lang::tr(pageTexts[i]));
        tab.setTitle(Lang::tr(pageNames[i]));
        tab.setTooltip(Lang::tr(pageTooltips[i]));
        // The toggle state marks the shown page and is set by resized alone. A click on the page
        // already showing must not switch the mark off, as setPage returns early there and nothing
        // would restore it.
        tab.setClickingTogglesState(false);
        tab.onClick = [this, i] { setPage(i, true); };
        addChildComponent(tab);
    }
    leftArrow.direction = ArrowButton::left;
    leftArrow.setTitle(Lang::tr("Media panel"));
    leftArrow.setTooltip(Lang::tr("Show the Media panel"));
    leftArrow.onClick = [this] { stepPage(-1); };
    rightArrow.direction = ArrowButton::right;
    rightArrow.setTitle(Lang::tr("Sample Pads panel"));
    rightArrow.setTooltip(Lang::tr("Show the Sample Pads panel"));
    rightArrow.onClick = [this] { stepPage(1); };
    addChildComponent(leftArrow);
    addChildComponent(rightArrow);

    constexpr const char* lowerTitles[] = {"Video tab", "Visualiser tab"};
    constexpr const char* lowerTexts[] = {"Video", "Visualiser"};
    constexpr const char* lowerTips[] = {"Shows the pinned Video (pin it with PIN in the Video window)",
                                         "Shows the Visualiser here"};
    for (int i = 0; i < 2; ++i)
    {
        auto& tab = lowerTabs[(size_t) i];
        tab.setButtonText(Lang::tr(lowerTexts[i]));
        tab.setTitle(Lang::tr(lowerTitles[i]));
        tab.setTooltip(Lang::tr(lowerTips[i]));
        tab.onClick = [this, i] { setBottomTab(i, true); };
        addChildComponent(tab);
    }
    visualiserFold.setTooltip(Lang::tr("Fold or open the Visualiser (like the Meter Strip)"));
    visualiserFold.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    visualiserFold.setWantsKeyboardFocus(true);
    visualiserFold.onClick = [this]
    {
        visualiserFolded = !visualiserFolded;
        say(*this, Lang::tr(visualiserFolded ? "Visualiser folded" : "Visualiser open"));
        resized();
        if (onLayoutChanged)
            onLayoutChanged();
    };
    addChildComponent(visualiserFold);

    // Keeps the main panel's height at the start of the drag. dragSplit adds dy to this fixed
    // height, so dy counts from the start of the drag and not from the last move.
    splitter.onDragStart = [this] { splitDragStart = mainArea.getHeight(); };
    splitter.onDrag = [this](int dy) { dragSplit(dy); };
    splitter.onDragEnd = [this]
    {
        if (onSplitChanged)
            onSplitChanged(shownPage, splits[(size_t) shownPage]);
    };
    splitter.onStep = [this](int step)
    {
        // A grip with no height to share has nothing to report either.
        if (contentArea.getHeight() <= splitterHeight)
            return;
        // A step is a whole drag of its own: it starts from the present height, moves once and
        // reports the fraction at once.
        splitDragStart = mainArea.getHeight();
        dragSplit(step);
        if (onSplitChanged)
            onSplitChanged(shownPage, splits[(size_t) shownPage]);
    };
    // Reached by a double-click: the meters of the page fold, so the main panel gets the height.
    splitter.onClick = [this]
    {
        for (auto& panel : meterPanels)
            if (meterPage(*panel) == shownPage && !panel->folded)
                panel->foldStep();
    };
    addChildComponent(splitter);
    startTimer(meterTickMs);
}

RightBar::~RightBar()
{
    // No tick may arrive while the panels are being taken out.
    stopTimer();
    // The hosted panels belong to the host; they only leave the sidebar here (one the host deleted
    // already left it).
    for (auto* hosted : {padsPanel.getComponent(), veyraPanel.getComponent(), pinnedVideo.getComponent(),
                         pinnedVisualiser.getComponent()})
        if (hosted != nullptr && getIndexOfChildComponent(hosted) >= 0)
            removeChildComponent(hosted);
}

// Turns a dragged height into the shown page's fraction. With a content height of 410, a start
// height of 200 and dy 40 the fraction is 240 / 400 = 0.6. Only layoutContent runs, since the tab
// bar and the dots don't depend on the split; the owner hears of it from the drag-end or step
// handler.
void RightBar::dragSplit(int dy)
{
    // The divisor below is the height less 10, so from 11 up it is at least 1.
    if (contentArea.getHeight() < 11)
        return;
    splits[(size_t) shownPage] =
        juce::jlimit(0.1f, 0.9f, (float) (splitDragStart + dy) / (float) (contentArea.getHeight() - 10));
    layoutContent();
}

// Each meter panel has a preferred page, Media for one under the player and Sample Pads for the
// others, and moves to the other page only when that one has its main panel pinned and its own has
// not. With neither pinned it stays on its preferred page, which then holds meters alone. The
// result is never jamRoomPage.
int RightBar::meterPage(const MeterPanel& panel) const
{
    const bool padsShown = padsPinned && padsPanel != nullptr;
    if (panel.underPlayer())
        return !mediaPinned && padsShown ? padsPage : mediaPage;
    return padsShown || !mediaPinned ? padsPage : mediaPage;
}

// Asks the pins and panels afresh on each call, so it can differ from the last layout until
// resized runs.
bool RightBar::isPageAvailable(int p) const
{
    const bool hasLower = pinnedVideo != nullptr || pinnedVisualiser != nullptr;
    const bool padsShown = padsPinned && padsPanel != nullptr;
    bool meters = false;
    for (auto& panel : meterPanels)
        meters = meters || meterPage(*panel) == p;
    switch (p)
    {
        case mediaPage:
            // The lower section is laid out under whichever page shows, so it makes the Media page
            // available by itself only when neither the pads nor the panel of page 2 is there to
            // stand above it.
            return mediaPinned || meters || (hasLower && !padsShown && veyraPanel == nullptr);
        case padsPage:
            return padsShown || meters;
        case jamRoomPage:
            return veyraPanel != nullptr;
        default:
            return false;
    }
}

bool RightBar::hasContent() const
{
    for (int p = 0; p < numPages; ++p)
        if (isPageAvailable(p))
            return true;
    return false;
}

// Stores the wish even if that page has nothing to show; resized then falls back to another page.
// onPageChanged gets the page asked for, with or without the announcement. Asking for the same
// page again does nothing.
void RightBar::setPage(int newPage, bool announce)
{
    newPage = juce::jlimit(0, numPages - 1, newPage);
    if (newPage == page)
        return;
    page = newPage;
    resized();
    if (onPageChanged)
        onPageChanged(page);
    if (announce)
        say(*this, pageName(page));
}

// Starts from the page on screen, not the one asked for, and skips pages without content: with
// pages 0 and 2 available, a step of 1 from page 0 tries 1 and lands on 2. Past either end nothing
// changes. delta must not be 0, or the search could not move on.
void RightBar::stepPage(int delta)
{
    int p = shownPage + delta;
    while (p >= 0 && p < numPages && !isPageAvailable(p))
        p += delta;
    if (p < 0 || p >= numPages || p == page)
        return;
    page = p;
    resized();
    if (onPageChanged)
        onPageChanged(page);
    say(*this, pageName(page));
}

void RightBar::setSplit(int index, float fraction)
{
    splits[(size_t) juce::jlimit(0, 1, index)] = juce::jlimit(0.1f, 0.9f, fraction);
    resized();
}

// announce also stands for a choice by the user: only then does onBottomTabChanged run. A restored
// tab is set with false and still lays out and reports onLayoutChanged.
void RightBar::setBottomTab(int tab, bool announce)
{
    bottomTab = juce::jlimit(0, 1, tab);
    if (announce)
    {
        say(*this, Lang::tr(bottomTab == 0 ? "Video tab" : "Visualiser tab"));
        if (onBottomTabChanged)
            onBottomTabChanged(bottomTab);
    }
    resized();
    if (onLayoutChanged)
        onLayoutChanged();
}

juce::var RightBar::foldState() const
{
    auto* record = new juce::DynamicObject();
    // The var takes a counted reference to the new object at once and so owns it from here on.
    juce::var result(record);
    record->setProperty("media", media.isFolded());
    record->setProperty("list", media.listCollapsed());
    record->setProperty("vis", visualiserFolded);
    juce::Array<juce::var> meters;
    for (const auto& panel : meterPanels)
        meters.add(panel->folded);
    record->setProperty("meters", meters);
    return result;
}

// foldStep flips a fold, so each one is called only where the record and the present state differ.
// The meter flags are matched by position, and the panels are made by timerCallback: a record
// applied before its first run finds none to fold.
void RightBar::applyFoldState(const juce::var& state)
{
    if (!state.isObject())
        return;
    if ((bool) state["media"] != media.isFolded())
        media.foldStep();
    if ((bool) state["list"] != media.listCollapsed())
        media.listFoldStep();
    visualiserFolded = (bool) state["vis"];
    // A set saved with fewer or more pinned meters folds only the panels both have.
    if (const auto* meters = state["meters"].getArray())
        for (int i = 0; i < juce::jmin(meters->size(), (int) meterPanels.size()); ++i)
            if (auto& panel = *meterPanels[(size_t) i]; (bool) (*meters)[i] != panel.folded)
                panel.foldStep();
    resized();
}

void RightBar::setInviteBadge(bool waiting)
{
    if (waiting == inviteBadge)
        return;
    inviteBadge = waiting;
    pageTabs[jamRoomPage].setDescription(waiting ? Lang::tr("An invitation or a friend request is waiting")
                                                 : juce::String());
    repaint();
}

// Swaps the component in one of the weak slots without deleting either one. A null replacement
// just empties the slot. The layout pass at the end decides whether the new component really
// shows, by the chosen lower tab and the fold.
void RightBar::installComponent(juce::Component::SafePointer<juce::Component>& slot,
                                juce::Component* replacement, bool makeVisible)
{
    // The old component is removed only while it is still a child here; its host may have moved it
    // elsewhere since.
    if (slot != nullptr && getIndexOfChildComponent(slot) >= 0)
        removeChildComponent(slot);
    slot = replacement;
    if (slot != nullptr)
    {
        if (auto* parent = slot->getParentComponent())
            parent->removeChildComponent(slot);
        addChildComponent(slot);
        if (makeVisible)
            slot->setVisible(true);
    }
    resized();
    if (onLayoutChanged)
        onLayoutChanged();
}

void RightBar::setPinnedVideo(juce::Component* video)
{
    installComponent(pinnedVideo, video, true);
}

void RightBar::setPinnedVisualiser(juce::Component* visualiser)
{
    installComponent(pinnedVisualiser, visualiser, false);
}

void RightBar::resized()
{
    const int W = getWidth(), H = getHeight();
    std::array<bool, numPages> available{};
    int count = 0;
    for (int p = 0; p < numPages; ++p)
        count += (available[(size_t) p] = isPageAvailable(p)) ? 1 : 0;
    // A single page needs no tabs. This also keeps count above 1 where the tab width is divided by
    // it below.
    tabsShown = count > 1;
    // The asked-for page wins if it has content, then Media, then Sample Pads, then page 2. With
    // nothing available it settles on Sample Pads, so shownPage is a valid index into splits in
    // every case.
    if (available[(size_t) page])
        shownPage = page;
    else if (available[mediaPage])
        shownPage = mediaPage;
    else
        shownPage = veyraPanel == nullptr || available[padsPage] ? padsPage : jamRoomPage;

    int bar = 0, dots = 0;
    if (tabsShown)
    {
        bar = juce::jmin(H, tabBarHeight);
        const int buttonHeight = juce::jmax(bar - 6, 0);
        const int inner = juce::jmax(W - 8, 0);
        const int lw = juce::jmin(inner, 24);
        const int rw = juce::jmin(inner - lw, 24);
        leftArrow.setBounds(4, 3, lw, buttonHeight);
        rightArrow.setBounds(W - 4 - rw, 3, rw, buttonHeight);
        // The tabs share what the arrows leave, at most 75 pixels each, centred as a group. At a
        // width of 240 the room is 232 - 48 = 184: two tabs take 75 each and start 17 pixels in,
        // while three would need 225 and get 61 each.
        const int room = inner - lw - rw;
        const int total = juce::jmin(count * 75, room), slot = total / count;
        int x = lw + (room - total) / 2;
        for (int p = 0; p < numPages; ++p)
        {
            auto& tab = pageTabs[(size_t) p];
            tab.setVisible(available[(size_t) p]);
            if (!available[(size_t) p])
                continue;
            tab.setBounds(x + 6, 3, juce::jmax(slot - 4, 0), buttonHeight);
            tab.setToggleState(p == shownPage, juce::dontSendNotification);
            x += slot;
        }
        bool before = false, after = false;
        // An arrow is dimmed when no available page lies on its side. The shown page itself is
        // left out, or it would count as one after it.
        for (int p = 0; p < numPages; ++p)
            if (available[(size_t) p])
                (p < shownPage ? before : after) |= p != shownPage;
        leftArrow.dimmed = !before;
        rightArrow.dimmed = !after;
        leftArrow.setVisible(true);
        rightArrow.setVisible(true);
        leftArrow.repaint();
        rightArrow.repaint();
        dots = juce::jmin(H - bar, dotRowHeight);
        dotsArea = {0, H - dots, W, dots};
    }
    else
    {
        for (auto& tab : pageTabs)
            tab.setVisible(false);
        leftArrow.setVisible(false);
        rightArrow.setVisible(false);
        dotsArea = {};
    }
    contentArea = {margin, bar + margin, juce::jmax(W - 2 * margin, 0),
                   juce::jmax(H - bar - dots - 2 * margin, 0)};
    layoutContent();
    repaint();
}

// Cuts the content area from both ends: the lower section from the bottom, then the main panel,
// the splitter and the meter panels from the top. Each cut is limited to the height still left, so
// a very small sidebar gives empty bounds and not negative ones.
void RightBar::layoutContent()
{
    auto area = contentArea;
    const bool hasLower = pinnedVideo != nullptr || pinnedVisualiser != nullptr;
    for (auto& tab : lowerTabs)
        tab.setVisible(hasLower);
    visualiserFold.setVisible(false);
    if (hasLower)
    {
        int effective = bottomTab;
        // If the chosen tab has nothing pinned, the other one shows. bottomTab keeps the choice
        // for when its component returns.
        if ((effective == 0 ? pinnedVideo : pinnedVisualiser) == nullptr)
            effective = 1 - effective;
        const bool visualiser = effective == 1;
        // A 16:9 picture plus room for controls, but at most half the area, and the header on top.
        // At a width of 230 that is 129 + 36 + 26 = 191 for the video and 129 + 92 + 26 = 247 for
        // the visualiser, given an area at least 442 high.
        int lowerHeight =
            juce::jmin(area.getWidth() * 9 / 16 + (visualiser ? 92 : 36), area.getHeight() / 2) +
            lowerHeaderHeight;
        // The header takes 24 and the gap under it 2, together lowerHeaderHeight, so a folded
        // visualiser keeps its header and has no height left.
        if (visualiser && visualiserFolded)
            lowerHeight = lowerHeaderHeight;
        auto lower = area.removeFromBottom(juce::jmin(lowerHeight, area.getHeight()));
        area.removeFromBottom(juce::jmin(margin, area.getHeight()));
        auto header = lower.removeFromTop(juce::jmin(lower.getHeight(), 24));
        visualiserFold.setVisible(visualiser);
        visualiserFold.folded = visualiserFolded;
        visualiserFold.setTitle(Lang::tr(visualiserFolded ? "Open the Visualiser" : "Fold the Visualiser"));
        visualiserFold.setBounds(header.getX(), header.getY(), 20, 22);
        const int tabsWidth = juce::jmin(area.getWidth(), 200), half = tabsWidth / 2;
        const int tabsX = header.getX() + (header.getWidth() - tabsWidth) / 2;
        for (int i = 0; i < 2; ++i)
        {
            lowerTabs[(size_t) i].setBounds(tabsX + i * half + 2, header.getY(), juce::jmax(half - 4, 0), 22);
            lowerTabs[(size_t) i].setToggleState(i == effective, juce::dontSendNotification);
        }
        lowerTabs[0].setEnabled(pinnedVideo != nullptr);
        lower.removeFromTop(juce::jmin(2, lower.getHeight()));
        if (pinnedVideo != nullptr)
        {
            pinnedVideo->setVisible(!visualiser);
            pinnedVideo->setBounds(lower);
        }
        if (pinnedVisualiser != nullptr)
        {
            pinnedVisualiser->setVisible(visualiser && !visualiserFolded);
            pinnedVisualiser->setBounds(lower);
        }
    }

    // Stays null when the page has no main panel, for example with only meters or only a lower
    // section; the meters then get the whole height.
    juce::Component* main = nullptr;
    if (shownPage == jamRoomPage)
        main = veyraPanel;
    else if (shownPage == padsPage)
        main = padsPinned ? padsPanel.getComponent() : nullptr;
    else if (mediaPinned)
        main = &media;
    // Only children of the sidebar are shown or hidden. A panel that stands in another parent
    // keeps its own visibility.
    for (auto* candidate :
         {static_cast<juce::Component*>(&media), padsPanel.getComponent(), veyraPanel.getComponent()})
        if (candidate != nullptr && getIndexOfChildComponent(candidate) >= 0)
            candidate->setVisible(candidate == main);

    // The splitter shares the height between the main panel and the meter panels of this page.
    std::vector<MeterPanel*> here;
    int foldedCount = 0;
    for (auto& panel : meterPanels)
    {
        const bool onPage = meterPage(*panel) == shownPage;
        panel->setVisible(onPage);
        if (onPage)
        {
            here.push_back(panel.get());
            foldedCount += panel->folded ? 1 : 0;
        }
    }
    const int unfolded = (int) here.size() - foldedCount;
    // Each folded meter counts with one gap. Two of them take 2 * 27 = 54, which is the gap below
    // the main panel, 22, a gap and 22 again.
    const int foldedTotal = foldedCount * (foldedMeterHeight + margin);
    const bool mediaFolded = main == &media && media.isFolded();
    // The splitter needs something to resize on both sides, so it hides when the player or every
    // meter on the page is folded.
    const bool splitterShown = main != nullptr && unfolded > 0 && !mediaFolded;
    splitter.setVisible(splitterShown);

    const int remaining = area.getHeight();
    int mainHeight = 0;
    if (main != nullptr)
    {
        if (mediaFolded)
            mainHeight = MediaCompact::headingHeight;
        else if (here.empty())
            mainHeight = remaining;
        else if (unfolded == 0)
            mainHeight = remaining - foldedTotal;
        else
            mainHeight = juce::roundToInt((float) (remaining - splitterHeight) * splits[(size_t) shownPage]);
        int minimum = 120;
        if (main == &media)
            minimum = mediaFolded ? juce::jmin(remaining / 2, MediaCompact::headingHeight)
                                  : juce::jmin(remaining / 2, media.listCollapsed() ? 230 : 320);
        // The lower limit is never above minimum and the upper never below it, so the range stays
        // valid at any height. With 600 left, an open song list and one unfolded meter, a fraction
        // of 0.5 asks for 295; the limits are 300 and 450, so the player gets 300.
        if (splitterShown)
            mainHeight = juce::jlimit(juce::jmin(minimum, remaining - 140),
                                      juce::jmax(minimum, remaining - foldedTotal - 150), mainHeight);
        mainHeight = juce::jlimit(0, remaining, mainHeight);
    }
    mainArea = area.removeFromTop(mainHeight);
    if (main != nullptr)
        main->setBounds(mainArea);
    if (splitterShown)
        splitter.setBounds(area.removeFromTop(juce::jmin(area.getHeight(), splitterHeight)));
    else if (!here.empty())
        area.removeFromTop(juce::jmin(area.getHeight(), margin));

    // The unfolded meters share equally what the folded ones leave. With 300 left, one folded and
    // two unfolded: (300 - 27) / 2 - 5 = 131 each.
    const int unfoldedHeight = unfolded > 0 ? (area.getHeight() - foldedTotal) / unfolded - margin : 0;
    for (auto* panel : here)
    {
        const int h = juce::jlimit(0, area.getHeight(), panel->folded ? foldedMeterHeight : unfoldedHeight);
        panel->setBounds(area.removeFromTop(h));
        area.removeFromTop(juce::jmin(area.getHeight(), margin));
    }
}

// Compares the pinned suites with the panels by identity and order. Any difference rebuilds the
// list and ends the tick; otherwise the headings are refreshed, and a layout runs only if a panel
// has to change page, as when the host flips a pin flag.
void RightBar::timerCallback()
{
    std::vector<MeterSuiteEffect*> pinned;
    for (auto* suite : listedSuites.suites())
        if (suite->getParam(MeterSuite::pinToSidebar) > 0.5f)
            pinned.push_back(suite);

    bool same = pinned.size() == meterPanels.size();
    for (size_t i = 0; same && i < pinned.size(); ++i)
        same = meterPanels[i]->shownSuite() == pinned[i];
    if (!same)
    {
        std::vector<std::unique_ptr<MeterPanel>> kept;
        for (auto* suite : pinned)
        {
            // Panels are reused so that they keep their fold and other state. Those already moved
            // to kept leave null pointers behind, hence the null test.
            auto found = std::find_if(meterPanels.begin(), meterPanels.end(),
                                      [suite](auto& panel)
                                      { return panel != nullptr && panel->shownSuite() == suite; });
            if (found != meterPanels.end())
                kept.push_back(std::move(*found));
            else
            {
                auto panel = std::make_unique<MeterPanel>(listedSuites, suite, channelNameOf);
                panel->onLayoutChanged = [this] { resized(); };
                addAndMakeVisible(*panel);
                kept.push_back(std::move(panel));
            }
        }
        meterPanels = std::move(kept); // panels left over go here
        lastMeterPages.clear();
        for (auto& panel : meterPanels)
            lastMeterPages.push_back(meterPage(*panel));
        resized();
        if (onLayoutChanged)
            onLayoutChanged();
        return;
    }
    std::vector<int> pages;
    for (auto& panel : meterPanels)
    {
        panel->updateHeading();
        pages.push_back(meterPage(*panel));
    }
    // Without this comparison each tick would lay out the whole sidebar.
    if (pages != lastMeterPages)
    {
        lastMeterPages = pages;
        resized();
    }
}

void RightBar::paint(juce::Graphics& g)
{
    g.fillAll(Theme::bodyBg);
    if (!tabsShown)
        return;
    g.setColour(Theme::sectionBg.darker(0.18f));
    g.fillRect(0, 0, getWidth(), juce::jmin(getHeight(), tabBarHeight));

    int count = 0;
    for (int p = 0; p < numPages; ++p)
        count += isPageAvailable(p) ? 1 : 0;
    // Dots are 6 wide and 12 apart from edge to edge: three make a row of 2 * 12 + 6 = 30, which
    // starts 15 left of the centre.
    const float rowWidth = (float) (count - 1) * 12.0f + 6.0f;
    float x = (float) dotsArea.getCentreX() - rowWidth / 2.0f;
    const float y = (float) dotsArea.getCentreY() - 3.0f;
    for (int p = 0; p < numPages; ++p)
    {
        if (!isPageAvailable(p))
            continue;
        g.setColour(p == shownPage ? Theme::textDim : Theme::textDim.withAlpha((juce::uint8) 0x52));
        g.fillEllipse(x, y, 6.0f, 6.0f);
        x += 12.0f;
    }
}

// The badge sits on the page 2 tab, which is a child and would cover anything drawn in paint. It
// needs the tab bar, so with a single page no dot is drawn.
void RightBar::paintOverChildren(juce::Graphics& g)
{
    const auto& tab = pageTabs[jamRoomPage];
    if (!inviteBadge || !tabsShown || !tab.isVisible())
        return;
    g.setColour(Theme::muteRed);
    g.fillEllipse((float) tab.getRight() - 9.0f, (float) tab.getY() + 2.0f, 7.0f, 7.0f);
}
} // namespace SideDocks
