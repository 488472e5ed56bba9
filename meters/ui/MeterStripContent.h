#pragma once

#include "meters/MeterSuitePictures.h"
#include "meters/ui/MeterStripLargeView.h"
#include "meters/ui/MeterStripPanelBox.h"
#include "meters/ui/MeterStripParts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/ContentSizeLimits.h"
#include "app/WindowBoundsWatch.h"
#include "app/WindowPlace.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MeterSuiteEffect;
class MixerModel;

namespace MeterStripUi
{
/** What the Meter Strip asks of the window that hosts it: the mixer's channels and the model they are
    read in, the Meter Suite it measures with its input channel, and every stored setting. Any hook may
    be empty; the content then skips that step (an empty reader reads as empty, an empty loadLarge as
    off). */
struct Host
{
    /** The mixer's channels in mixer order (left to right), shown on a strip or held alone. */
    std::function<std::vector<ChannelKey>()> channels;
    /** The model the channels are read in: whether the mixer shows each, its name, its meter reading
        and its meter point; it outlives the content. Null: every channel counts as shown, unnamed and
        silent. */
    MixerModel* mixer = nullptr;
    /** Stores the floating window's bounds ("meterStripBounds"). */
    std::function<void(juce::Rectangle<int>)> saveBounds;
    /** "meterStripZoom". */
    int columnWidth = 74;
    std::function<void(int)> saveColumnWidth;
    /** "meterStripPanels". */
    std::function<juce::String()> loadPanels;
    std::function<void(const juce::String&)> savePanels;
    /** The Meter Suite that measures the chosen channel after its fader; made on first use. */
    std::function<MeterSuiteEffect*()> meterSuite;
    /** The session's live Meter Suites, which outlive the content; null: none. */
    const MeterSuiteRegistry* meterSuites = nullptr;
    /** The channel the Meter Suite measures, or none. */
    std::function<std::optional<ChannelKey>()> inputChannel;
    /** Makes that channel the Meter Suite's input and stores its key ("meterSuiteSource"); none leaves
        the Meter Suite without an input and the stored key as it was. */
    std::function<void(std::optional<ChannelKey>)> setInputChannel;
    /** "meterStripLarge". */
    std::function<bool()> loadLarge;
    std::function<void(bool)> saveLarge;
    /** The layout string "meterStripSizes". */
    std::function<juce::String()> loadSizes;
    std::function<void(const juce::String&)> saveSizes;
};

/** The Meter Strip: one meter column per channel the mixer shows, in mixer order, the Meter Suite panels
    (loudness, level or VU, small spectrum, stereo field), the optional large spectrum view and a
    toolbar. It lives in its own window or docked under the mixer; everything it knows of the mixer
    comes through its Host, and it updates 30 times a second, repainting only what changed.
    Thread: message
*/
class Content : public juce::Component, public juce::Timer
{
public:
    static constexpr int numPanels = 4;
    static constexpr int panelColumnWidth = 290;
    static constexpr int toolbarHeight = 32;

    /** The component the columns sit in; a press on it clears the column selection. */
    class Holder : public juce::Component
    {
    public:
        void mouseDown(const juce::MouseEvent&) override
        {
            if (onClick)
                onClick();
        }
        std::function<void()> onClick;
    };

    /** One channel's meter: two bars from -60 to +6 dB, the name above in up to two lines, and the
        highest level since the last reset below. The levels are the channel's meter reading in the
        model; its right-click menu sets the channel's meter point (Input, Pre Fader, Post Fader), which
        its strip's meter shows too. */
    class Column : public juce::Component
    {
    public:
        /** A label that draws its text in at most two lines. */
        class TwoLines : public juce::Label
        {
        public:
            void paint(juce::Graphics& g) override;
        };

        Column(Content& owner, ChannelKey channel, const juce::String& channelName, int index);

        void resized() override;
        void paint(juce::Graphics& g) override;
        void mouseDown(const juce::MouseEvent& e) override;
        bool keyPressed(const juce::KeyPress& key) override;

        /** Whom a source choice applies to, fixed when the menu opens. */
        enum class Scope
        {
            one,
            selected,
            all
        };
        Scope menuScope() const;
        juce::PopupMenu sourceMenu(Scope scope) const;
        /** A result of the source menu: 1 Input, 2 Pre Fader, 3 Post Fader; anything else does nothing. */
        void sourceChosen(int id, Scope scope);
        void showSourceMenu(bool atMouse);
        /** Reads the channel's meter; the readout follows only when `readout` is set. */
        void update(bool readout);
        void updateAccessibleText();
        static void paintBar(juce::Graphics& g, juce::Rectangle<float> bar, float db);
        juce::Rectangle<int> meterArea() const;

        Content& owner;
        const ChannelKey channel;
        const int index;
        bool selected = false;
        juce::Label readout;
        TwoLines name;
        float left = -100.0f, right = -100.0f, hold = -100.0f;
        int shown = -1000;

    private:
        /** The meter area drawn once unlit and once with both bars full, both under the gloss; a tick
            paints the unlit picture and the lit one clipped to the bars' levels, so that 64 columns
            repaint 30 times a second without a gradient each. Made again on a change of size or of the
            theme colours it uses. */
        void makePictures();
        /** The parts of the two bars that these levels light, in the column's own coordinates. */
        std::array<juce::Rectangle<int>, 2> litAreas(float leftDb, float rightDb) const;
        juce::Image unlit, lit;
        juce::uint32 picturesKey = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Column)
    };

    explicit Content(const Host& host);
    ~Content() override;

    void setLarge(bool on, bool byUser);
    void setPanel(int index, bool pinned);
    /** Docked under the mixer: Pin Bottom on, On top hidden, and it takes the width keys itself. */
    void setDocked(bool docked);
    void setColumnWidth(int width);
    void stepColumnWidth(int steps);
    /** Ctrl with "+" or "=", "-" or "_", "0": wider, narrower, 74 px. True when it acted. */
    bool handleWidthKey(const juce::KeyPress& key);

    int preferredWidth() const;
    int panelsWidth() const;
    int visiblePanelCount() const;
    /** The host's Meter Suite, else the first pinned live one, else the first live one, else null. */
    MeterSuiteEffect* activeSuite() const;
    bool panelPinned(int index) const;

    static juce::String panelTitle(int index);
    static int defaultWeight(int index);
    void loadLayout(const juce::String& text);
    juce::String layoutString();
    void saveLayout();
    juce::String panelListString() const;
    void savePanelList();

    /** The channel's name in the model; nothing once the mixer no longer has the channel. */
    std::optional<juce::String> channelName(ChannelKey channel) const;
    /** The channels of the host that the mixer shows, in the host's order. */
    std::vector<ChannelKey> visibleChannels() const;
    void rebuildColumns();
    void refreshInputList();
    void clearSelection();
    void toggleSelected(ChannelKey channel);
    bool isSelected(ChannelKey channel) const;

    /** The panel column without the large view (Part of the layout). */
    void layoutPanels();
    /** The arrangement around the large view; returns what is left for the channel meters. */
    juce::Rectangle<int> layoutLarge(juce::Rectangle<int> area);
    int panelHeight(int index) const;
    void useVerticalLed(int index);

    void resized() override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void timerCallback() override;

    std::function<void(bool)> onLargeChanged, onTopChanged, onPinBottom;
    std::function<void()> onSizeChanged;

    Host host;
    /** What a host without a list of suites lists: nothing. */
    MeterSuiteRegistry noSuites;
    const MeterSuiteRegistry& listedSuites() const noexcept
    {
        return host.meterSuites != nullptr ? *host.meterSuites : noSuites;
    }
    bool docked = false, panelsOpen = false, folded = false;
    bool largeSpectrumFolded = false, largeSpectrogramFolded = false;
    bool levelUp = false, fieldUp = false, led = false, narrowLevel = false;
    float largeShare = 0.0f, spectrumSplit = 0.45f;
    std::array<int, 5> weights{};
    int cardWidth = 0, levelWidth = 100, columnWidth = 74;
    int cardWidthInUse = 290, levelWidthInUse = 0, largestCard = 0, largeViewHeight = 0, levelRoom = 0;
    int areaHeight = 0, dragStart = 0;

    juce::TextButton onTopButton, pinBottomButton, largeButton, panelsButton, narrowerButton, widerButton;
    juce::ComboBox inputList;
    juce::Label postFaderLabel, hintLabel;
    FoldBar foldBar;
    juce::Viewport viewport;
    Holder holder;
    /** The meter screen the columns' pictures are made on, kept once for all of them. */
    MeterSuitePictures columnScreens;
    std::vector<std::unique_ptr<Column>> columns;
    juce::Component panelColumn, panelInner;
    std::array<std::unique_ptr<PanelBox>, numPanels> boxes;
    std::unique_ptr<LargeView> largeView;
    SplitGrab largeHeightGrab, spectrumHeightGrab, spectrumWidthGrab, levelWidthGrab;

    /** A panel-height grab of the panel column with what the pass that placed it knew. */
    struct HeightGrab
    {
        std::unique_ptr<SplitGrab> grab;
        PanelBox* upper = nullptr;
        PanelBox* lower = nullptr;
        int total = 0, freeHeight = 1, startUpper = 0, startLower = 0;
    };
    std::vector<std::unique_ptr<HeightGrab>> heightGrabs;

    std::vector<ChannelKey> builtChannels;
    juce::StringArray builtNames;
    std::vector<ChannelKey> inputChannels;
    std::optional<ChannelKey> lastInput;
    int lastSuiteCount = -1, cachedPreferredWidth = -1, cachedStyleKey = -1;
    int tickA = 0, tickB = 0;
    bool builtBefore = false;
    std::vector<ChannelKey> selection;

    juce::PopupMenu panelsMenu() const;
    /** A result of the Panels menu for panel 0..3. */
    void panelChosen(int index);
    void movePanel(int index, bool up);
    void toggleFold();

private:
    void buildToolbar();
    void layoutToolbar(int width, int height);
    void wireGrabs();
    void showPanelsMenu();
    HeightGrab& heightGrab(size_t index);
    PanelBox* box(int index) const { return boxes[(size_t) index].get(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Content)
};

/** The Meter Strip's own window: it owns its content, follows its size wishes, passes the width keys
    on and stores its bounds whenever it moves or is resized. */
class Window : public juce::DocumentWindow
{
public:
    /** `storedBounds` is "x y width height"; empty or not positive lets the content choose its size. */
    Window(const Host& host, const juce::String& storedBounds);
    ~Window() override;

    Content* content() const;
    void updateLimits();
    /** Puts the window there, moved and shrunk into the work area of its screen with its frame. */
    void placeAt(juce::Rectangle<int> bounds) { placement.place(bounds); }

    void closeButtonPressed() override;
    bool keyPressed(const juce::KeyPress& key) override;

    std::function<void()> onClose;

private:
    WindowPlace::BoundsWatch boundsWatch;
    ContentSizeLimits limits{*this};
    WindowPlace::OpenOnWorkArea placement{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Window)
};
} // namespace MeterStripUi
