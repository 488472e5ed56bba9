/*
 * Checks the program's embedded resources against the source tree they are made from. The tests
 * start from files on disk or from the table of names, fetch the bytes through Resources, and
 * compare them or parse them as their own format. Two helpers make a wrong name whose hash equals
 * a real one, so that the look-up is shown to compare whole names. The tests share no changing
 * state and can run in any order, but the source folder must be there at run time.
 */
#include "app/Resources.h"
#include "app/PlistFile.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <TessaroResources.h>

namespace
{
const juce::File catalogueFolder = juce::File(TESSARO_SOURCE_DIR).getChildFile("resources/catalogue");

// The other name with the same 31-based hash: "ab" and "bC" hash alike, so one such swap keeps it.
juce::String sameHashOtherName(const juce::String& name)
{
    auto s = name.toStdString();
    // Raising a character by one adds 31 to the hash and lowering the next by 31 takes it away:
    // "logo_png" becomes "mPgo_png", as 108 * 31 + 111 and 109 * 31 + 80 are both 3459. The limits
    // keep the second character above zero, which would end the C string early, and the first
    // within ASCII. A name shorter than two characters has no pair and gives an empty string.
    for (size_t i = 0; i + 1 < s.size(); ++i)
        if (s[i + 1] - 31 > 0 && s[i] < 126)
        {
            s[i] = (char) (s[i] + 1);
            s[i + 1] = (char) (s[i + 1] - 31);
            return s;
        }
    return {};
}

juce::int32 hashOf(const juce::String& name)
{
    // Unsigned, because a long name overflows 32 bits and only unsigned arithmetic wraps by rule.
    juce::uint32 h = 0;
    for (auto* p = name.toRawUTF8(); *p != 0; ++p)
        h = h * 31u + (juce::uint32)(signed char) *p;
    return (juce::int32) h;
}
} // namespace

TEST(Resources, EveryCatalogueFileIsFoundByItsNameWithItsBytes)
{
    const auto files = catalogueFolder.findChildFiles(juce::File::findFiles, false);
    // Both counts are fixed, so adding or removing a catalogue file means changing them here. Each
    // file must also get its own name back below, so no two files can share an entry and equal
    // counts leave no entry without a file.
    ASSERT_EQ(files.size(), 55);
    EXPECT_EQ(Resources::count(), 55);

    for (const auto& file : files)
    {
        const auto name = Resources::nameForFile(file.getFileName());
        int size = -1;
        const char* data = Resources::getNamed(name.toRawUTF8(), size);
        ASSERT_NE(data, nullptr) << file.getFileName();
        juce::MemoryBlock onDisk;
        file.loadFileAsData(onDisk);
        EXPECT_EQ((size_t) size, onDisk.getSize()) << file.getFileName();
        EXPECT_EQ(std::memcmp(data, onDisk.getData(), onDisk.getSize()), 0) << file.getFileName();
        EXPECT_EQ(juce::String::fromUTF8(Resources::fileNameOf(name.toRawUTF8())), file.getFileName());
    }

    // Pins the order of the table at its start and its end; the entries between are checked by
    // content only.
    const char* firstTwelve[] = {"logo_png",
                                 "startup_wav",
                                 "icons_sheet_png",
                                 "ConsoleEq_tessaroui",
                                 "PlateReverb_tessaroui",
                                 "BassContour_tessaroui",
                                 "PassiveEq_tessaroui",
                                 "Halo_tessaroui",
                                 "DigitalHall_tessaroui",
                                 "WideChorus_tessaroui",
                                 "TessaroManualen_pdf",
                                 "TessaroManualid_pdf"};
    for (size_t i = 0; i < std::size(firstTwelve); ++i)
        EXPECT_STREQ(Resources::names()[i], firstTwelve[i]);
    EXPECT_STREQ(Resources::names().back(), "asio_logo_png");
}

TEST(Resources, NamesFollowTheFileNameRule)
{
    struct Case
    {
        const char* file;
        const char* name;
    };
    // A space or dot becomes an underscore, a hyphen is dropped and a leading digit gets an
    // underscore in front. In "14 - Delay.plist" the two spaces around the dropped hyphen leave
    // two underscores.
    const Case cases[] = {
        {"logo.png", "logo_png"},
        {"14 - Delay.plist", "_14__Delay_plist"},
        {"Stream-2.plist", "Stream2_plist"},
        {"Tessaro-Manual-en.pdf", "TessaroManualen_pdf"},
        {"FX_Channel Strip__Radio Voice.vellfxpreset", "FX_Channel_Strip__Radio_Voice_vellfxpreset"}};
    for (const auto& c : cases)
        EXPECT_EQ(Resources::nameForFile(c.file), c.name);
    // The rule loses information, so the file name cannot be worked out from the entry's name.
    EXPECT_STREQ(Resources::fileNameOf("_14__Delay_plist"), "14 - Delay.plist");
}

TEST(Resources, OnlyTheExactNameFindsAnEntry)
{
    int size = -1;
    for (const char* wrong : {"logo.png", "", "LOGO_PNG", "logo_png ", "nothing"})
    {
        // Set anew each time, so that the zero expected below must come from this very call.
        size = -1;
        EXPECT_EQ(Resources::getNamed(wrong, size), nullptr) << wrong;
        EXPECT_EQ(size, 0);
    }
    EXPECT_EQ(Resources::getNamed(nullptr, size), nullptr);
    EXPECT_EQ(Resources::fileNameOf("logo.png"), nullptr);

    // Names that only share an entry's hash: the generated look-up alone would hand out the entry.
    for (const char* name : Resources::names())
    {
        const auto other = sameHashOtherName(name);
        ASSERT_TRUE(other.isNotEmpty()) << name;
        ASSERT_EQ(hashOf(other), hashOf(name)) << name;
        int generatedSize = 0;
        // Without this the refusal below would prove nothing: the altered name must really reach
        // an entry when only hashes are compared.
        ASSERT_NE(TessaroResources::getNamedResource(other.toRawUTF8(), generatedSize), nullptr)
            << "the collision is real for " << name;
        size = -1;
        EXPECT_EQ(Resources::getNamed(other.toRawUTF8(), size), nullptr) << other;
        EXPECT_EQ(size, 0);
    }
}

TEST(Resources, EachKindReadsAsItsFormat)
{
    for (const char* png : {"logo_png", "asio_logo_png", "icons_sheet_png"})
    {
        const auto data = Resources::data(png);
        const auto image = juce::ImageFileFormat::loadFrom(data.getData(), data.getSize());
        EXPECT_TRUE(image.isValid()) << png;
    }

    const auto wav = Resources::data("startup_wav");
    juce::WavAudioFormat format;
    // The stream reads the block in place without a copy, so the block must outlive the reader,
    // which owns the stream.
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(new juce::MemoryInputStream(wav, false), true));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->numChannels, 2u);
    // The length is in samples, so more samples than the rate means more than one second.
    EXPECT_GT(reader->lengthInSamples, reader->sampleRate) << "a sound of more than a second";
    juce::AudioBuffer<float> sound(2, (int) reader->lengthInSamples);
    reader->read(&sound, 0, sound.getNumSamples(), 0, true, true);
    const float peak = sound.getMagnitude(0, sound.getNumSamples());
    EXPECT_GT(peak, 0.05f) << "audible";
    EXPECT_LT(peak, 0.99f) << "not clipped";
    // The last 100 samples stay under 0.001 of full scale, which is -60 dB, so playback does not
    // stop with a click.
    EXPECT_LT(sound.getMagnitude(sound.getNumSamples() - 100, 100), 0.001f) << "it ends in silence";

    // Picks the check by file extension. Images and the sound were read above and pass through
    // here, as does any extension without a branch, so a new kind needs its own.
    for (const char* name : Resources::names())
    {
        const juce::String file = Resources::fileNameOf(name);
        const auto data = Resources::data(name);
        const auto text = juce::String::fromUTF8((const char*) data.getData(), (int) data.getSize());
        if (file.endsWith(".tessaroui"))
        {
            const auto layout = juce::JSON::parse(text);
            // Text that is not JSON parses to an empty value, whose properties are empty too, so a
            // broken layout fails these comparisons instead of crashing.
            EXPECT_EQ(layout["format"].toString(), "tessaroui") << file;
            EXPECT_EQ((int) layout["version"], 1) << file;
        }
        else if (file.endsWith(".vellfxpreset"))
        {
            const auto preset = juce::JSON::parse(text);
            EXPECT_GT((int) preset["type"], 1) << file;
            EXPECT_TRUE(preset["values"].isArray()) << file;
        }
        else if (file.endsWith(".plist") || file.endsWith(".vellnomi"))
            EXPECT_TRUE(PlistFile::parse(text).ok()) << file;
        else if (file.endsWith(".pdf"))
            EXPECT_TRUE(text.startsWith("%PDF-") && text.trimEnd().endsWith("%%EOF")) << file;
    }

    const auto console = juce::JSON::parse(Resources::data("ConsoleEq_tessaroui").toString());
    // A missing key at any level gives an empty value, which is no array, so one check covers the
    // whole path.
    EXPECT_TRUE(console["skins"]["knobTessarosmooth19"]["layers"].isArray());
}

TEST(Resources, UserInterfaceTablesAreEmbedded)
{
    for (const char* table : {"lang-id.json", "help.json"})
    {
        const auto embedded = Resources::tableText(table);
        const auto source =
            juce::File(TESSARO_SOURCE_DIR).getChildFile("resources/tables").getChildFile(table);
        EXPECT_EQ(embedded, source.loadFileAsString()) << table;
    }
    // An unknown table gives empty text, not an error.
    EXPECT_TRUE(Resources::tableText("missing.json").isEmpty());
}
