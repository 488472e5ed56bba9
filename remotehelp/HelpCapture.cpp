/*
 * Turns the main window and the program's other open windows into pixel buffers, each with an id,
 * a position and the band of rows changed since the last capture. captureWindows paints each
 * window while the capturing flag is up, has maskUnshared cover native views, and compares the
 * pixels through markChanges. The record is both input and output: old ids and pixels are read
 * from it until the loop ends.
 */
#include "remotehelp/HelpCapture.h"

#include "player/ui/VellVideoView.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <algorithm>
#include <cstring>

namespace
{
constexpr const char* keptOutProperty = "notInPictures";

/** Draws the component on the customer's screen as always and draws nothing into a remote picture. */
struct LeaveOutOfPictures : juce::ImageEffectFilter
{
    void applyEffect(juce::Image& image, juce::Graphics& g, float, float alpha) override
    {
        // The framework has already rendered the component and its children into the image, so
        // returning here leaves all of them out.
        if (VeyraHelp::capturing)
            return;
        g.setOpacity(alpha);
        g.drawImageAt(image, 0, 0);
    }
};

LeaveOutOfPictures& leaveOut()
{
    // Shared by every component kept out: it holds nothing and follows the flag of the one message thread.
    static LeaveOutOfPictures effect;
    return effect;
}

/** Views that show a native window of their own, which the framework cannot paint into an image: plug-in
    editors embedded through XEmbed, and the video view standing in for the system's video window. */
bool isNativeView(juce::Component& c)
{
    return dynamic_cast<juce::XEmbedComponent*>(&c) != nullptr || dynamic_cast<VellVideoView*>(&c) != nullptr;
}

bool isOtherWindowTaken(juce::Component& c)
{
    if (!c.isVisible() || c.getWidth() <= 0 || c.getHeight() <= 0)
        return false;
    // The privacy texts promise that file dialogs and what is kept out stay on the customer's screen.
    if (dynamic_cast<juce::FileChooserDialogBox*>(&c) != nullptr || VeyraHelp::isKeptOutOfPictures(&c))
        return false;
    if (auto* parent = c.getParentComponent())
        return parent->isShowing();
    // A top-level window counts only while it has a native window that is not minimised.
    auto* peer = c.getPeer();
    return c.isOnDesktop() && peer != nullptr && !peer->isMinimised();
}

// A window keeps its id from one capture to the next. A new one takes the lowest free number: if
// the window with id 1 was deleted and 2 is still open, it gets 1.
int32_t idFor(const VeyraHelp::Capture& old, const std::vector<VeyraHelp::Capture::WindowRef>& taken,
              juce::Component* window)
{
    for (const auto& ref : old.windows)
        if (ref.component.getComponent() == window)
            return ref.id;
    auto used = [&](int32_t n)
    {
        for (const auto& ref : old.windows)
            if (ref.id == n && ref.component != nullptr)
                return true;
        // Windows added earlier in this same capture are not in the old record yet, so their ids
        // are checked too.
        for (const auto& ref : taken)
            if (ref.id == n)
                return true;
        return false;
    };
    for (int32_t n = 1; n < 255; ++n)
        if (!used(n))
            return n;
    // With 1 to 254 all in use, further windows share 255.
    return 255;
}

void markChanges(VeyraHelp::Capture::Surface& s, const std::vector<VeyraHelp::Capture::Surface>& old)
{
    // Only a surface of equal id and size is comparable; the equal size also keeps the row
    // comparison inside both buffers. Without a match the whole surface counts as changed.
    const auto previous = std::find_if(
        old.begin(), old.end(),
        [&](const auto& o) { return o.id == s.id && o.width == s.width && o.height == s.height; });
    if (previous == old.end())
    {
        s.changed = true;
        s.dirtyX = 0;
        s.dirtyY = 0;
        s.dirtyWidth = s.width;
        s.dirtyHeight = s.height;
        return;
    }
    const size_t stride = (size_t) s.width * 4;
    int first = -1, last = -1;
    for (int row = 0; row < s.height; ++row)
        if (std::memcmp(s.pixels.data() + stride * (size_t) row,
                        previous->pixels.data() + stride * (size_t) row, stride) != 0)
        {
            if (first < 0)
                first = row;
            last = row;
        }
    // The changed area is one full-width band from the first to the last differing row: rows 10
    // and 14 give y 10 and height 5, including equal rows between them.
    s.changed = first >= 0;
    s.dirtyX = 0;
    s.dirtyY = s.changed ? first : 0;
    s.dirtyWidth = s.changed ? s.width : 0;
    s.dirtyHeight = s.changed ? last - first + 1 : 0;
}
} // namespace

void VeyraHelp::Capture::clear()
{
    surfaces.clear();
    windows.clear();
}

void VeyraHelp::keepOutOfPictures(juce::Component& component)
{
    // The property lets a whole window be skipped and is inherited by children; the effect blanks
    // the component inside a window that is pictured. The component stores just a pointer to the
    // effect, which therefore has to outlive it.
    component.getProperties().set(keptOutProperty, true);
    component.setComponentEffect(&leaveOut());
}

bool VeyraHelp::isKeptOutOfPictures(const juce::Component* component)
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if ((bool) c->getProperties().getWithDefault(keptOutProperty, false))
            return true;
    return false;
}

void VeyraHelp::maskUnshared(juce::Component* root, juce::Component* parent, juce::Graphics& g)
{
    if (root == nullptr || parent == nullptr)
        return;
    for (auto* child : parent->getChildren())
    {
        if (!child->isVisible())
            continue;
        if (!isNativeView(*child))
        {
            maskUnshared(root, child, g);
            continue;
        }
        // The bounds are relative to the parent but the drawing is in root coordinates: a view at
        // (10, 20) in a parent at (100, 50) is covered at (110, 70).
        const auto area = root->getLocalArea(parent, child->getBounds());
        g.setColour(juce::Colour(0xff2a2a2e));
        g.fillRect(area);
        // The margin shrinks for tiny views, so the text area cannot get a negative size.
        const auto text =
            area.reduced(juce::jmin(6, area.getWidth() / 2), juce::jmin(6, area.getHeight() / 2));
        g.setColour(juce::Colour(0xff909098));
        g.setFont(juce::Font(14.0f));
        g.drawFittedText("Plug-in or video view is not shared", text, juce::Justification::centred, 3);
    }
}

void VeyraHelp::captureWindows(Capture& capture, juce::Component* mainWindow)
{
    if (mainWindow == nullptr)
        return;
    std::vector<juce::Component*> list{mainWindow};
    std::vector<juce::Component*> others;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent(i); c != mainWindow && isOtherWindowTaken(*c))
            others.push_back(c);
    // The desktop lists windows from back to front, so dropping from the beginning keeps the
    // frontmost ones.
    if ((int) others.size() > maxOtherWindows)
        others.erase(others.begin(), others.end() - maxOtherWindows);
    list.insert(list.end(), others.begin(), others.end());

    const auto origin = mainWindow->getScreenPosition();
    // The earlier value is put back at the end, so a capture started within another does not lower
    // the flag too soon.
    const bool wasCapturing = capturing;
    capturing = true;

    std::vector<Capture::Surface> surfaces;
    std::vector<Capture::WindowRef> windows;
    for (size_t index = 0; index < list.size(); ++index)
    {
        auto* window = list[index];
        Capture::Surface s;
        s.id = index == 0 ? 0 : idFor(capture, windows, window);
        s.index = (int32_t) index;
        // Offsets from the main window may be negative: with it at (200, 100), a window at (150,
        // 130) gets (-50, 30).
        const auto at = window->getScreenPosition() - origin;
        s.x = at.x;
        s.y = at.y;
        // A larger window is cut off at the limit, not scaled; the minimum of 1 keeps the image
        // valid for an empty window.
        s.width = juce::jlimit(1, maxSurfaceSide, window->getWidth());
        s.height = juce::jlimit(1, maxSurfaceSide, window->getHeight());

        juce::Image image(juce::Image::ARGB, s.width, s.height, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            // Passing true ignores the window's own transparency.
            window->paintEntireComponent(g, true);
            maskUnshared(window, window, g);
        }
        s.pixels.resize((size_t) s.width * (size_t) s.height * 4);
        const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
        const size_t stride = (size_t) s.width * 4;
        // Rows are copied one by one into a buffer without padding, the layout markChanges relies
        // on.
        for (int row = 0; row < s.height; ++row)
            std::memcpy(s.pixels.data() + stride * (size_t) row, data.getLinePointer(row), stride);
        markChanges(s, capture.surfaces);
        if (index > 0)
            windows.push_back({window, s.id});
        surfaces.push_back(std::move(s));
    }
    // Replaced only now, because idFor and markChanges needed the previous capture for every
    // window.
    capture.surfaces = std::move(surfaces);
    capture.windows = std::move(windows);
    capturing = wasCapturing;
}
