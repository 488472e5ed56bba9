#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** The pop-up list of scenes (or themes) that opens under its launcher: one row per entry with the
    current one ticked, picked with the mouse or the keys. Scene rows can also be moved (a grip or
    Alt+Up/Down), renamed (F2 or a pencil), deleted (Delete or a cross) and locked (L or a padlock).
    The picker owns no data: its rows come from the launcher and every change goes back through the
    launcher's callbacks, after which the rows are read again.
    Thread: message
*/
namespace ScenePicker
{
/** One row, as the launcher describes it. */
struct Row
{
    juce::String name;
    int id = 0;
    bool current = false;
    bool editable = false;
    bool isScene = false;
    bool locked = false;
};

/** What the picker asks and tells its launcher; an empty member removes what depends on it. */
struct Callbacks
{
    std::function<std::vector<Row>()> rows;
    std::function<void(int id)> onPick;
    std::function<void(const juce::String& name)> onDelete;
    std::function<void(const juce::String& name)> onRename;
    std::function<void(int fromId, int toId)> onMove;
    std::function<void(const juce::String& name)> onLock;
};

/** Opens the picker under (or above) the launcher, as tall as the room on the larger side allows. */
void show(juce::Component& launcher, Callbacks callbacks);

/** The list itself. */
class Panel : public juce::Component
{
public:
    enum Part
    {
        none = 0,
        cross = 1,
        label = 2,
        pencil = 3,
        grip = 4,
        padlock = 5
    };
    static constexpr int rowHeight = 30, top = 6;

    explicit Panel(Callbacks callbacks);
    ~Panel() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void mouseMove(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    bool keyPressed(const juce::KeyPress&) override;

    /** Reads the rows again and makes one screen-reader stand-in per row. */
    void rebuildProxies();
    /** The width that shows every name whole, at least 200. */
    int idealWidth() const;
    /** The row under a point, or -1; the part of that row in `part`. */
    int hitPart(juce::Point<int> point, int& part) const;
    /** The first scene row; the row count when there is none. Moves never go above it. */
    int firstSceneRow() const;
    void pickRow(int row);
    void moveRow(int from, int to);
    void toggleLock(int row);
    void selectRow(int row);
    /** Closes the enclosing pop-up, then runs the action, which carries its own copies. */
    void closeThenRun(std::function<void()> action);

    const std::vector<Row>& getRows() const noexcept { return rows; }
    int getSelectedRow() const noexcept { return selectedRow; }
    int getDropIndex() const noexcept { return dropIndex; }
    int getHoverPart() const noexcept { return hoverPart; }

private:
    juce::Rectangle<int> rowBounds(int row) const;
    juce::Rectangle<float> zone(int row, int part) const;
    bool validRow(int row) const noexcept { return row >= 0 && row < (int) rows.size(); }
    int nameMargin() const noexcept { return callbacks.onLock ? 78 : 54; }

    Callbacks callbacks;
    std::vector<Row> rows;
    std::vector<std::unique_ptr<juce::Component>> proxies;
    int selectedRow = -1, pressedRow = -1, draggedRow = -1, dropIndex = -1;
    int hoverPart = none, pressedPart = none;
    juce::Point<int> pressPosition;
    bool movedSincePress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Panel)
};

/** The pop-up's content: the list inside a viewport that scrolls vertically only. */
class Holder : public juce::Component
{
public:
    Holder(Callbacks callbacks, int launcherWidth, int maxHeight);
    ~Holder() override;

    void resized() override;
    void parentHierarchyChanged() override;

    Panel& getPanel() noexcept { return *panel; }
    juce::Viewport& getViewport() noexcept { return viewport; }

private:
    std::unique_ptr<Panel> panel;
    juce::Viewport viewport;
    bool focusPosted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Holder)
};
} // namespace ScenePicker
