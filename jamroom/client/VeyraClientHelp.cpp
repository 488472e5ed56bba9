// The jam-room client's remote-help actions: the customer side's requests and answers, and the helper
// side's join, picture, input, window commands and figures, each one library call.
#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/VeyraLog.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr int customerRole = 1;
constexpr int helperRole = 2;
constexpr int endedPhase = 9;
// The most surfaces pullFrame reads from one frame record, whatever count the library gives.
constexpr int maxSurfaces = 8;

// The field's size comes from its array type, so this takes arrays only, not pointers; text that
// fills the field without a terminator ends at N bytes.
template <size_t N> juce::String textOf(const char (&field)[N])
{
    return juce::String::fromUTF8(field, (int) strnlen(field, N));
}

} // namespace

VeyraHelp::Status VeyraClient::helpStatusFor(int role)
{
    VeyraHelp::Status s;
    veyra_help_info info;
    std::memset(&info, 0, sizeof(info));
    // Has to follow the memset, which would clear it again.
    info.size = sizeof(info);
    // One library status serves both roles, so the role check keeps a helper's session from
    // showing up as the customer's, and the other way round. A failed call gives the default
    // status as well.
    if (helpLibrary.status(handle, &info) == 0 || info.role != role)
        return s;
    s.phase = info.phase;
    s.endReason = info.end_code;
    s.paused = info.paused != 0;
    s.codeSecondsLeft = info.code_seconds;
    s.answerSecondsLeft = info.answer_seconds;
    s.elapsedSeconds = info.connected_seconds;
    s.limitSecondsLeft = info.limit_seconds;
    s.helperSecondsLeft = info.accept_seconds;
    s.code = textOf(info.code);
    s.peerName = textOf(info.peer_name);
    s.endWord = textOf(info.end_reason);
    s.refuseReason = textOf(info.refusal);
    s.detail = textOf(info.detail);
    s.shortInfo = textOf(info.path);
    s.mirror = info.lan != 0;
    s.reconnectSecondsLeft = info.reconnect_seconds;
    return s;
}

VeyraHelp::Status VeyraClient::customerStatus()
{
    return helpStatusFor(customerRole);
}

VeyraHelp::Status VeyraClient::helperStatus()
{
    return helpStatusFor(helperRole);
}

int VeyraClient::requestHelp()
{
    VeyraLog::write("help request");
    // A helper session of this console goes first: one console is never both sides at once.
    if (helperStatus().phase != 0)
    {
        // Any phase but 0 gets here, so a session that has ended but was not closed is cleared
        // too. End goes before close, and both results are dropped: the caller sees only the
        // answer to the request.
        helpLibrary.end(handle);
        helpLibrary.close(handle);
    }
    return helpLibrary.request(handle);
}

int VeyraClient::acceptHelper()
{
    VeyraLog::write("help accept");
    return helpLibrary.accept(handle);
}

int VeyraClient::declineHelper()
{
    VeyraLog::write("help decline");
    return helpLibrary.decline(handle);
}

int VeyraClient::pauseHelp(bool paused)
{
    VeyraLog::write(paused ? "help pause" : "help resume");
    // Pausing and resuming are the same library call, told apart by 1 and 0.
    return helpLibrary.pause(handle, paused ? 1 : 0);
}

int VeyraClient::endHelp()
{
    VeyraLog::write("help end");
    // Ending does not close: closeHelp is a separate call.
    return helpLibrary.end(handle);
}

int VeyraClient::closeHelp()
{
    return helpLibrary.close(handle);
}

int VeyraClient::joinSupport(const juce::String& code)
{
    VeyraLog::write("support join");
    // The mirror of requestHelp: a customer session is ended and closed before this side joins as
    // helper.
    if (customerStatus().phase != 0)
    {
        helpLibrary.end(handle);
        helpLibrary.close(handle);
    }
    return helpLibrary.join(handle, code.toRawUTF8());
}

void VeyraClient::endSupport()
{
    // The library's end call takes no role, so without this check the helper's view could end a
    // customer session.
    if (helperStatus().phase == 0)
        return;
    VeyraLog::write("support end");
    helpLibrary.end(handle);
}

void VeyraClient::closeSupportIfEnded()
{
    // Closes only a session in the ended phase; a running one is left alone, so this can be called
    // at any time.
    if (helperStatus().phase == endedPhase)
        helpLibrary.close(handle);
}

void VeyraClient::pullFrame(const std::function<void(const VeyraSupport::Picture&)>& paint)
{
    veyra_frame frame;
    std::memset(&frame, 0, sizeof(frame));
    // With a count of 0 or less nothing is painted, but the frame is still handed back below, and
    // the stored titles are replaced by an empty map.
    const int count = helpLibrary.frame(handle, &frame);
    std::vector<int> ids;
    if (count > 0)
    {
        VeyraSupport::Picture picture;
        picture.originX = frame.view_x;
        picture.originY = frame.view_y;
        picture.width = frame.view_width;
        picture.height = frame.view_height;
        picture.pointerInside = frame.pointer_inside != 0;
        picture.dimmed = frame.reconnecting != 0;
        picture.pointerX = frame.pointer_x;
        picture.pointerY = frame.pointer_y;
        // The smallest of the three counts bounds the loop: 12 surfaces reported are cut to 8, and
        // a negative count gives none.
        const int n = std::min({frame.count, count, maxSurfaces});
        for (int i = 0; i < n; ++i)
        {
            const veyra_frame_surface& e = frame.surfaces[i];
            VeyraSupport::Surface s;
            s.id = e.surface;
            s.z = e.order;
            s.x = e.x;
            s.y = e.y;
            s.width = e.width;
            s.height = e.height;
            // A stride below 1 stands for rows without padding at 4 bytes a pixel, so a width of
            // 640 gives 2560.
            s.stride = e.stride < 1 ? e.width * 4 : e.stride;
            s.pixels = e.pixels;
            s.extra = e.serial;
            // These titles were asked for after the previous picture, so a surface that is new in
            // this one goes out untitled and gets its title with the next.
            if (const auto known = surfaceTitles.find(s.id); known != surfaceTitles.end())
            {
                s.titled = known->second.titled;
                s.mayClose = known->second.mayClose;
                s.mayMove = known->second.mayMove;
                s.title = known->second.title;
            }
            ids.push_back(s.id);
            picture.surfaces.push_back(std::move(s));
        }
        if (paint)
            paint(picture);
    }
    // Must stay behind paint, which works on the pixels of the library's frame; a paint function
    // must not keep them for later.
    helpLibrary.frameDone(handle);

    // What the customer reports now is shown with the next picture.
    std::map<int, SurfaceTitle> titles;
    for (const int id : ids)
    {
        veyra_surface_info info;
        std::memset(&info, 0, sizeof(info));
        // Only a surface the library answers for and calls present gets an entry, so having an
        // entry is the same as being titled.
        if (helpLibrary.surface(handle, id, &info) != 0 && info.present != 0)
            titles[id] = {true, info.may_close != 0, info.may_move != 0, textOf(info.title)};
    }
    // Replacing the whole map drops the titles of surfaces that are no longer in the picture.
    surfaceTitles = std::move(titles);
}

veyra_input VeyraClient::packInput(const VeyraHelp::InputEvent& e)
{
    veyra_input in;
    std::memset(&in, 0, sizeof(in));
    in.kind = e.kind;
    in.surface = e.surface;
    in.x = e.x;
    in.y = e.y;
    // One bit for each button and modifier: left and middle held give 1 | 4 = 5. unpackInput reads
    // the same bits, so the two must change together.
    in.buttons = (e.left ? 1 : 0) | (e.right ? 2 : 0) | (e.middle ? 4 : 0);
    in.modifiers = (e.shift ? 1 : 0) | (e.ctrl ? 2 : 0) | (e.alt ? 4 : 0) | (e.command ? 8 : 0);
    in.wheel_x = e.wheelX;
    in.wheel_y = e.wheelY;
    in.wheel_flag_1 = e.smooth ? 1 : 0;
    in.wheel_flag_2 = e.reversed ? 1 : 0;
    in.key = e.keyCode;
    in.character = e.character;
    return in;
}

VeyraHelp::InputEvent VeyraClient::unpackInput(const veyra_input& in)
{
    // The reverse of packInput: buttons of 5 come back as left and middle, and bits without a
    // meaning here are ignored.
    VeyraHelp::InputEvent e;
    e.kind = in.kind;
    e.surface = in.surface;
    e.x = in.x;
    e.y = in.y;
    e.wheelX = in.wheel_x;
    e.wheelY = in.wheel_y;
    e.left = (in.buttons & 1) != 0;
    e.right = (in.buttons & 2) != 0;
    e.middle = (in.buttons & 4) != 0;
    e.shift = (in.modifiers & 1) != 0;
    e.ctrl = (in.modifiers & 2) != 0;
    e.alt = (in.modifiers & 4) != 0;
    e.command = (in.modifiers & 8) != 0;
    e.smooth = in.wheel_flag_1 != 0;
    e.reversed = in.wheel_flag_2 != 0;
    e.keyCode = in.key;
    e.character = in.character;
    return e;
}

int VeyraClient::sendInput(const VeyraHelp::InputEvent& event)
{
    const veyra_input in = packInput(event);
    return helpLibrary.sendInput(handle, &in);
}

VeyraSupport::Latency VeyraClient::supportLatency()
{
    veyra_latency l;
    std::memset(&l, 0, sizeof(l));
    // No answer from the library gives the default figures. Otherwise the median is used once
    // there are samples, and the last measured value until then.
    if (helpLibrary.latency(handle, &l) == 0)
        return {};
    return {l.fps, l.samples > 0 ? l.median_ms : l.last_ms};
}

VeyraSupport::ViewInfo VeyraClient::viewInfo()
{
    VeyraSupport::ViewInfo v;
    // Asked for separately and first, so that the mode is filled in even when the view call below
    // fails and valid stays at its default; a successful view call overwrites it.
    v.pictureMode = helpLibrary.pictureMode(handle);
    veyra_view_info info;
    std::memset(&info, 0, sizeof(info));
    info.size = sizeof(info);
    if (helpLibrary.view(handle, &info) == 0)
        return v;
    v.valid = true;
    v.pictureMode = info.picture_mode;
    v.active = info.mode_confirmed;
    v.framesPerSecond = info.fps;
    v.kbitPerSecond = info.kbps;
    v.qualityPercent = info.level_percent;
    v.pathFlag = info.stepped_down;
    return v;
}

int VeyraClient::setPictureMode(int mode)
{
    // A negative mode must not wrap into a valid one on its way to the library.
    return mode < 0 ? 0 : helpLibrary.setPictureMode(handle, (uint32_t) mode);
}

int VeyraClient::closeRemoteWindow(int surface)
{
    return helpLibrary.closeWindow(handle, surface);
}

int VeyraClient::moveRemoteWindow(int surface, int x, int y)
{
    return helpLibrary.moveWindow(handle, surface, x, y);
}
