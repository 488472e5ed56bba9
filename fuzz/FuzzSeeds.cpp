// Writes the seed documents of the fuzz targets whose formats have no files among the resources: each
// is what the program itself writes (or, for what comes from outside, what the other side sends), so the
// fuzzers start from real themes, settings, updates, libraries, playlists, service messages and requests.
// Saved projects are also written damaged (cut short, a closing tag lost or wrong), as a broken copy or
// a full disk leaves them.
#include "app/Theme.h"
#include "engine/HardwareSetup.h"
#include "engine/IoNames.h"
#include "engine/PortKind.h"
#include "karaoke/Lyrics.h"
#include "player/Library.h"
#include "player/PlaylistFiles.h"
#include "setup/FaderMidi.h"

#include <juce_core/juce_core.h>

#include <iostream>

namespace
{
bool write(const juce::File& folder, const juce::String& name, const juce::String& text)
{
    return folder.createDirectory().wasOk() && folder.getChildFile(name).replaceWithText(text);
}

bool writeDamagedProjects(const juce::File& folder)
{
    bool ok = true;
    for (const auto& project : juce::File(TESSARO_SOURCE_DIR "/resources/catalogue")
                                   .findChildFiles(juce::File::findFiles, false, "*.vellnomi"))
    {
        const auto text = project.loadFileAsString();
        const auto base = project.getFileNameWithoutExtension().replaceCharacter(' ', '_');
        for (int sixteenth = 1; sixteenth < 16; sixteenth += 2)
            ok &= write(folder, base + "-cut" + juce::String(sixteenth) + ".vellnomi",
                        text.substring(0, text.length() * sixteenth / 16));
        const auto lastClose = text.lastIndexOf("</dict>");
        if (lastClose > 0)
        {
            ok &= write(folder, base + "-lost-close.vellnomi", text.replaceSection(lastClose, 7, ""));
            ok &=
                write(folder, base + "-wrong-close.vellnomi", text.replaceSection(lastClose, 7, "</array>"));
        }
    }
    return ok;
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

    ok &= writeDamagedProjects(root.getChildFile("project-damaged"));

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

    const auto library = root.getChildFile("library");
    PlayerLib::Library songs;
    PlayerLib::SongInfo song1;
    song1.title = "First Song";
    song1.artist = "Tessaro";
    song1.album = "Seeds";
    song1.genre = "Pop";
    song1.seconds = 183.25;
    song1.added = 1767225600000;
    song1.plays = 3;
    songs.songs["first.mp3"] = song1;
    PlayerLib::SongInfo song2 = song1;
    song2.title = juce::String::fromUTF8("Zw\xc3\xb6lf");
    song2.edited = true;
    songs.songs["/media/music/twelve.flac"] = song2;
    songs.playlists = {{"Evening", {"first.mp3", "/media/music/twelve.flac", "first.mp3"}}, {"Empty", {}}};
    songs.order = {"/media/music/twelve.flac", "first.mp3"};
    songs.removed = {"gone.wav"};
    songs.columns = "title,artist,seconds";
    songs.loop = true;
    songs.recFormat = 2;
    songs.autoTarget = -16.0;
    songs.lastView = 3;
    songs.lastViewKey = "Evening";
    ok &= write(library, "library.json", songs.toJsonText());
    ok &= write(library, "empty.json", PlayerLib::Library().toJsonText());

    const auto playlists = root.getChildFile("playlist");
    ok &= playlists.createDirectory().wasOk() &&
          PlaylistFiles::writeM3u8(
              playlists.getChildFile("exported.m3u8"),
              PlaylistFiles::m3u8Text(
                  {{"/media/music/first.mp3", "First Song", 183},
                   {juce::String::fromUTF8("/media/music/Zw\xc3\xb6lf.flac"), "Twelve", 61}}))
              .wasOk();
    ok &= write(playlists, "players.m3u",
                "#EXTM3U\r\n#EXTINF:183,Tessaro - First Song\r\nfirst.mp3\r\n"
                "sub/../sub/second.ogg\r\nfile://third%20song.wav\r\n  a+b%C3%A9.flac\r\n"
                "file://localhost/media/music/a+b%C3%A9.flac\r\n# a comment\r\n\r\nnotes.txt\r\n"
                "/media/music/first.mp3\r\nfirst.mp3\r\n");

    const auto service = root.getChildFile("service");
    const char* messages[] = {
        R"({"type":"hello","id":"me","peers":[{"id":"a","s":"1"},{"id":"b"}],"mk":"a2V5","mke":3})",
        R"({"type":"peer-joined","id":"c","s":"2","mk":"bmV3","mke":4})",
        R"({"type":"peer-left","id":"a"})",
        R"({"type":"veyra","from":"b","sdp":"v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\n"})",
        R"({"type":"refused","reason":"password","for":"join","detail":"wrong password"})",
        R"({"type":"mirrorDevices","devices":[{"id":"d1","name":"Desk","this":true,"online":true,)"
        R"("canControl":false,"controlsMe":false,"sameNetwork":true}]})",
        R"({"type":"check","kind":"here","seconds":60})",
        R"({"type":"tempoSuggest","bpm":121.5,"from":"b"})",
        R"({"type":"knock","state":"allowed","room":"R1"})",
        R"({"type":"account","helper":true,"name":"Zw\u00f6lf \ud83c\udfb8"})",
        R"([1,-2.5e-3,true,false,null,"x",{"nested":[[[]]]}])",
    };
    int number = 0;
    for (const auto* message : messages)
        ok &= write(service, "message-" + juce::String(++number) + ".json", message);

    const auto requests = root.getChildFile("webremote");
    const juce::String host = "Host: 127.0.0.1:8787\r\n";
    const juce::String token = "X-Token: 0123456789abcdef0123456789abcdef01234567\r\n";
    const auto post = [&](const juce::String& path, const juce::String& body, bool signedIn)
    {
        return "POST " + path + " HTTP/1.1\r\n" + host + (signedIn ? token : juce::String()) +
               "Origin: http://127.0.0.1:8787\r\nContent-Type: application/json\r\nContent-Length: " +
               juce::String(body.getNumBytesAsUTF8()) + "\r\n\r\n" + body;
    };
    ok &= write(requests, "page.http", "GET / HTTP/1.1\r\n" + host + "Accept: text/html\r\n\r\n");
    ok &= write(requests, "state.http", "GET /api/state HTTP/1.1\r\n" + host + token + "\r\n");
    ok &= write(requests, "targets.http", "GET /api/targets HTTP/1.1\r\n" + host + token + "\r\n");
    ok &= write(requests, "layout-get.http", "GET /api/layout HTTP/1.1\r\n" + host + token + "\r\n");
    ok &= write(requests, "auth-pin.http", post("/api/auth", R"({"pin":"123456"})", false));
    ok &= write(requests, "auth-code.http", post("/api/auth", R"({"code":"a1b2c3d4e5f6a7b8c9d0"})", false));
    ok &= write(requests, "cmd.http", post("/api/cmd", R"({"c":"fader","t":"ch","i":2,"db":-6.5})", true));
    ok &= write(requests, "layout-post.http",
                post("/api/layout", R"({"buttons":[{"c":"cmd","id":"pad.3","label":"Kick"}]})", true));
    ok &=
        write(requests, "chunked.http",
              "POST /api/cmd HTTP/1.1\r\n" + host + token +
                  "Transfer-Encoding: chunked\r\n\r\n1b\r\n{\"c\":\"cmd\",\"id\":\"pad.stop\"}\r\n0\r\n\r\n");
    ok &= write(requests, "upgrade.http",
                "GET /ws?t=0123456789abcdef0123456789abcdef01234567 HTTP/1.1\r\n" + host +
                    "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
    ok &= write(requests, "frame-scene.json", R"({"c":"scene","i":1})");
    ok &= write(requests, "frame-set.json", R"({"c":"set","t":"ch","i":1,"p":"mute","v":1})");
    ok &= write(requests, "frame-pad.json", R"({"c":"cmd","id":"pad.12"})");
    return ok ? 0 : 1;
}
