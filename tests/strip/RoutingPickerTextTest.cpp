// What the routing pickers of a strip show in their boxes when the sound server names the ports: the
// whole name where it fits, else the port's numbered name, never a name cut to a stub.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/ArrowSafeComboBox.h"
#include "app/TessaroLookAndFeel.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "strip/MixerStrips.h"
#include "strip/ChannelStrip.h"
#include "strip/StripButtons.h"
#include "support/Artefacts.h"
#include "support/RecordingGraphics.h"

namespace
{
/** The port names the JACK server gives its system client's ports, in a names book: four inputs and four
    outputs, as many as the strips then offer. */
struct JackPortNames
{
    explicit JackPortNames(IoNames& names)
    {
        names.hardwareInputNames = {"capture_1", "capture_2", "capture_3", "capture_4"};
        names.hardwareOutputNames = {"playback_1", "playback_2", "playback_3", "playback_4"};
    }
};

/** The glyphs of a text as a font lays them out; blanks paint none. */
std::vector<int> glyphsOf(const juce::String& text, const juce::Font& font)
{
    juce::Array<int> glyphs, blank;
    juce::Array<float> offsets;
    font.getGlyphPositions(text, glyphs, offsets);
    font.getGlyphPositions(" ", blank, offsets);
    std::vector<int> numbers;
    for (int g : glyphs)
        if (blank.isEmpty() || g != blank[0])
            numbers.push_back(g);
    return numbers;
}

/** The glyphs painted inside a box of the strip, left to right. */
std::vector<int> paintedIn(const RecordedImage& image, juce::Rectangle<int> box)
{
    std::vector<std::pair<float, int>> found;
    for (const auto& g : image.glyphs())
        if (box.toFloat().contains(g.at))
            found.push_back({g.at.x, g.number});
    std::sort(found.begin(), found.end());
    std::vector<int> numbers;
    for (auto [x, n] : found)
        numbers.push_back(n);
    return numbers;
}

/** The numbered name of the hardware pair a send feeds; empty for other sends. */
juce::String compactOfSend(const IoNames& names, int sendId)
{
    int pair = 0;
    return IoRouting::decodeSend(sendId, pair) == IoRouting::SendKind::outputPair
               ? names.compactDestinationName(IoRouting::outputPairId(pair))
               : juce::String();
}

struct PickerCase
{
    const char* what;
    int width;
    int inputId, outputId, sendId;
    const char *customInput, *shownInput;
};
} // namespace

// Guards against a JACK port name ("capture_1") cut to "ca..." in the narrow input picker of a strip at
// the default width.
TEST(RoutingPickerText, JackPortNamesShowWholeOrAsTheirNumberedNameNeverCut)
{
    using namespace IoRouting;
    TessaroLookAndFeel lf;
    const juce::Font font = TessaroLookAndFeel::uiFont("Semibold", 11.0f);

    const PickerCase cases[] = {
        {"default width, mono ports", MixerModel::defaultStripWidth, inputMonoId(1), outputMonoId(3),
         sendIdForOutputPair(2), nullptr, "In 1"},
        {"default width, pairs", MixerModel::defaultStripWidth, inputPairId(2), outputPairId(1),
         sendIdForOutputPair(1), nullptr, "In 3-4"},
        {"a name of the user's own", MixerModel::defaultStripWidth, inputMonoId(2), outputPairId(2), 1, "Vox",
         "Vox"},
        {"widest strip", 180, inputMonoId(1), outputPairId(1), sendIdForOutputPair(1), nullptr, "capture_1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MixerStrips mixer;
        auto& names = mixer.ioNames();
        JackPortNames ports{names};
        if (c.customInput != nullptr)
            names.setName(IoNames::inputMono, 2, c.customInput);
        ChannelStrip strip(mixer, ChannelType::audio, 1);
        strip.setLookAndFeel(&lf);
        strip.setBounds(0, 0, c.width, 900);
        strip.rebuildIoLists(c.inputId, c.outputId);
        strip.rebuildSendLists({c.sendId, 1, 1, 1});
        strip.resized();
        ASSERT_TRUE(strip.inputBox().isVisible());
        ASSERT_TRUE(strip.sendBox(0).isVisible()) << "the first send row shows by default";

        RecordedImage image(strip.getWidth(), strip.getHeight());
        strip.paintEntireComponent(image.g, true);
        // A cut text ends in three dots; none of these names has a dot of its own.
        const auto dot = glyphsOf(".", font).front();
        auto areaOf = [&](juce::Component& box) { return strip.getLocalArea(&box, box.getLocalBounds()); };
        EXPECT_EQ(paintedIn(image, areaOf(strip.inputBox())), glyphsOf(c.shownInput, font));

        // Every picker shows its row's whole name, or the numbered name of its port: never a stub.
        const std::pair<juce::ComboBox*, juce::String> boxes[] = {
            {&strip.inputBox(), names.compactSourceName(c.inputId)},
            {&strip.outputBox(), names.compactDestinationName(c.outputId)},
            {&strip.sendBox(0), compactOfSend(names, c.sendId)}};
        for (const auto& [box, compact] : boxes)
        {
            const auto painted = paintedIn(image, areaOf(*box));
            EXPECT_TRUE(painted == glyphsOf(box->getText(), font) ||
                        (compact.isNotEmpty() && painted == glyphsOf(compact, font)))
                << box->getText() << " (" << compact << ") in a box " << box->getWidth() << " px wide";
            EXPECT_EQ(std::count(painted.begin(), painted.end(), dot), 0) << box->getText();
        }
        if (c.width == MixerModel::defaultStripWidth && c.customInput == nullptr)
            saveArtefact(image.image, juce::String("routing-picker-text-") +
                                          (c.inputId == inputMonoId(1) ? "mono" : "pairs"));
        strip.setLookAndFeel(nullptr);
    }
}

TEST(RoutingPickerText, OnlyDeviceNamedHardwarePortsHaveANumberedShortName)
{
    using namespace IoRouting;
    IoNames names;
    JackPortNames ports{names};
    EXPECT_EQ(names.compactSourceName(inputMonoId(3)), "In 3");
    EXPECT_EQ(names.compactSourceName(inputPairId(2)), "In 3-4");
    EXPECT_EQ(names.compactDestinationName(outputPairId(1)), "Out 1-2");
    EXPECT_EQ(names.compactDestinationName(outputMonoId(4)), "Out 4");
    EXPECT_EQ(names.compactSourceName(busSourceId(1)), "") << "a bus has its short name already";
    EXPECT_EQ(names.compactDestinationName(masterOneId), "");
    names.setName(IoNames::inputMono, 3, "Kick");
    EXPECT_EQ(names.compactSourceName(inputMonoId(3)), "") << "the user's own name is kept";
    names.hardwareInputNames.clear();
    EXPECT_EQ(names.compactSourceName(inputMonoId(1)), "") << "already shows In 1";
}
