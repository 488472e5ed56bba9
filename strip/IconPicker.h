#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "strip/IconFavourites.h"

#include <functional>
#include <memory>
#include <vector>

class ChannelStrip;

/** The pop-up in which a strip's icon is chosen: a search box, the category list, a scrolling grid of
    icon tiles in sections (Favorites, Recent, then the catalogue's categories), a status line and a
    "None" button. The strip shows the tile under the mouse or the keyboard focus as a preview while
    the picker lives. Favourite and recent icons are kept in the settings file of the store it is handed.
    Thread: message
*/
class IconPicker : public juce::Component, private juce::KeyListener
{
public:
    struct Section
    {
        juce::String title, subText;
        std::vector<int> ids;
        /** Grid coordinates, set by the layout. */
        int top = 0;
        /** True for the catalogue's categories, false for Favorites and Recent. */
        bool isCategory = false;
    };

    struct Tile
    {
        int x = 0, y = 0, width = 40, height = 40, id = 0;
        juce::Rectangle<int> bounds() const noexcept { return {x, y, width, height}; }
    };

    /** The tiles of every section, drawn from the catalogue's cached pictures. */
    class Grid : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        explicit Grid(IconPicker& picker);
        ~Grid() override;
        void mouseMove(const juce::MouseEvent& e) override;
        void mouseExit(const juce::MouseEvent& e) override;
        void mouseUp(const juce::MouseEvent& e) override;
        void paint(juce::Graphics& g) override;
        bool keyPressed(const juce::KeyPress& key) override;

        /** The first tile that holds the point; -1 none. */
        int tileAt(juce::Point<int> p) const;

        std::vector<Tile> tiles;
        std::vector<std::unique_ptr<juce::Component>> proxies;
        int hoverIndex = -1, focusIndex = -1;
        juce::String searchText;

    private:
        IconPicker& picker;
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Grid)
    };

    /** The list of sections on the left; a click scrolls the grid to its section. */
    class Cats : public juce::Component
    {
    public:
        struct Row
        {
            juce::String label;
            int count = 0;
            /** -1 for a separator. */
            int sectionIndex = -1;
            bool isSeparator = false;
        };

        explicit Cats(IconPicker& picker);
        ~Cats() override;
        void mouseUp(const juce::MouseEvent& e) override;
        void paint(juce::Graphics& g) override;
        void resized() override;

        /** Takes the rows and makes one accessible stand-in per row that is not a separator. */
        void setRows(std::vector<Row> newRows);
        /** Selects the row and scrolls the grid to its section. */
        void selectRow(int row);
        /** The y of each row, from 4 down: rows 30 high, separators 9. */
        int rowY(int row) const;
        int rowHeight(int row) const;

        std::vector<Row> rows;
        std::vector<std::unique_ptr<juce::Component>> proxies;
        int selectedRow = -1;

    private:
        IconPicker& picker;
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Cats)
    };

    /** The store is shared with its owner so that it outlives neither: the pop-up may close after the
        window that opened it. */
    IconPicker(ChannelStrip& strip, std::shared_ptr<IconFavourites> store, std::function<void(int)> onChoose);
    ~IconPicker() override;

    /** Rebuilds the sections, the category rows and the tiles from the search text. */
    void rebuildSections();
    /** Places the tiles and makes their accessible stand-ins anew. */
    void layoutGrid();
    /** Records the icon as recent (not for 0), hands it to the choose callback and closes; where the
        recent icons cannot be written the picker stays open and says so. */
    void choose(int id);
    /** Ends the preview and closes the enclosing pop-up. */
    void close();
    void setPreview(int tileIndex);
    void setFocusTile(int tileIndex);
    /** Add to or Remove from Favorites (1), and Choose this icon (2). */
    juce::PopupMenu tileMenu(int id);
    void showTileMenu(int id);
    /** Carries out a result of the tile menu opened while the id was, or was not, a favourite. */
    void tileMenuResult(int id, bool wasFavourite, int result);
    juce::String statusText() const;

    // The favourites and recent store, handed in by the strip's mixer -------------------------------

    juce::PropertiesFile& settingsFile() noexcept { return store->settingsFile(); }
    std::vector<int> loadIds(const juce::String& key) const { return store->loadIds(key); }
    bool saveIds(const juce::String& key, const std::vector<int>& ids) { return store->saveIds(key, ids); }
    bool isFavourite(int id) const { return store->isFavourite(id); }
    bool pushRecent(int id) { return store->pushRecent(id); }
    bool toggleFavourite(int id) { return store->toggleFavourite(id); }

    std::function<void(int)> onChoose;

    const std::vector<Section>& getSections() const noexcept { return sections; }
    juce::TextEditor& searchBox() noexcept { return search; }
    juce::TextButton& noneButton() noexcept { return none; }
    Grid& getGrid() noexcept { return grid; }
    Cats& getCats() noexcept { return cats; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    int getPreviewId() const noexcept { return previewId; }
    /** Why the last write of the favourites or recent icons failed; empty after one that worked. */
    const juce::String& saveProblem() const noexcept { return problem; }

    void parentHierarchyChanged() override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

private:
    class ScrollFollow : public juce::ScrollBar::Listener
    {
    public:
        explicit ScrollFollow(IconPicker& p) : picker(p) {}
        ~ScrollFollow() override;
        void scrollBarMoved(juce::ScrollBar*, double) override;

    private:
        IconPicker& picker;
    };

    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    /** Shows the outcome of a write of the store in the status line; false when it failed. */
    bool reportSave(bool saved);
    bool categoriesShown() const;

    std::shared_ptr<IconFavourites> store;
    int currentId = 0;
    juce::Component::SafePointer<ChannelStrip> strip;
    std::vector<Section> sections;
    juce::TextEditor search;
    juce::TextButton none;
    Grid grid{*this};
    Cats cats{*this};
    ScrollFollow scrollFollow{*this};
    juce::Viewport viewport;
    juce::Rectangle<int> statusLine;
    int previewId = -1;
    juce::uint32 followSuppressedUntil = 0;
    juce::String problem;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(IconPicker)
};
