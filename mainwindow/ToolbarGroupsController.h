#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/UngroupedControls.h"

#include <vector>

class SettingsFile;

/** Where the user keeps the toolbar's twelve groups: on the top bar, on the bottom bar or hidden, and in
    which order; stored as "toolbarOrder", "toolbarHidden" and "toolbarBottom". It places a bar's groups
    from its left end, carries out the toolbar menu that a right click on the top bar opens, and moves a
    group by a Ctrl-drag. The controls of each group and the bars themselves are the window's, reached
    through `Frame`; the window's content, where a drag is measured and its drop mark painted, is given
    at construction.
    Thread: message */
class ToolbarGroupsController : private juce::MouseListener
{
public:
    /** One named group of toolbar controls that the user places on a bar or hides. */
    struct Group
    {
        juce::String id, label;
    };
    /** One item of a group: its component (null for an item this build lacks, which still keeps its
        slot), its size, a height of 0 or less taken off the bar's height, and the gap after it. */
    struct Slot
    {
        juce::Component* component;
        int width, height, gapAfter;
    };

    /** What stays the window's: its bars, their controls and their layout. */
    class Frame
    {
    public:
        virtual ~Frame() = default;
        /** The group's items in layout order; empty for an id that is not a group. */
        virtual std::vector<Slot> toolbarSlots(const juce::String& id) = 0;
        /** Groups were shown or hidden: the bars are laid out again. */
        virtual void toolbarGroupsShown() = 0;
        /** The order changed: the bars are laid out again and repainted. */
        virtual void toolbarGroupsMoved() = 0;
        /** The rows of the window the top bar spans, from its top to below its bottom. */
        virtual juce::Range<int> toolbarTopBarRows() = 0;
    };

    static constexpr int menuDisableAll = 1997, menuEnableAll = 1998, menuReset = 1999,
                         menuPlacementBase = 2000, menuMoveBase = 2900;

    /** A right click on the window itself, where the top bar shows no control, opens the toolbar menu
        from here on, until the controller goes. */
    ToolbarGroupsController(SettingsFile& settings, juce::Component& windowContent, Frame& frame,
                            UngroupedControls& ungrouped);
    ~ToolbarGroupsController() override;

    /** The twelve groups in table order. */
    static const std::vector<Group>& toolbarGroups();
    /** The stored order cleaned of unknown ids and repeats, then every missing group in table order. */
    juce::StringArray toolbarOrderList() const;
    /** 0 hidden, 1 top bar, 2 bottom bar. */
    int toolbarGroupPlacement(const juce::String& id) const;
    /** Saves and applies; the order stays. */
    void setToolbarGroupPlacement(const juce::String& id, int placement);
    /** The group's components in layout order; empty for an id that is not a group. */
    std::vector<juce::Component*> toolbarGroupComponents(const juce::String& id);
    /** The union of the group's visible components; empty when none is visible. */
    juce::Rectangle<int> toolbarGroupBounds(const juce::String& id);
    /** Moves the group to that index of the effective order and stores the order. */
    void moveToolbarGroup(const juce::String& id, int index);
    /** Reads the places; without a stored placement this version's order applies. Every group's controls
        start taking the Ctrl-drag. */
    void loadToolbarLayout();
    void saveToolbarPlacement();
    /** Shows the groups that are placed on a bar and hides the others and the ungrouped controls. */
    void applyToolbarVisibility();
    /** Every group shown, this version's order and bottom bar, stored. */
    void resetToolbar();
    /** Places the group from the left of the bar and takes the space it used off the bar. */
    void layoutToolbarGroup(const juce::String& id, juce::Rectangle<int>& bar, int barHeight);
    /** Places the bar's groups (placement 1 top, 2 bottom) in order. Without a stored order the
        status and tempo groups come first on a bar with statusFirst and last on the other. */
    void layoutToolbarBar(juce::Rectangle<int>& bar, int placement, int barHeight, bool statusFirst);
    /** The slot rule: an item of width w takes min(remaining, w) px off the bar's left (or right) end and
        sits centred on that slot, so once the bar is full the items keep their size and stick out. Gives
        the item's x. */
    static int takeSlot(juce::Rectangle<int>& bar, int width, bool fromLeft);
    /** Takes the slot and places the component (when there is one) in it, centred on the bar's height. */
    static void placeInSlot(juce::Component* component, juce::Rectangle<int>& bar, int width, int height,
                            bool fromLeft);
    /** The mark where a dragged group would land. */
    void paintToolbarDropIndicator(juce::Graphics& g);
    /** The toolbar menu at the mouse. */
    void showToolbarMenu();
    /** Per group its placement and its moves, then Enable All, Disable All and Reset Toolbar. */
    void addToolbarMenuItems(juce::PopupMenu& menu);
    /** Carries out a toolbar menu id; false for an id outside the toolbar's ranges. */
    bool handleToolbarMenuResult(int id);
    /** The order as stored; empty while none is. */
    const juce::StringArray& getToolbarOrderSetting() const noexcept { return toolbarOrder; }

    /** Moves a group to another place or bar while Ctrl is held. Thread: message. */
    struct Dragger : juce::MouseListener
    {
        explicit Dragger(ToolbarGroupsController& o) : owner(o) {}
        void mouseDown(const juce::MouseEvent&) override;
        void mouseDrag(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;
        void reset() noexcept;

        ToolbarGroupsController& owner;
        juce::String group;
        int dropX = -1;
        int targetBar = 0;
        bool dragging = false;
        juce::Point<int> pressAt;
    };
    Dragger& getToolbarDragger() noexcept { return dragger; }

private:
    /** Hears only the presses on the window itself, not those on its children. */
    void mouseDown(const juce::MouseEvent& e) override;

    SettingsFile& settings;
    juce::Component& windowContent;
    Frame& frame;
    UngroupedControls& ungrouped;
    juce::StringArray toolbarOrder, toolbarHidden, toolbarBottom;
    Dragger dragger{*this};

    JUCE_DECLARE_WEAK_REFERENCEABLE(ToolbarGroupsController)
    JUCE_DECLARE_NON_COPYABLE(ToolbarGroupsController)
};
