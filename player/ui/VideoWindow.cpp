/*
 * Builds the video window, its row of transport keys and the position bar, and reports what the
 * user does through callbacks that the owner sets. The body with picture and keys is a member of
 * the window but can be held by another component while pinned, so the window never owns it as
 * content. Showing a file closes the old video, resets the synchroniser and loads the new one,
 * whose result decides whether the video counts as ready. The control functions built in the
 * constructor lead to the body's video view.
 */
#include "player/ui/VideoWindow.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "player/MediaFiles.h"

namespace RecorderUi
{
namespace
{
// The texts and the transport index of one key. The index is not the key's place in the row: Play
// is fourth but sends 1, so a click has to go through this table.
struct KeySpec
{
    const char* name;
    const char* tooltip;
    const char* learn;
    int index;
};

// The keys in their row, left to right, with the transport index each sends.
constexpr KeySpec keySpecs[9] = {
    {"Previous song", "Previous song in this list", "app/mediaPrev", 0},
    {"Back 5 seconds", "Back 5 seconds", "", 7},
    {"Stop", "Stop (a second press goes back to the start of the song).", "app/mediaStop", 2},
    {"Play", "Play / pause", "app/mediaPlay", 1},
    {"Record", "Record", "app/mediaRec", 3},
    {"Forward 5 seconds", "Forward 5 seconds", "", 8},
    {"Next song", "Next song in this list", "app/mediaNext", 4},
    {"Loop", "Loop: play this song again and again", "app/mediaLoop", 5},
    {"Shuffle", "Shuffle: the next song is a random one from this list", "app/mediaShuffle", 6},
};

// showFile() adds the full strip's 72 px as a number of its own when it sizes the window; the two
// must change together.
constexpr int stripHeight = 72, compactStripHeight = 36;
} // namespace

VideoWindow::Body::Body()
    : keys{{0, Lang::tr(keySpecs[0].name)}, {1, Lang::tr(keySpecs[1].name)}, {2, Lang::tr(keySpecs[2].name)},
           {3, Lang::tr(keySpecs[3].name)}, {4, Lang::tr(keySpecs[4].name)}, {5, Lang::tr(keySpecs[5].name)},
           {6, Lang::tr(keySpecs[6].name)}, {7, Lang::tr(keySpecs[7].name)}, {8, Lang::tr(keySpecs[8].name)}}
{
    setTitle(Lang::tr("Video"));
    video.setTitle(Lang::tr("Video picture"));
    addAndMakeVisible(video);
    // The picture's height depends on whether subtitles are active, so a change lays the body out
    // again; resized() also shows or hides the bar.
    subtitleBar.onActiveChanged = [this] { resized(); };
    addChildComponent(subtitleBar);
    for (int i = 0; i < 9; ++i)
    {
        keys[i].setTooltip(Lang::tr(keySpecs[i].tooltip));
        keys[i].learnId = keySpecs[i].learn;
        addAndMakeVisible(keys[i]);
    }
    onTop.setTitle(Lang::tr("Video window on top"));
    onTop.setTooltip(Lang::tr("On top: the Video window stays above the mixer and the other windows."));
    pin.setTitle(Lang::tr("Pin the video to the sidebar"));
    pin.setTooltip(
        Lang::tr("Pin: the video with its keys goes into the right sidebar, under the Player or the "
                 "Sample Pads. Click again to put it back in this window."));
    addAndMakeVisible(onTop);
    addAndMakeVisible(pin);
    bar.setTitle(Lang::tr("Video position"));
    bar.setTooltip(Lang::tr("The position in the song: click or drag to move there"));
    bar.setRange(0.0, 1.0);
    bar.textFromValueFunction = [](double v) { return TimeText::minSec(v); };
    addAndMakeVisible(bar);
}

void VideoWindow::Body::paint(juce::Graphics& g)
{
    const int s = juce::jmin(getHeight(), compact ? compactStripHeight : stripHeight);
    const juce::Rectangle<int> strip(0, getHeight() - s, getWidth(), s);
    g.setColour(juce::Colours::black);
    g.fillRect(strip);
    Theme::paintPanel(g, strip, 4.0f);
    if (compact)
        return;
    g.setColour(Theme::textNormal);
    g.setFont(juce::Font(13.0f));
    g.drawText(TimeText::minSec(position), elapsedArea, juce::Justification::centredLeft, false);
    g.drawText("-" + TimeText::minSec(juce::jmax(0.0, length - position)), remainingArea,
               juce::Justification::centredRight, false);
}

void VideoWindow::Body::resized()
{
    const int w = getWidth(), h = getHeight();
    const int s = juce::jmin(h, compact ? compactStripHeight : stripHeight);
    const int a = h - s;
    subtitleBar.setVisible(subtitleBar.active);
    int pictureHeight = a;
    if (subtitleBar.active)
    {
        // Active subtitles take up to 46 px from the picture rather than cover it: in a body 432
        // px high the strip leaves 360, and the picture gets 314.
        const int line = juce::jmin(a, 46);
        subtitleBar.setBounds(0, a - line, w, line);
        pictureHeight = a - line;
    }
    video.setBounds(0, 0, w, pictureHeight);

    const int u = juce::jmax(0, w - 20);
    for (auto& key : keys)
        key.setVisible(!compact);
    bar.setVisible(!compact);
    if (compact)
    {
        // Keeps a 10 px margin at the right edge and centres the 28 px button in the 36 px strip,
        // with 4 px above and below.
        pin.setBounds(u >= 52 ? u - 42 : 10, a + (s > 8 ? s - 36 : -28) / 2 + 4, 52, 28);
        elapsedArea = remainingArea = {};
        return;
    }
    // The strip splits into a row of up to 30 px for the times and the bar, and the rest, 42 of 72
    // px, for the keys.
    const int r = juce::jmin(s, 30);
    const int lw = juce::jmin(u, 56);
    const int rw = juce::jmin(u - lw, 56);
    elapsedArea = {10, a + 6, lw, juce::jmax(0, r - 12)};
    remainingArea = {u - rw + 10, a + 6, rw, juce::jmax(0, r - 12)};
    bar.setBounds(lw + 14, a + 8, juce::jmax(0, u - lw - rw - 8), juce::jmax(0, r - 16));

    const int g = s - r;
    const int keyY = a + r + (g - 8 > 0 ? g - 36 : -28) / 2 + 4;
    int right = u >= 52 ? u - 42 : 10;
    pin.setBounds(right, keyY, 52, 28);
    int keysWidth = right - 10; // the room left of PIN
    // The layout reads the button's visibility, so setPinned() has to set it before it calls
    // resized().
    if (onTop.isVisible())
    {
        onTop.setBounds(right - 4 - 76, keyY, 76, 28);
        keysWidth = right - 4 - 76 - 6 - 10;
    }
    // The 48 px are eight gaps of 5 plus the extra 8 before Loop. At a width of 640 with the
    // on-top button, keysWidth is 482, and (482 - 48) / 9 = 48 is held to 40.
    const int k = juce::jlimit(18, 40, (keysWidth - 48) / 9);
    const int keyHeight = juce::jmin(juce::jmax(0, g - 8), 34);
    const int gap = k < 30 ? 2 : 5;
    // Centres the row in the room left of the buttons. Keys under 30 px use gaps of 2, so the gaps
    // add up to 24 instead of 48. In the example above the row starts at 241 - 204 + 10 = 47.
    int x = juce::jmax(10, keysWidth / 2 - ((k < 30 ? 24 : 48) + 9 * k) / 2 + 10);
    for (int i = 0; i < 9; ++i)
    {
        // Sets Loop and Shuffle a little apart from the keys before them.
        if (i == 7)
            x += 8;
        keys[i].setBounds(x, a + r + 4, k, keyHeight);
        x += k + gap;
    }
}

VideoWindow::VideoWindow()
    : juce::DocumentWindow(Lang::tr("Video"), juce::Colours::black,
                           juce::DocumentWindow::maximiseButton | juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar(true);
    setResizable(true, false);
    limits.limitWindow(520, 207, 7680, 4392);
    // Non-owned, because the body is a member: the window must not delete it, and it has to be
    // able to move to another parent.
    setContentNonOwned(&body, false);
    centreWithSize(640, 432);

    for (int i = 0; i < 9; ++i)
        body.keys[i].onClick = [this, i]
        {
            if (onControl)
                onControl(keySpecs[i].index);
        };
    body.onTop.onClick = [this]
    {
        // The button toggles itself on a click, so this is already the new state.
        const bool on = body.onTop.getToggleState();
        body.onTop.setToggleState(on, juce::dontSendNotification);
        setAlwaysOnTop(on);
        if (onOnTopChanged)
            onOnTopChanged(on);
        if (A11y::screenReaderActive())
            A11y::announce(*this, Lang::tr(on ? "Video window on top" : "Video window not on top"), false);
    };
    body.onTop.setClickingTogglesState(true);
    body.pin.setClickingTogglesState(true);
    body.pin.onClick = [this]
    {
        if (onPinChanged)
            onPinChanged(body.pin.getToggleState());
    };
    // While the bar is dragged, value changes do not seek; the release sends one seek to the final
    // value. Changes outside a drag seek at once.
    body.bar.onDragStart = [this] { dragging = true; };
    body.bar.onDragEnd = [this]
    {
        dragging = false;
        if (onSeek)
            onSeek(body.bar.getValue());
    };
    body.bar.onValueChange = [this]
    {
        if (!dragging && onSeek)
            onSeek(body.bar.getValue());
    };

    // The view stays the same object when the body changes parents, so these functions need
    // setting up once.
    auto& v = body.video;
    videoControls.position = [&v] { return v.position(); };
    videoControls.seek = [&v](double t) { v.seek(t); };
    videoControls.isPlaying = [&v] { return v.isPlaying(); };
    videoControls.play = [&v] { v.play(); };
    videoControls.pause = [&v] { v.pause(); };
    videoControls.setRate = [&v](double r) { v.setRate(r); };
}

VideoWindow::~VideoWindow()
{
    // The body may sit in the sidebar: it leaves whatever holds it before it goes.
    if (auto* parent = body.getParentComponent())
        parent->removeChildComponent(&body);
    clearContentComponent();
}

bool VideoWindow::hasVideo(const juce::String& file)
{
    // Judges by the extension alone, in upper or lower case; whether the file exists or can be
    // decoded shows at loading.
    return file.isNotEmpty() && juce::File(file).hasFileExtension("mp4;mov;m4v");
}

void VideoWindow::closeButtonPressed()
{
    // The window does not hide itself here; the owner decides in the callback.
    if (onClosed)
        onClosed();
}

bool VideoWindow::showFile(const juce::String& file)
{
    // Asking for the same file again does not reload it, even after a failure; the answer is
    // whether it became ready.
    if (file == shownFile)
        return videoReady;
    shownFile = file;
    videoReady = false;
    body.video.close();
    // Drops the drift, the pending seek and the measured latency, which belonged to the previous
    // video.
    sync = {};
    if (!hasVideo(file))
        return false;
    juce::WeakReference<VideoWindow> weak(this);
    body.video.loadAsync(juce::URL(juce::File(file)),
                         [weak, file](const juce::URL&, juce::Result result)
                         {
                             // The result counts only if the window still exists and still shows
                             // this file. shownFile is therefore set before the load starts.
                             auto* window = weak.get();
                             if (window == nullptr || window->shownFile != file || result.failed())
                                 return;
                             window->videoReady = true;
                             window->body.video.setVolume(0.0);
                             const auto size = window->body.video.nativeSize();
                             if (size.getWidth() <= 0 || size.getHeight() <= 0)
                                 return;
                             // Fits the window to the picture, at most 960 px wide: a 1920 x 1080
                             // video gives 960 x 540, and the key strip makes the height 612. A
                             // title bar that the system draws adds nothing.
                             const int width = juce::jmin(size.getWidth(), 960);
                             const int height =
                                 size.getHeight() * width / (size.getWidth() < 2 ? 1 : size.getWidth()) + 72 +
                                 window->getTitleBarHeight() * (window->isUsingNativeTitleBar() ? 0 : 1);
                             window->setSize(width, height);
                         });
    return true;
}

void VideoWindow::setPinned(bool pin)
{
    pinned = pin;
    body.compact = pin;
    body.pin.setToggleState(pin, juce::dontSendNotification);
    body.onTop.setVisible(!pin);
    if (pin)
    {
        // Releases the body without deleting it, so that another component can take it in, and
        // then hides the empty window.
        clearContentComponent();
        setVisible(false);
    }
    else
    {
        // A body held by another component leaves it first; one that is already the window's
        // content stays where it is.
        if (auto* parent = body.getParentComponent(); parent != nullptr && getContentComponent() != &body)
            parent->removeChildComponent(&body);
        if (getContentComponent() != &body)
            setContentNonOwned(&body, false);
        setVisible(true);
        toFront(true);
    }
    // Called directly because the size may not have changed, and then the new compact state would
    // not reach the layout.
    body.resized();
}
} // namespace RecorderUi
