// The C functions of remote-help pictures and input: the customer's pictures, pointer and the helper's
// input and window commands on the customer side; the lent picture, surface descriptions, input, window
// commands, picture mode and figures on the helper side.
#include "jamroom/lib/VeyraHandle.h"
#include "jamroom/lib/veyra.h"
#include "remotehelp/lib/FrameEncoder.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

using norvex::veyra::HelpHost;
namespace help = norvex::veyra::help;

// These records cross the C boundary, so a changed size or offset must stop the build here. The
// frame holds eight surfaces: 40 bytes of header and 8 times 40 make 360.
static_assert(sizeof(veyra_rect) == 16);
static_assert(sizeof(veyra_help_image) == 56);
static_assert(offsetof(veyra_help_image, pixels) == 24);
static_assert(offsetof(veyra_help_image, stride) == 32);
static_assert(offsetof(veyra_help_image, rects) == 40);
static_assert(offsetof(veyra_help_image, rect_count) == 48);
static_assert(sizeof(veyra_frame_surface) == 40);
static_assert(offsetof(veyra_frame_surface, pixels) == 24);
static_assert(offsetof(veyra_frame_surface, serial) == 36);
static_assert(sizeof(veyra_frame) == 360);
static_assert(offsetof(veyra_frame, reconnecting) == 32);
static_assert(offsetof(veyra_frame, surfaces) == 40);
static_assert(sizeof(veyra_surface_info) == 144);
static_assert(offsetof(veyra_surface_info, title) == 12);
static_assert(sizeof(veyra_input) == 52);
static_assert(offsetof(veyra_input, key) == 44);
static_assert(sizeof(veyra_window_command) == 16);
static_assert(sizeof(veyra_view_info) == 56);
static_assert(offsetof(veyra_view_info, queue_ms) == 48);
static_assert(sizeof(veyra_latency) == 40);

namespace
{

// Surface ids are narrowed to uint8_t further down, so 255 is the highest that keeps its value.
constexpr int maxSurfaceId = 255;
constexpr int maxKey = 27;
constexpr uint32_t maxPictureMode = 2;
constexpr size_t viewInfoSize = sizeof(veyra_view_info);

// Gives null for a null handle, a missing HelpHost or a role the host was not created with. The
// functions below use this one test to keep customer calls and helper calls apart.
HelpHost* hostWith(veyra* handle, uint32_t role)
{
    HelpHost* host = handle != nullptr ? handle->helpHost.get() : nullptr;
    return host != nullptr && (host->roles() & role) != 0 ? host : nullptr;
}

HelpHost* customerHost(veyra* handle)
{
    return hostWith(handle, HelpHost::customerRole);
}

HelpHost* helperHost(veyra* handle)
{
    return hostWith(handle, HelpHost::helperRole);
}

// lowest is 0 where surface 0 is accepted, as for pictures, input and descriptions, and 1 where it
// is not: it cannot be offered, closed or moved as a window.
bool isSurfaceId(int id, int lowest)
{
    return id >= lowest && id <= maxSurfaceId;
}

// The caller must have checked the surface id, as the cast would turn 256 into 0. The order is
// clamped instead, so 300 becomes 255 and -5 becomes 0. Pixels are not copied here: the result
// points into the caller's image.
help::SurfacePicture pictureOf(const veyra_help_image& image)
{
    help::SurfacePicture p;
    p.id = static_cast<uint8_t>(image.surface);
    p.layer = static_cast<uint8_t>(std::clamp(image.order, 0, 255));
    p.x = image.x;
    p.y = image.y;
    p.width = image.width;
    p.height = image.height;
    p.pixels = static_cast<const uint8_t*>(image.pixels);
    p.stride = image.stride;
    // Null rects or a count of 0 or less leave the dirty list empty.
    if (image.rects != nullptr && image.rect_count > 0)
        for (int i = 0; i < image.rect_count; ++i)
        {
            const veyra_rect& r = image.rects[i];
            p.dirty.push_back(help::Rect{r.x, r.y, r.width, r.height});
        }
    return p;
}

void fillFromSender(veyra_view_info& info, const help::Sender::PictureInfo& p)
{
    info.picture_mode = p.mode;
    info.mode_confirmed = p.helperChose ? 1 : 0;
    info.fps = p.fps;
    info.kbps = p.sentKbps;
    info.level_percent = p.level;
    info.jpeg_quality = p.jpegQuality;
    info.full_chroma = p.fullChroma ? 1 : 0;
    // The rung is clamped because it indexes a table, so a value outside it uses the nearest
    // entry.
    info.half_size = help::qualityRungs[std::clamp(p.rung, 0, help::rungCount - 1)].half ? 1 : 0;
    info.stepped_down = p.belowBest ? 1 : 0;
    info.min_fps = p.fpsFloor;
    info.queue_ms = p.queueMs;
}

// Mode, frame rate and received kbps are filled in every time. The rest comes from the last state
// the receiver got, and is used only while that state is recent.
void fillFromReceiver(veyra_view_info& info, const help::Receiver::ViewInfo& v)
{
    info.picture_mode = v.requestedMode;
    info.mode_confirmed = v.modeShown ? 1 : 0;
    info.fps = v.framesLastSecond;
    info.kbps = v.receivedKbps;
    if (!v.heardRecently)
    {
        // Marks these figures as unknown with -1, since 0 would read as a real value, such as a
        // chroma flag that is off.
        for (int* field : {&info.level_percent, &info.jpeg_quality, &info.full_chroma, &info.half_size,
                           &info.stepped_down, &info.min_fps})
            *field = -1;
        info.queue_ms = -1.0;
        return;
    }
    const help::PictureState& s = v.lastState;
    info.level_percent = s.level;
    info.jpeg_quality = s.quality;
    info.full_chroma = (s.flags & help::PictureState::fullChroma) != 0 ? 1 : 0;
    info.half_size = (s.flags & help::PictureState::halfSize) != 0 ? 1 : 0;
    info.stepped_down = (s.flags & help::PictureState::belowBest) != 0 ? 1 : 0;
    info.min_fps = s.frameRateFloor;
    info.queue_ms = s.queueDelayMs;
}

} // namespace

extern "C"
{
    int veyra_help_frame_wanted(veyra* handle)
    {
        HelpHost* host = customerHost(handle);
        return host != nullptr && host->pictureSender().poll() ? 1 : 0;
    }

    int veyra_help_send_frame(veyra* handle, const veyra_help_image* images, int count, int capture_ms)
    {
        HelpHost* host = customerHost(handle);
        // A count of 0 is accepted, even with null images, and submits an empty list.
        if (host == nullptr || count < 0 || (count > 0 && images == nullptr))
            return 0;
        std::vector<help::SurfacePicture> pictures;
        pictures.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            // An image with a bad id is left out and the others are still sent, so the result does
            // not tell that one was skipped.
            if (!isSurfaceId(images[i].surface, 0))
                continue;
            help::SurfacePicture p = pictureOf(images[i]);
            // Surface 0 cannot be offered, so it is not looked up and keeps the default title and
            // permissions.
            if (p.id != 0)
            {
                // One copy is taken under the lock, so title and permissions belong to the same
                // offer even if the host changes it meanwhile. A window not offered goes out
                // untitled, and the helper may neither close nor move it.
                const HelpHost::Surface offered = host->offeredSurface(p.id);
                p.titled = offered.present;
                p.mayClose = offered.present && offered.mayClose;
                p.mayMove = offered.present && offered.mayMove;
                p.title = offered.present ? offered.title : std::string();
            }
            pictures.push_back(std::move(p));
        }
        // Milliseconds become microseconds, so 12 gives 12000; a negative time counts as 0.
        const uint32_t hostMicros = static_cast<uint32_t>(std::max(capture_ms, 0)) * 1000u;
        return host->pictureSender().submitFrame(pictures, hostMicros) ? 1 : 0;
    }

    int veyra_help_surface(veyra* handle, int surface, const char* title, uint32_t flags)
    {
        HelpHost* host = customerHost(handle);
        // Id 0 is refused here, which is why sending a frame need not look it up.
        if (host == nullptr || !isSurfaceId(surface, 1))
            return 0;
        host->offerSurface(surface, title, flags);
        return 1;
    }

    void veyra_help_pointer(veyra* handle, float x, float y, int inside)
    {
        if (HelpHost* host = customerHost(handle))
            host->pictureSender().setPointer(x, y, inside != 0);
    }

    int veyra_help_next_input(veyra* handle, veyra_input* out)
    {
        if (out == nullptr)
            return 0;
        // Cleared before anything can fail, so a result of 0 leaves zeros and not the previous
        // event.
        std::memset(out, 0, sizeof(*out));
        HelpHost* host = customerHost(handle);
        help::InputEvent e;
        if (host == nullptr || !host->pictureSender().nextInput(e))
            return 0;
        // The host gives this number back through veyra_help_input_done once it has applied the
        // event.
        out->sequence = e.sequence;
        out->kind = e.kind;
        out->surface = e.surface;
        out->x = e.x;
        out->y = e.y;
        out->buttons = e.buttons;
        out->modifiers = e.modifiers;
        out->wheel_x = e.wheelX;
        out->wheel_y = e.wheelY;
        out->wheel_flag_1 = e.wheelSmooth ? 1 : 0;
        out->wheel_flag_2 = e.wheelReversed ? 1 : 0;
        out->key = e.keyCode;
        out->character = static_cast<int>(e.character);
        return 1;
    }

    void veyra_help_input_done(veyra* handle, uint32_t sequence)
    {
        if (HelpHost* host = customerHost(handle))
            host->pictureSender().setInputApplied(sequence);
    }

    int veyra_help_next_window_command(veyra* handle, veyra_window_command* out)
    {
        if (out == nullptr)
            return 0;
        std::memset(out, 0, sizeof(*out));
        HelpHost* host = customerHost(handle);
        help::WindowCommand c;
        // Takes one command per call; the host calls again until the result is 0 to empty the
        // queue.
        if (host == nullptr || !host->pictureSender().nextWindowCommand(c))
            return 0;
        out->kind = c.kind;
        out->surface = c.surface;
        out->x = c.x;
        out->y = c.y;
        return 1;
    }

    int veyra_support_frame(veyra* handle, veyra_frame* out)
    {
        if (out == nullptr)
            return 0;
        // Clearing the record also drops the pixel pointers of the last frame, which lendPicture
        // is about to give back.
        std::memset(out, 0, sizeof(*out));
        HelpHost* host = helperHost(handle);
        // A result of 0 can mean no helper role or a lent picture without surfaces. The host calls
        // veyra_support_frame_done when it has finished reading; the next call here also gives the
        // old picture back.
        return host != nullptr ? host->lendPicture(*out) : 0;
    }

    void veyra_support_frame_done(veyra* handle)
    {
        if (HelpHost* host = helperHost(handle))
            host->returnPicture();
    }

    int veyra_support_surface(veyra* handle, int surface, veyra_surface_info* out)
    {
        if (out == nullptr)
            return 0;
        std::memset(out, 0, sizeof(*out));
        HelpHost* host = helperHost(handle);
        help::Receiver::Description d;
        // The id is checked before it is narrowed, and d is read only after surfaceInfo has
        // succeeded.
        if (host == nullptr || !isSurfaceId(surface, 0) ||
            !host->pictureReceiver().surfaceInfo(static_cast<uint8_t>(surface), d))
            return 0;
        // A known surface without a title still returns 1, with present set to 0, so the host has
        // to look at both.
        out->present = d.titled ? 1 : 0;
        out->may_close = d.mayClose ? 1 : 0;
        out->may_move = d.mayMove ? 1 : 0;
        HelpHost::copyText(out->title, sizeof(out->title), d.title);
        return 1;
    }

    int veyra_support_send_input(veyra* handle, const veyra_input* in)
    {
        HelpHost* host = helperHost(handle);
        // Kind, surface and key are checked before they are narrowed, and a value out of range
        // refuses the whole event. Without that, surface 256 would arrive as surface 0.
        if (host == nullptr || in == nullptr || in->kind < help::InputEvent::mouseMove ||
            in->kind > help::InputEvent::key || !isSurfaceId(in->surface, 0) || in->key < 0 ||
            in->key > maxKey)
            return 0;
        help::InputEvent e;
        e.kind = static_cast<uint8_t>(in->kind);
        e.surface = static_cast<uint8_t>(in->surface);
        e.x = in->x;
        e.y = in->y;
        // Only the low eight bits are kept, so 0x101 is sent as 1; extra bits do not refuse the
        // event.
        e.buttons = static_cast<uint8_t>(in->buttons & 0xFF);
        e.modifiers = static_cast<uint8_t>(in->modifiers & 0xFF);
        e.wheelX = in->wheel_x;
        e.wheelY = in->wheel_y;
        e.wheelSmooth = in->wheel_flag_1 != 0;
        e.wheelReversed = in->wheel_flag_2 != 0;
        e.keyCode = static_cast<uint16_t>(in->key);
        e.character = static_cast<uint32_t>(in->character);
        return host->pictureReceiver().sendInput(e) ? 1 : 0;
    }

    int veyra_support_close_window(veyra* handle, int surface)
    {
        HelpHost* host = helperHost(handle);
        return host != nullptr && isSurfaceId(surface, 1) &&
                       host->pictureReceiver().closeWindow(static_cast<uint8_t>(surface))
                   ? 1
                   : 0;
    }

    int veyra_support_move_window(veyra* handle, int surface, int x, int y)
    {
        HelpHost* host = helperHost(handle);
        constexpr int limit = help::WindowCommand::limit;
        return host != nullptr && isSurfaceId(surface, 1) &&
                       host->pictureReceiver().moveWindow(static_cast<uint8_t>(surface),
                                                          std::clamp(x, -limit, limit),
                                                          std::clamp(y, -limit, limit))
                   ? 1
                   : 0;
    }

    int veyra_support_picture_mode(veyra* handle)
    {
        HelpHost* host = helperHost(handle);
        // 0 is also a mode that can be set, so the result alone does not tell a missing helper
        // role from mode 0.
        return host != nullptr ? host->pictureReceiver().requestedMode.load() : 0;
    }

    int veyra_support_set_picture_mode(veyra* handle, uint32_t mode)
    {
        HelpHost* host = helperHost(handle);
        // Modes 0 to 2 are taken; the check comes before the cast, which would turn 256 into 0.
        if (host == nullptr || mode > maxPictureMode)
            return 0;
        host->pictureReceiver().setPictureMode(static_cast<uint8_t>(mode));
        return 1;
    }

    int veyra_support_view(veyra* handle, veyra_view_info* info)
    {
        // A record that is too short is refused untouched. From a longer one only the part known
        // here is cleared, and its size is kept.
        if (info == nullptr || info->size < viewInfoSize)
            return 0;
        const uint32_t size = info->size;
        std::memset(info, 0, viewInfoSize);
        info->size = size;
        HelpHost* host = handle != nullptr ? handle->helpHost.get() : nullptr;
        if (host == nullptr)
            return 0;
        const bool helps = (host->roles() & HelpHost::helperRole) != 0;
        // Set before the phase test, so a helper reads its chosen mode even when the result is 0
        // because no pictures are flowing.
        info->picture_mode = helps ? host->pictureReceiver().requestedMode.load() : 0;

        veyra_help_info status{};
        status.size = sizeof(status);
        // The result need not be checked: when status returns false, role and phase stay 0 and the
        // phase test below returns 0.
        host->status(&status);
        info->role = status.role;
        // Figures are given only in shared phases 7 and 8, which are customer phases 5 and 6 and
        // helper phases 4 and 5 in the sessions' own numbering. Changing the tables in HelpHost
        // changes what passes here.
        if (status.phase != 7 && status.phase != 8)
            return 0;
        // One of the two roles is certain at this point, as a phase of 7 or 8 is set only together
        // with role 1 or 2.
        if (status.role == 2)
            fillFromReceiver(*info, host->pictureReceiver().viewInfo());
        else
            fillFromSender(*info, host->pictureSender().pictureInfo());
        return 1;
    }

    int veyra_support_latency(veyra* handle, veyra_latency* out)
    {
        if (out == nullptr)
            return 0;
        std::memset(out, 0, sizeof(*out));
        HelpHost* host = helperHost(handle);
        if (host == nullptr)
            return 0;
        const help::Receiver::LatencySummary s = host->pictureReceiver().latencySummary();
        out->fps = s.framesLastSecond;
        // The result is 1 even before anything was measured, so the host should look at samples
        // before it shows the times.
        out->samples = s.count;
        out->last_ms = s.lastRoundTrip;
        out->median_ms = s.median;
        out->p95_ms = s.p95;
        out->mean_ms = s.mean;
        return 1;
    }
}
