/*
 * Checks the calls that carry pictures, input and window commands between a customer and a helper.
 * The first three tests need no connection: they go through refusals by handle, role, range and
 * record size, and through unbalanced lending. The last connects a pair over a relay and follows
 * the whole path in one run: a picture is sent when the sender wants one, lent to the helper and
 * given back, then input and window commands return to the customer, and an acknowledged input
 * ends as a latency figure. Its steps build on each other, so their order matters.
 */
#include "HelpRig.h"

#include "jamroom/lib/veyra.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace veyratest;

namespace
{

/** A solid BGRA picture. */
std::vector<uint8_t> solid(int width, int height, uint8_t b, uint8_t g, uint8_t r)
{
    // The factors are widened before multiplying, so the product is not computed in `int`. An 8 by
    // 8 picture takes 256 bytes. The colour arguments come in byte order, so red is `0, 0, 255`.
    std::vector<uint8_t> p(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < p.size(); i += 4)
    {
        p[i] = b;
        p[i + 1] = g;
        p[i + 2] = r;
        p[i + 3] = 255;
    }
    return p;
}

// The result borrows the vector's bytes, so the vector has to live until the picture has been
// sent; a temporary would leave the pointer dangling. The rows are packed, so a width of 64 gives
// a stride of 256, and the position stays at 0, 0 unless the caller sets it.
veyra_help_image image(int surface, int order, int width, int height, const std::vector<uint8_t>& pixels)
{
    veyra_help_image i{};
    i.surface = surface;
    i.order = order;
    i.width = width;
    i.height = height;
    i.pixels = pixels.data();
    i.stride = width * 4;
    return i;
}

/** The helper's lent picture, copied and given back at once. */
struct Lent
{
    // Once `lend` returns, the picture has been given back, so the `pixels` pointers in here must
    // not be followed. Sizes, orders and positions are copies and stay readable, and the colours
    // are in `middles`.
    veyra_frame frame{};
    int count = 0;
    /** The BGRA bytes of one pixel of each surface's middle. */
    std::vector<std::vector<uint8_t>> middles;
};

Lent lend(veyra* helper)
{
    Lent l;
    // The count also limits the loop: entries of `surfaces` beyond it are not looked at.
    l.count = veyra_support_frame(helper, &l.frame);
    for (int i = 0; i < l.count; ++i)
    {
        const veyra_frame_surface& s = l.frame.surfaces[i];
        // Row times stride plus column times four: for 64 by 48 with a stride of 256 that is 24 *
        // 256 + 32 * 4 = 6272. The stride is used instead of the width because rows may be padded.
        const auto* p = static_cast<const uint8_t*>(s.pixels) + size_t(s.height / 2) * size_t(s.stride) +
                        size_t(s.width / 2) * 4;
        l.middles.emplace_back(p, p + 4);
    }
    // Comes after the copying, since the pixels are on loan until this call. It also runs when
    // nothing was lent, which the test of giving back without lending shows to be harmless.
    veyra_support_frame_done(helper);
    return l;
}

// The pointer leads into the `Lent` passed in, so it holds only while that object lives and is not
// assigned anew. An id that is not in the picture gives null.
const veyra_frame_surface* surfaceOf(const Lent& l, int id)
{
    for (int i = 0; i < l.count; ++i)
        if (l.frame.surfaces[i].surface == id)
            return &l.frame.surfaces[i];
    return nullptr;
}

/** Sends one picture as soon as the sender wants one. */
bool sendWhenWanted(veyra* customer, const std::vector<veyra_help_image>& images)
{
    // Asks and sends in the same try. While no picture is wanted, the send is skipped, and a
    // refused send is tried again until the time limit of `eventually`.
    return eventually(
        [&]
        {
            return veyra_help_frame_wanted(customer) == 1 &&
                   veyra_help_send_frame(customer, images.data(), int(images.size()), 3) == 1;
        });
}

} // namespace

TEST(HelpPictures, EveryFunctionRefusesANullHandleAHandleWithoutHelpAndTheOtherRole)
{
    HandleRig plain;
    Handle none(veyra_create(&plain.config));
    helptest::FakeHelpService service;
    HelpSide customerOnly(1, service.customer);
    HelpSide helperOnly(2, service.helper);
    ASSERT_NE(none, nullptr);

    const std::vector<uint8_t> pixels = solid(8, 8, 0, 0, 255);
    const veyra_help_image one = image(0, 0, 8, 8, pixels);
    veyra_input input{};
    input.kind = 1;
    // The customer's functions, tried with no handle, with a handle without help and with a
    // helper.
    for (veyra* h : {static_cast<veyra*>(nullptr), none.get(), helperOnly.get()})
    {
        EXPECT_EQ(veyra_help_frame_wanted(h), 0);
        EXPECT_EQ(veyra_help_send_frame(h, &one, 1, 0), 0);
        EXPECT_EQ(veyra_help_surface(h, 1, "Mixer", 3), 0);
        // This call and the next return nothing, so the test can only show that they come back on
        // such handles.
        veyra_help_pointer(h, 0.5f, 0.5f, 1);
        veyra_help_input_done(h, 7);
        veyra_input taken;
        std::memset(&taken, 0xAB, sizeof(taken));
        EXPECT_EQ(veyra_help_next_input(h, &taken), 0);
        EXPECT_EQ(taken.kind, 0) << "a refused call leaves a zeroed record";
        veyra_window_command command;
        std::memset(&command, 0xAB, sizeof(command));
        EXPECT_EQ(veyra_help_next_window_command(h, &command), 0);
        EXPECT_EQ(command.surface, 0);
    }
    // The helper's functions, with a customer in the helper's place. Each record is filled with
    // 0xAB first, so the zeros checked afterwards were written by the refused call.
    for (veyra* h : {static_cast<veyra*>(nullptr), none.get(), customerOnly.get()})
    {
        veyra_frame frame;
        std::memset(&frame, 0xAB, sizeof(frame));
        EXPECT_EQ(veyra_support_frame(h, &frame), 0);
        EXPECT_EQ(frame.count, 0);
        // Looks at a late entry of the array, so clearing just the count or the first surface
        // would not be enough.
        EXPECT_EQ(frame.surfaces[7].pixels, nullptr);
        veyra_support_frame_done(h);
        veyra_surface_info info;
        std::memset(&info, 0xAB, sizeof(info));
        EXPECT_EQ(veyra_support_surface(h, 0, &info), 0);
        EXPECT_EQ(info.title[0], '\0');
        EXPECT_EQ(veyra_support_send_input(h, &input), 0);
        EXPECT_EQ(veyra_support_close_window(h, 1), 0);
        EXPECT_EQ(veyra_support_move_window(h, 1, 10, 10), 0);
        EXPECT_EQ(veyra_support_picture_mode(h), 0);
        EXPECT_EQ(veyra_support_set_picture_mode(h, 1), 0);
        veyra_latency latency;
        std::memset(&latency, 0xAB, sizeof(latency));
        EXPECT_EQ(veyra_support_latency(h, &latency), 0);
        EXPECT_EQ(latency.samples, 0);
    }
    // Here the roles fit and just the record is missing, which has to be refused without writing.
    EXPECT_EQ(veyra_support_frame(helperOnly.get(), nullptr), 0);
    EXPECT_EQ(veyra_support_latency(helperOnly.get(), nullptr), 0);
    EXPECT_EQ(veyra_help_next_input(customerOnly.get(), nullptr), 0);
    EXPECT_EQ(veyra_help_next_window_command(customerOnly.get(), nullptr), 0);
}

TEST(HelpPictures, ArgumentsOutsideTheirRangesAreRefused)
{
    helptest::FakeHelpService service;
    HelpSide customer(1, service.customer);
    HelpSide helper(2, service.helper);

    // Offered windows have ids from 1 to 255. 0 is the main window, which can't be described this
    // way.
    for (int id : {0, 256, -1})
        EXPECT_EQ(veyra_help_surface(customer.get(), id, "Window", 3), 0) << id;
    EXPECT_EQ(veyra_help_surface(customer.get(), 1, "Window", 3), 1);
    // The top of the range, with neither title nor rights, is accepted; the last test uses the
    // same arguments to withdraw a window.
    EXPECT_EQ(veyra_help_surface(customer.get(), 255, nullptr, 0), 1);
    // A negative count and a missing array with a count of 1 are refused. A missing array with a
    // count of 0 is a valid empty picture, which the last test sends.
    EXPECT_EQ(veyra_help_send_frame(customer.get(), nullptr, -1, 0), 0);
    EXPECT_EQ(veyra_help_send_frame(customer.get(), nullptr, 1, 0), 0);

    struct Case
    {
        int kind, surface, key;
    };
    // Each case has one value just outside its range: kinds run from 1 to 5, surfaces from 0 to
    // 255 and keys from 0 to 27.
    for (const Case c :
         {Case{0, 0, 0}, Case{6, 0, 0}, Case{1, 256, 0}, Case{1, -1, 0}, Case{5, 0, 28}, Case{5, 0, -1}})
    {
        veyra_input in{};
        in.kind = c.kind;
        in.surface = c.surface;
        in.key = c.key;
        EXPECT_EQ(veyra_support_send_input(helper.get(), &in), 0)
            << c.kind << " " << c.surface << " " << c.key;
    }
    EXPECT_EQ(veyra_support_send_input(helper.get(), nullptr), 0);
    // Closing and moving start at 1, since the main window is not commanded. The lookup below has
    // its lower case at -1 instead, because surface 0 may be asked about.
    for (int id : {0, 256})
    {
        EXPECT_EQ(veyra_support_close_window(helper.get(), id), 0) << id;
        EXPECT_EQ(veyra_support_move_window(helper.get(), id, 10, 10), 0) << id;
    }
    for (int id : {-1, 256})
    {
        veyra_surface_info info{};
        EXPECT_EQ(veyra_support_surface(helper.get(), id, &info), 0) << id;
    }

    // The refused mode must not replace the current one, so the mode still reads 0 before 2 is
    // accepted.
    EXPECT_EQ(veyra_support_set_picture_mode(helper.get(), 3), 0);
    EXPECT_EQ(veyra_support_picture_mode(helper.get()), 0);
    EXPECT_EQ(veyra_support_set_picture_mode(helper.get(), 2), 1);
    EXPECT_EQ(veyra_support_picture_mode(helper.get()), 2);

    // Without a live session the view is refused with its role and mode filled; a short record is left
    // alone.
    ASSERT_EQ(veyra_support_join(helper.get(), "482 913"), 1);
    ASSERT_TRUE(helper.waitPhase(5));
    veyra_view_info view;
    // With the filling in place, role 2, mode 2 and a queue time of 0.0 can only come from the
    // call, although it answers 0.
    std::memset(&view, 0xAB, sizeof(view));
    view.size = sizeof(view);
    EXPECT_EQ(veyra_support_view(helper.get(), &view), 0);
    EXPECT_EQ(view.role, 2);
    EXPECT_EQ(view.picture_mode, 2);
    EXPECT_EQ(view.queue_ms, 0.0);
    std::memset(&view, 0xAB, sizeof(view));
    view.size = 55;
    EXPECT_EQ(veyra_support_view(helper.get(), &view), 0);
    EXPECT_EQ(view.role, static_cast<int>(0xABABABAB));
    EXPECT_EQ(veyra_support_view(helper.get(), nullptr), 0);
}

// Regression: a second lend without giving the first back locked the receiver's picture twice and hung.
TEST(HelpPictures, GivingBackWithoutLendingAndLendingTwiceAreHarmless)
{
    helptest::FakeHelpService service;
    HelpSide helper(2, service.helper);
    veyra_support_frame_done(helper.get());
    veyra_frame frame{};
    // Lends twice without giving back in between. There is no picture, so both answer 0, and what
    // counts is that the second call returns at all.
    EXPECT_EQ(veyra_support_frame(helper.get(), &frame), 0);
    EXPECT_EQ(veyra_support_frame(helper.get(), &frame), 0);
    veyra_support_frame_done(helper.get());
    veyra_support_frame_done(helper.get());
    // After more returns than loans the next call still answers as usual, so surplus returns leave
    // no trace.
    EXPECT_EQ(veyra_support_frame(helper.get(), &frame), 0);
}

TEST(HelpPictures, PicturesInputAndWindowCommandsTravelBetweenConnectedSides)
{
    // Declared before the pair, so the relay outlives the connection that runs over it.
    helptest::TurnRelay turn;
    PairRig rig;
    rig.untilConnected(turn);
    veyra* customer = rig.customer.get();
    veyra* helper = rig.helper.get();

    // The main window in red and an offered window in blue; an id beyond 255 is left out, and the orders
    // arrive clamped.
    ASSERT_EQ(veyra_help_surface(customer, 3, "Mixer Settings", 3), 1);
    // Named vectors that last for the whole test, because the images keep plain pointers to their
    // bytes.
    const auto red = solid(64, 48, 0, 0, 255), blue = solid(32, 32, 255, 0, 0),
               green = solid(16, 16, 0, 255, 0);
    // Order -5 becomes 0 and 999 becomes 255. Id 300 is dropped without the whole picture being
    // refused, so the helper counts two surfaces.
    std::vector<veyra_help_image> images{image(0, -5, 64, 48, red), image(3, 999, 32, 32, blue),
                                         image(300, 1, 16, 16, green)};
    images[1].x = 70;
    images[1].y = 10;
    // Set before the picture is sent, so that the picture can bring the position along.
    veyra_help_pointer(customer, 0.25f, 0.5f, 1);
    ASSERT_TRUE(sendWhenWanted(customer, images));

    Lent picture;
    // Lends again and again until a picture with both surfaces and the pointer is there. `picture`
    // is not assigned after this, which keeps the two surface pointers below valid.
    ASSERT_TRUE(eventually(
        [&]
        {
            picture = lend(helper);
            return picture.count == 2 && picture.frame.pointer_inside == 1;
        }));
    const veyra_frame_surface* main = surfaceOf(picture, 0);
    const veyra_frame_surface* settings = surfaceOf(picture, 3);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(main->order, 0);
    EXPECT_EQ(settings->order, 255);
    EXPECT_EQ(main->width, 64);
    EXPECT_EQ(main->height, 48);
    EXPECT_EQ(main->stride, 64 * 4);
    EXPECT_EQ(settings->x, 70);
    EXPECT_EQ(settings->y, 10);
    EXPECT_GT(settings->serial, 0);
    EXPECT_FLOAT_EQ(picture.frame.pointer_x, 0.25f);
    EXPECT_FLOAT_EQ(picture.frame.pointer_y, 0.5f);
    EXPECT_EQ(picture.frame.reconnecting, 0);
    // The colours survive the picture coding: red in the main window, blue in the other.
    const auto& redMiddle = picture.middles[size_t(main - picture.frame.surfaces)];
    const auto& blueMiddle = picture.middles[size_t(settings - picture.frame.surfaces)];
    // Bytes are in the order blue, green, red. The picture coding may shift values, so a 255 has
    // to stay above 200 and a 0 below 60 instead of matching exactly.
    EXPECT_GT(redMiddle[2], 200);
    EXPECT_LT(redMiddle[0], 60);
    EXPECT_GT(blueMiddle[0], 200);
    EXPECT_LT(blueMiddle[2], 60);

    veyra_surface_info info{};
    ASSERT_EQ(veyra_support_surface(helper, 3, &info), 1);
    EXPECT_EQ(info.present, 1);
    EXPECT_EQ(info.may_close, 1);
    EXPECT_EQ(info.may_move, 1);
    EXPECT_STREQ(info.title, "Mixer Settings");
    ASSERT_EQ(veyra_support_surface(helper, 0, &info), 1);
    EXPECT_EQ(info.present, 0) << "the main window carries no description";

    // A right-button press with Shift and Alt over the offered window, then a key.
    veyra_input press{};
    press.kind = 2;
    press.surface = 3;
    press.x = 0.5f;
    press.y = 0.75f;
    // 0x102 goes in and 2 is expected on the other side.
    press.buttons = 2 | 0x100; // only the low byte travels
    press.modifiers = 1 | 4;
    ASSERT_EQ(veyra_support_send_input(helper, &press), 1);
    veyra_input key{};
    key.kind = 5;
    key.key = 27;
    // The euro sign does not fit in one byte, so it shows that the character is not cut the way
    // the buttons are. The key, 27, is the highest one accepted.
    key.character = 0x20AC;
    ASSERT_EQ(veyra_support_send_input(helper, &key), 1);

    // Kept outside the lambda because taking an input removes it: the press and the key may arrive
    // in different tries and still add up to two.
    std::vector<veyra_input> taken;
    ASSERT_TRUE(eventually(
        [&]
        {
            veyra_input in;
            while (veyra_help_next_input(customer, &in) == 1)
                taken.push_back(in);
            return taken.size() >= 2;
        }));
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].kind, 2);
    EXPECT_EQ(taken[0].surface, 3);
    EXPECT_FLOAT_EQ(taken[0].y, 0.75f);
    EXPECT_EQ(taken[0].buttons, 2);
    EXPECT_EQ(taken[0].modifiers, 5);
    // The helper left the sequence at 0, so the number was given on the way. It rises with each
    // input, which lets the customer name the last one it has applied.
    EXPECT_NE(taken[0].sequence, 0u);
    EXPECT_EQ(taken[1].kind, 5);
    EXPECT_EQ(taken[1].key, 27);
    EXPECT_EQ(taken[1].character, 0x20AC);
    EXPECT_GT(taken[1].sequence, taken[0].sequence);
    // Acknowledges the later of the two inputs. The latency check at the end of the test depends
    // on this call.
    veyra_help_input_done(customer, taken[1].sequence);

    // Window commands: a move far off screen arrives clamped, a close arrives as asked; surface 0 is never
    // commanded.
    EXPECT_EQ(veyra_support_move_window(helper, 3, 50000, -10), 1);
    EXPECT_EQ(veyra_support_close_window(helper, 3), 1);
    EXPECT_EQ(veyra_support_close_window(helper, 0), 0);
    std::vector<veyra_window_command> commands;
    ASSERT_TRUE(eventually(
        [&]
        {
            veyra_window_command c;
            while (veyra_help_next_window_command(customer, &c) == 1)
                commands.push_back(c);
            return commands.size() >= 2;
        }));
    ASSERT_EQ(commands.size(), 2u);
    // Kind 2 is the move and kind 1 the close, in the order they were asked. Of the position
    // 50000, -10 only x lies outside the limit and becomes 30000.
    EXPECT_EQ(commands[0].kind, 2);
    EXPECT_EQ(commands[0].surface, 3);
    EXPECT_EQ(commands[0].x, 30000);
    EXPECT_EQ(commands[0].y, -10);
    EXPECT_EQ(commands[1].kind, 1);

    // Withdrawn, the window's next picture carries no description: its title and rights are gone.
    ASSERT_EQ(veyra_help_surface(customer, 3, nullptr, 0), 1);
    // Null pixels leave the window in the picture with its earlier content, so the description is
    // what changes for it.
    images[1].pixels = nullptr; // unchanged pixels
    ASSERT_TRUE(sendWhenWanted(customer, {images[0], images[1]}));
    ASSERT_TRUE(eventually(
        [&]
        {
            veyra_surface_info i{};
            return veyra_support_surface(helper, 3, &i) == 1 && i.present == 0 && i.title[0] == '\0';
        }));
    // The same calls that were accepted above are now refused on the helper's side, because the
    // rights went with the description.
    EXPECT_EQ(veyra_support_close_window(helper, 3), 0);
    EXPECT_EQ(veyra_support_move_window(helper, 3, 1, 1), 0);

    // An empty picture is handed to the sender too.
    EXPECT_TRUE(eventually([&] { return veyra_help_frame_wanted(customer) == 1; }));
    EXPECT_EQ(veyra_help_send_frame(customer, nullptr, 0, 0), 1);

    // The helper's picture mode reaches the customer, and both sides' view figures are read while live.
    ASSERT_EQ(veyra_support_set_picture_mode(helper, 2), 1);
    // The mode has to cross the connection first, so the customer's view is read until it shows
    // mode 2 as confirmed.
    ASSERT_TRUE(eventually(
        [&]
        {
            veyra_view_info v{};
            v.size = sizeof(v);
            return veyra_support_view(customer, &v) == 1 && v.role == 1 && v.mode_confirmed == 1 &&
                   v.picture_mode == 2 && v.min_fps == 24;
        }));
    veyra_view_info mine{};
    mine.size = sizeof(mine);
    ASSERT_EQ(veyra_support_view(customer, &mine), 1);
    EXPECT_GE(mine.level_percent, 20);
    EXPECT_LE(mine.level_percent, 75) << "speed allows step 3 at best";
    ASSERT_TRUE(sendWhenWanted(customer, {images[0]}));
    ASSERT_TRUE(eventually(
        [&]
        {
            veyra_view_info v{};
            v.size = sizeof(v);
            return veyra_support_view(helper, &v) == 1 && v.role == 2 && v.picture_mode == 2 &&
                   v.mode_confirmed == 1 && v.min_fps == 24 && v.queue_ms >= 0.0;
        }));

    // The acknowledged input gives the helper a round trip once a picture reports it applied.
    auto changed = solid(64, 48, 0, 0, 250);
    std::vector<veyra_help_image> next{image(0, 0, 64, 48, changed)};
    ASSERT_TRUE(sendWhenWanted(customer, next));
    veyra_latency latency{};
    // Takes the pictures as they come while waiting, since the round trip ends with a picture that
    // reports the input as applied.
    ASSERT_TRUE(eventually(
        [&]
        {
            lend(helper);
            return veyra_support_latency(helper, &latency) == 1 && latency.samples >= 1;
        }));
    EXPECT_GT(latency.last_ms, 0.0);
    EXPECT_GT(latency.median_ms, 0.0);
    // With few samples the two may be equal, so the 95th percentile is only required not to fall
    // below the median.
    EXPECT_GE(latency.p95_ms, latency.median_ms);
}
