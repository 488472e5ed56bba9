// Writes the seed documents of the fuzz targets whose formats have no files among the resources: each
// is what the program itself writes, so the fuzzers start from real themes, settings and updates.
#include "app/Theme.h"
#include "engine/HardwareSetup.h"
#include "engine/IoNames.h"
#include "engine/PortKind.h"
#include "karaoke/Lyrics.h"
#include "setup/FaderMidi.h"

#include <juce_core/juce_core.h>

#include <iostream>

namespace
{
bool write(const juce::File& folder, const juce::String& name, const juce::String& text)
{
    return folder.createDirectory().wasOk() && folder.getChildFile(name).replaceWithText(text);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: FuzzSeeds <folder>\n";
        return 2;
    }
    const juce::File root(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    bool ok = true;

    const auto themes = root.getChildFile("theme");
    ok &= write(themes, "first-start.json", Theme::toJson(Theme::defaultColours(), "First Start"));
    for (const auto& preset : Theme::builtInPresets())
        if (!preset.values.empty())
            ok &= write(themes, preset.name + ".json", Theme::toJson(preset.values, preset.name));

    const auto settings = root.getChildFile("settings");
    HardwareSetup setup;
    setup.devices = {{"Scarlett 2i2", 2, 2}, {"Vell Cable 1 Output", 2, 0}, {"Vell Cable 1 Input", 0, 2}};
    setup.master = "Scarlett 2i2";
    ok &= write(settings, "hardware.json", juce::JSON::toString(setup.toVar(), true));
    IoNames::setName(IoNames::PortKind::inputMono, 1, "Vocal Mic");
    IoNames::rename(IoNames::PortKind::outputPair, 1, "Monitors");
    ok &= write(settings, "port-names.json", IoNames::toJson());
    FaderMidi::setMidiCode("1/0", 7);
    FaderMidi::setMidiCode("app/tapTempo", 128 + 60);
    ok &= write(settings, "fader-cc.json", juce::JSON::toString(FaderMidi::midiMapToVar(), true));
    FaderMidi::setKey("app/padStop", "ctrl + P");
    ok &= write(settings, "fader-keys.json", juce::JSON::toString(FaderMidi::keyMapToVar(), true));

    const auto updates = root.getChildFile("update");
    ok &= write(
        updates, "manifest.json",
        R"({"format":1,"payload":"{\"product\":\"orlan-release\",\"app\":\"tessaro-nomi\",)"
        R"(\"platform\":\"linux-x86_64\",\"version\":\"2.6.0\",\"file\":{\"name\":\"t.deb\",)"
        R"(\"url\":\"https://updates.invalid/t.deb\",\"sha256\":\"00\",\"size\":10}}",)"
        R"("signature":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=="})");
    const auto lyrics = root.getChildFile("lrc");
    Karaoke::Lyrics song;
    song.title = "Seed <Song>";
    song.artist = "Tessaro";
    song.complete = false;
    Karaoke::Line line;
    line.start = 12.3;
    line.end = 13.5;
    line.words = {{"Hello", 12.3, 12.8}, {"world", 12.8, 13.5}};
    song.lines = {line, line};
    song.lines[1].start = 14.0;
    song.lines[1].words = {{"plain line", 14.0, 14.0}};
    ok &= write(lyrics, "timed.lrc", Karaoke::writeLrc(song));
    ok &= write(lyrics, "plain.lrc",
                "[ti:Plain]\n[offset:+100]\n[00:05.00]Hello\n[00:07.00]\n[00:09.50]World\n");
    return ok ? 0 : 1;
}
