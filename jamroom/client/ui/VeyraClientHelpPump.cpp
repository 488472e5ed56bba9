// The customer's remote-help pump: the helper's input and window commands applied, the local pointer
// reported and, at the pump's pace, the program's windows captured and handed to the library.
#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/ui/VeyraHostWindows.h"
#include "remotehelp/RemoteView.h"

#include <cstring>
#include <vector>

namespace
{

constexpr int keyKind = 5;
constexpr int closeCommand = 1;
constexpr int moveCommand = 2;
constexpr uint32_t idlePictureMs = 66;
constexpr uint32_t mayCloseAndMove = 3;

/** The root for surface 0, the captured window of any other id. */
juce::Component* componentOf(int surface, juce::Component& root, const VeyraHelp::HostWindows& windows)
{
    return surface == 0 ? &root : windows.window(surface);
}

/** The window itself or its content component is kept from the helper. */
bool windowExcluded(const juce::DocumentWindow& window)
{
    return RemoteView::isExcluded(&window) || RemoteView::isExcluded(window.getContentComponent());
}

} // namespace

void VeyraClient::applyWindowCommands(juce::Component& root, VeyraHelp::HostWindows& windows)
{
    veyra_window_command c;
    while (veyra_help_next_window_command(handle, &c) == 1)
    {
        if (c.surface == 0)
            continue; // the main window is never closed or moved from afar
        auto* window = dynamic_cast<juce::DocumentWindow*>(componentOf(c.surface, root, windows));
        if (window == nullptr || windowExcluded(*window))
            continue;
        windows.noteRemoteInput();
        if (c.kind == closeCommand)
            window->userTriedToCloseWindow();
        else if (c.kind == moveCommand)
        {
            const auto origin = root.getScreenPosition();
            window->setBounds(origin.x + c.x, origin.y + c.y, window->getWidth(), window->getHeight());
        }
    }
}

void VeyraClient::helpHostPump(juce::Component& root, VeyraHelp::HostWindows& windows,
                               const std::function<void(juce::Point<int>, bool)>& pointer)
{
    // 1. The helper's input, each event acknowledged whether or not its window still exists.
    bool tookInput = false;
    veyra_input in;
    while (veyra_help_next_input(handle, &in) == 1)
    {
        const VeyraHelp::InputEvent event = unpackInput(in);
        if (auto* target = componentOf(event.surface, root, windows))
        {
            const juce::Point<int> local(juce::roundToInt(event.x * (float) target->getWidth()),
                                         juce::roundToInt(event.y * (float) target->getHeight()));
            const auto onScreen = target->localPointToGlobal(local);
            windows.inject(event, *target);
            if (event.kind != keyKind && pointer)
                pointer(onScreen, event.left || event.right || event.middle);
        }
        veyra_help_input_done(handle, in.sequence);
        tookInput = true;
    }

    // 2. Window commands.
    applyWindowCommands(root, windows);

    // 3. The local pointer, inside the main window or not. The framework's mouse position is already in
    // the desktop's logical units, so it is not scaled again here.
    const auto mouse = root.getLocalPoint(nullptr, juce::Desktop::getInstance().getMousePosition());
    const bool inside =
        mouse.x >= 0 && mouse.x < root.getWidth() && mouse.y >= 0 && mouse.y < root.getHeight();
    const float w = root.getWidth() < 2 ? 1.0f : (float) root.getWidth();
    const float h = root.getHeight() < 2 ? 1.0f : (float) root.getHeight();
    veyra_help_pointer(handle, (float) mouse.x / w, (float) mouse.y / h, inside ? 1 : 0);

    // 4. Pacing: a picture follows input at once, otherwise at most one every 66 ms.
    const uint32_t now = pictureClock();
    if (!(tookInput || now - lastPictureMs >= idlePictureMs) || veyra_help_frame_wanted(handle) == 0)
        return;

    // 5. and 6. Capture and describe.
    const auto start = juce::Time::getHighResolutionTicks();
    windows.capture(root);
    const auto& surfaces = windows.surfaces();
    std::vector<veyra_help_image> images(surfaces.size());
    std::vector<veyra_rect> rects(surfaces.size());
    for (size_t i = 0; i < surfaces.size(); ++i)
    {
        const auto& s = surfaces[i];
        veyra_help_image& image = images[i];
        std::memset(&image, 0, sizeof(image));
        image.surface = s.id;
        image.order = s.index;
        image.x = s.x;
        image.y = s.y;
        image.width = s.width;
        image.height = s.height;
        image.stride = s.width * 4;
        if (s.changed)
        {
            image.pixels = s.pixels;
            rects[i] = {s.dirty.getX(), s.dirty.getY(), s.dirty.getWidth(), s.dirty.getHeight()};
            image.rects = &rects[i];
            image.rect_count = 1;
        }
        if (s.id == 0)
            continue;
        auto* window = dynamic_cast<juce::DocumentWindow*>(windows.window(s.id));
        if (window != nullptr && window->isUsingNativeTitleBar())
            veyra_help_surface(handle, s.id, window->getName().toRawUTF8(),
                               windowExcluded(*window) ? 0u : mayCloseAndMove);
        else
            veyra_help_surface(handle, s.id, nullptr, 0);
    }

    // 7. Send; a refused picture makes the next one whole.
    const double ms =
        juce::Time::highResolutionTicksToSeconds(juce::Time::getHighResolutionTicks() - start) * 1000.0;
    const int captureMs = (int) std::max(ms, 0.0);
    if (veyra_help_send_frame(handle, images.data(), (int) images.size(), captureMs) != 0)
        lastPictureMs = now;
    else
        windows.clear();
}
