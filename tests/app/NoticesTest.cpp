/*
 * Checks the third-party notice text and the window that shows it. One test compares the "Linked
 * as: " lines of the text with the libraries that readelf reports for the built executable, so a
 * library linked without a notice makes it fail. Another pins the opening, the framing and the
 * order of the sections. The last opens the window, pumps messages until it appears, inspects its
 * editor and closes it with Escape.
 */
#include "app/Notices.h"

#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>

namespace
{
/** The shared libraries that the program's executable names, as the dynamic linker lists them. */
juce::StringArray neededLibraries()
{
    juce::ChildProcess readelf;
    juce::StringArray names;
    // If readelf cannot be started the list stays empty, and the minimum count asserted by the
    // test turns that into a failure.
    if (!readelf.start(juce::StringArray{"readelf", "-d", TESSARO_APP_PATH}))
        return names;
    // A line ending in "Shared library: [libz.so.1]" yields "libz.so.1".
    for (const auto& line : juce::StringArray::fromLines(readelf.readAllProcessOutput()))
        if (line.contains("(NEEDED)"))
            names.add(line.fromFirstOccurrenceOf("[", false, false).upToFirstOccurrenceOf("]", false, false));
    return names;
}

juce::DialogWindow* noticesWindow()
{
    // The window is found by its type and title among all top-level windows, so a changed title
    // shows up as a wait that times out.
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* w = dynamic_cast<juce::DialogWindow*>(juce::TopLevelWindow::getTopLevelWindow(i));
            w != nullptr && w->getName() == "Third-Party Licenses")
            return w;
    return nullptr;
}
} // namespace

TEST(Notices, NameEveryLibraryTheProgramLinks)
{
    const auto needed = neededLibraries();
    // Without this lower bound an empty list would skip the loop below and the test would pass
    // having compared nothing.
    ASSERT_GE(needed.size(), 10) << "readelf lists the executable's libraries";

    juce::StringArray linked;
    // "Linked as: libfoo (static), libbar" gives "libfoo" and "libbar": split at the commas,
    // trimmed, then cut at the first blank.
    for (const auto& line : juce::StringArray::fromLines(Notices::buildText()))
        if (line.startsWith("Linked as: "))
            for (auto name :
                 juce::StringArray::fromTokens(line.fromFirstOccurrenceOf(": ", false, false), ",", ""))
                linked.add(name.trim().upToFirstOccurrenceOf(" ", false, false));

    // Names are compared without their version, so "libz.so.1" has to be listed as "libz".
    for (const auto& soname : needed)
        // The sanitizer build's runtimes belong to the compiler and ship with no program.
        if (!soname.startsWith("libasan") && !soname.startsWith("libubsan"))
            EXPECT_TRUE(linked.contains(soname.upToFirstOccurrenceOf(".so", false, false))) << soname;
}

TEST(Notices, SectionsAreFramedAndInTheirOrder)
{
    const auto text = Notices::buildText();
    EXPECT_TRUE(
        text.startsWith("THIRD-PARTY SOFTWARE AND TRADEMARKS\n\nVST is a trademark of Steinberg Media "
                        "Technologies GmbH, registered in Europe and other countries.\n"));

    const auto rule = juce::String::repeatedString("-", 60);
    const char* headings[] = {"VST 3 SDK (Steinberg Media Technologies GmbH)",
                              "JUCE (Raw Material Software Limited)",
                              "FLAC (Xiph.Org Foundation)",
                              "Ogg Vorbis (Xiph.Org Foundation)",
                              "zlib (Jean-loup Gailly and Mark Adler)",
                              "libpng (The PNG Reference Library Authors)",
                              "JPEG library (Independent JPEG Group)",
                              "FFmpeg (the FFmpeg developers)",
                              "OpenSSL (The OpenSSL Project Authors)",
                              "Operating system codecs"};
    // indexOf gives -1 for a missing heading, which is never greater than last, so a missing
    // section fails just as a misplaced one does.
    int last = -1;
    for (const auto* heading : headings)
    {
        const int at = text.indexOf("\n" + rule + "\n" + heading + "\n" + rule + "\n");
        EXPECT_GT(at, last) << heading;
        last = at;
    }

    // Cut at the next rule, so a licence sentence in another section cannot satisfy the check.
    const auto ffmpeg =
        text.fromFirstOccurrenceOf("FFmpeg (the FFmpeg developers)\n" + rule + "\n", false, false)
            .upToFirstOccurrenceOf(rule, false, false);
    EXPECT_TRUE(
        ffmpeg.contains("GNU General Public License, version 2 or (at your option) any later version"));
    EXPECT_TRUE(text.contains("This software is based in part on the work of the Independent JPEG Group."));
    EXPECT_FALSE(text.contains("ASIO")) << "this build has no ASIO";
}

TEST(Notices, WindowShowsTheTextReadOnlyAndEscapeClosesIt)
{
    X11Support::tolerateXErrors();
    TessaroLookAndFeel lf;
    juce::LookAndFeel::setDefaultLookAndFeel(&lf);
    juce::Component small;
    small.setBounds(100, 100, 300, 200);

    Notices::showWindow(&small);
    ASSERT_TRUE(pumpMessagesUntil([] { return noticesWindow() != nullptr; }, 5000));
    auto* window = noticesWindow();
    auto* editor = dynamic_cast<juce::TextEditor*>(window->getContentComponent());
    ASSERT_NE(editor, nullptr);
    // The window frame of the display may add to the content's own 720 by 480, never take from it.
    EXPECT_GE(editor->getWidth(), 720) << "larger than the component it is centred on";
    EXPECT_GE(editor->getHeight(), 480);
    EXPECT_TRUE(editor->isReadOnly());
    EXPECT_TRUE(editor->isMultiLine());
    EXPECT_FALSE(editor->isCaretVisible());
    EXPECT_EQ(editor->getText(), Notices::buildText());
    EXPECT_EQ(editor->getTitle(), "Third-party licenses");
    EXPECT_TRUE(window->isResizable());

    const auto shot = editor->createComponentSnapshot(editor->getLocalBounds());
    saveArtefact(shot, "notices-window");
    // The point lies inside the 720 by 480 minimum checked above, so the snapshot has it at any
    // allowed size.
    EXPECT_EQ(shot.getPixelAt(700, 470), Theme::sectionBg) << "the theme's section background";

    // SafePointer becomes null when the component is deleted, so hiding the window would not be
    // enough to pass.
    juce::Component::SafePointer<juce::DialogWindow> safe(window);
    // Calling the handler directly needs no keyboard focus on the test display.
    static_cast<juce::Component*>(window)->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(pumpMessagesUntil([&] { return safe == nullptr; }, 5000));
    // lf ends with this test, so the default is taken back first.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}
