// Writes the seed documents of the fuzz targets whose formats have no files among the resources: each
// is what the program itself writes (or, for what comes from outside, what the other side sends), so the
// fuzzers start from real themes, settings, updates, libraries, playlists, service messages and requests.
// Saved projects are also written damaged (cut short, a closing tag lost or wrong), as a broken copy or
// a full disk leaves them. The built-in panel layouts are written in parts small enough to mutate.
#include "app/Theme.h"
#include "engine/HardwareSetup.h"
#include "engine/IoNames.h"
#include "engine/PortKind.h"
#include "jamroom/lib/media/AudioCodec.h"
#include "jamroom/lib/media/MediaFrames.h"
#include "remotehelp/lib/LittleEndian.h"
#include "karaoke/Lyrics.h"
#include "remotehelp/lib/ChannelMessages.h"
#include "remotehelp/lib/RtcDescription.h"
#include "player/Library.h"
#include "player/PlaylistFiles.h"
#include "player/Waveform.h"
#include "setup/CommandRegistry.h"
#include "setup/FaderMidi.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <vector>

namespace
{
// Creates the folder, with any missing parents, before each file, so callers may name a folder
// that does not exist yet. The file is replaced if it is there, so a second run into the same
// folder gives the same names again. False if either step fails.
bool write(const juce::File& folder, const juce::String& name, const juce::String& text)
{
    return folder.createDirectory().wasOk() && folder.getChildFile(name).replaceWithText(text);
}

// Takes each project in the catalogue and writes up to ten broken copies of it: eight cut short
// and two with the last closing dict tag damaged. A failed write is remembered in ok, but the rest
// are still written. With no project found nothing is written and the result is true.
bool writeDamagedProjects(const juce::File& folder)
{
    bool ok = true;
    for (const auto& project : juce::File(TESSARO_SOURCE_DIR "/resources/catalogue")
                                   .findChildFiles(juce::File::findFiles, false, "*.vellnomi"))
    {
        const auto text = project.loadFileAsString();
        const auto base = project.getFileNameWithoutExtension().replaceCharacter(' ', '_');
        // The odd sixteenths from 1 to 15 give eight cuts spread over the document: a text of 1600
        // characters is cut to 100, 300, 500 and so on up to 1500. The length counts characters,
        // not bytes, so a cut never splits a UTF-8 sequence.
        for (int sixteenth = 1; sixteenth < 16; sixteenth += 2)
            ok &= write(folder, base + "-cut" + juce::String(sixteenth) + ".vellnomi",
                        text.substring(0, text.length() * sixteenth / 16));
        // lastIndexOf gives -1 when the tag is absent, and then the two tag variants are left out.
        // The 7 below is the length of the tag itself, so exactly the tag is taken out or swapped
        // and the text after it stays.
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

/** Each built-in layout as a few small documents: its frame with the parts, with the decor, and with
    the parts and the first skins, one line each. */
bool writeLayoutParts(const juce::File& folder)
{
    bool ok = true;
    for (const auto& file : juce::File(TESSARO_SOURCE_DIR "/resources/catalogue")
                                .findChildFiles(juce::File::findFiles, false, "*.tessaroui"))
    {
        // A file that cannot be parsed gives a var that is no object. That ends the whole step
        // with false, unlike a failed write, after which the loop goes on.
        const auto layout = juce::JSON::parse(file.loadFileAsString());
        if (!layout.isObject())
            return false;
        // Builds a new top-level object on each call: the five keys that each part document
        // carries, then the ones asked for. The values are shared with the parsed layout, not
        // copied deeply, so only the new outer object may be changed.
        const auto frame = [&](std::initializer_list<const char*> keys)
        {
            // The raw pointer is owned by nobody until the var at the end takes it; the object is
            // reference counted and goes with its last var.
            auto* object = new juce::DynamicObject();
            for (const auto* key : {"format", "version", "effect", "typeId", "window"})
                object->setProperty(key, layout[key]);
            for (const auto* key : keys)
                object->setProperty(key, layout[key]);
            return juce::var(object);
        };
        const auto base = file.getFileNameWithoutExtension();
        ok &= write(folder, base + "-parts.tessaroui", juce::JSON::toString(frame({"parts"}), true));
        ok &= write(folder, base + "-decor.tessaroui", juce::JSON::toString(frame({"decor"}), true));
        // A layout whose skins are missing or are no object gets only the first two documents.
        if (auto* skins = layout["skins"].getDynamicObject())
        {
            auto withSkins = frame({"parts"});
            auto* some = new juce::DynamicObject();
            // Takes the first three skins whose one-line JSON is under 4000 characters. A longer
            // one is passed over and the search goes on, so the three need not be neighbours, and
            // there may be fewer or none.
            for (const auto& skin : skins->getProperties())
                if (juce::JSON::toString(skin.value, true).length() < 4000 &&
                    some->getProperties().size() < 3)
                    some->setProperty(skin.name, skin.value);
            // This frame is an object of its own, so the skins set here reach neither the layout
            // nor the parts document written above.
            withSkins.getDynamicObject()->setProperty("skins", juce::var(some));
            ok &= write(folder, base + "-skins.tessaroui", juce::JSON::toString(withSkins, true));
        }
    }
    return ok;
}

/** Packets as the relay's stream leg frames them: two length bytes, low first, then the packet. */
void appendFramed(std::vector<uint8_t>& stream, const uint8_t* packet, size_t length)
{
    // A length of 300 (0x012c) is written as 0x2c, 0x01, which forEachFramed puts together again
    // as 0x2c | 0x01 << 8. The length must fit in 16 bits, as only the two low bytes are kept. An
    // empty packet is just two zero bytes and is still handed to the reader.
    stream.push_back(static_cast<uint8_t>(length & 0xff));
    stream.push_back(static_cast<uint8_t>(length >> 8));
    stream.insert(stream.end(), packet, packet + length);
}

/** A member's stream of each codec as it arrives, and a link's control frames and relay policy. */
bool writeJamRoomPackets(const juce::File& folder)
{
    using namespace norvex::veyra;
    if (!folder.createDirectory().wasOk())
        return false;
    bool ok = true;
    for (const int kind : {CodecConfig::opus, CodecConfig::pcm16, CodecConfig::pcm24})
    {
        CodecConfig config;
        config.kind = kind;
        config.frameMs = 2.5;
        // Only the pcm16 stream repeats the previous frame in each packet, so the files cover
        // packets with and without a redundant part.
        config.redundancy = kind == CodecConfig::pcm16 ? 1 : 0;
        AudioEncoder encoder(normaliseCodecConfig(config));
        // Left and right samples are interleaved, hence two floats for each sample of the frame.
        // The frame size is asked of the encoder because the config is normalised before it gets
        // there.
        std::vector<float> stereo(2 * (size_t) encoder.frameSamples());
        std::vector<uint8_t> stream;
        uint8_t previous[mediaframe::maxAudioFrame];
        int previousLength = 0;
        for (int n = 0; n < 6; ++n)
        {
            // The phase counts on by 120 samples a frame, so with frames of 120 samples the tone
            // runs through the frame borders without a jump. Both channels get the same value, at
            // half of full scale.
            for (size_t i = 0; i < stereo.size() / 2; ++i)
                stereo[2 * i] = stereo[2 * i + 1] =
                    0.5f * (float) std::sin(0.06 * (double) (n * 120 + (int) i));
            uint8_t payload[mediaframe::maxAudioFrame];
            const int length = encoder.encode(stereo.data(), payload, (int) sizeof(payload), 2);
            if (length <= 0)
                return false;
            AudioFrame frame;
            frame.kind = (uint8_t) kind;
            // The cast wraps at 16 bits: the six frames are numbered 65533, 65534, 65535, 0, 1 and
            // 2. A reader thus meets the wrap of the sequence number within one short stream.
            frame.sequence = (uint16_t) (65533 + n);
            frame.timestamp = (uint32_t) (n * encoder.frameSamples());
            frame.frameSamples = (uint16_t) encoder.frameSamples();
            frame.payload = payload;
            frame.payloadLength = (size_t) length;
            // The first frame has no predecessor to repeat, so it goes out without a redundant
            // part even when redundancy is on.
            if (config.redundancy != 0 && previousLength > 0)
            {
                // The frame only points at the payload buffers, so both must stay unchanged until
                // buildAudioFrame has written the packet. That is why the payload is copied into
                // previous only after it.
                frame.redundant = previous;
                frame.redundantLength = (size_t) previousLength;
                frame.lag = 1;
            }
            uint8_t out[mediaframe::maxAudioFrame];
            const size_t written = buildAudioFrame(frame, out, sizeof(out));
            ok &= written > 0;
            // The frame left out is the one numbered 0, so the file holds 65533, 65534, 65535, 1
            // and 2: the gap falls right at the wrap. The frame is still copied to previous below,
            // so in the pcm16 stream the next packet carries it as its redundant part with a lag
            // of 1.
            if (n != 3) // one frame lost on the way
                appendFramed(stream, out, written);
            std::memcpy(previous, payload, (size_t) length);
            previousLength = length;
        }
        ok &= folder.getChildFile("audio-" + juce::String(kind) + ".bin")
                  .replaceWithData(stream.data(), stream.size());
    }

    std::vector<uint8_t> control;
    uint8_t ping[20], pong[36], feedback[18], tempo[36];
    buildClockPing(7, 1'000'000, ping);
    appendFramed(control, ping, sizeof(ping));
    // The answer is built from the ping's own bytes, so ping must be filled first. The call
    // returns the packet's length and fills pong before appendFramed reads it, as arguments are
    // evaluated before the function's body runs.
    appendFramed(control, pong, buildClockPong(ping, sizeof(ping), 1'000'500, 1'000'600, pong));
    FeedbackValues values;
    values.lossPermille = 12;
    values.jitterUs = 1800;
    values.nextSeq = 300;
    values.queueLoss[0] = 4;
    values.extra = 96;
    appendFramed(control, feedback, buildFeedback(values, feedback));
    Timeline timeline;
    timeline.rev = 3;
    timeline.bpm = 124500;
    timeline.meter = 3;
    timeline.jamBars = 4;
    timeline.anchorUs = 5'000'000;
    timeline.clockOf = "member-b";
    appendFramed(control, tempo, buildTempo(timeline, tempo));
    // A policy: its version, then [type][length][value] entries.
    const uint8_t policy[] = {1, 0,   0, 0, 1, 2,    0x80, 0, 2, 2, 0xc4, 9, 6,
                              2, 250, 0, 7, 2, 0xf4, 1,    3, 4, 1, 0,    0, 0};
    appendFramed(control, policy, sizeof(policy));
    ok &= folder.getChildFile("control.bin").replaceWithData(control.data(), control.size());
    return ok;
}

/** The relay's member maps as they come: the room of two, a full room of sixteen, an empty map, and one
    whose count says more than the packet holds. */
bool writeMemberMaps(const juce::File& folder)
{
    using namespace norvex::veyra;
    // Builds one map: a count byte, then five bytes a member, its number and a 32-bit value. The
    // count is given apart from the members, so it can be made to disagree with them.
    const auto map = [](int members, int claimed)
    {
        std::vector<uint8_t> payload{static_cast<uint8_t>(claimed)};
        for (int m = 0; m < members; ++m)
        {
            payload.push_back(static_cast<uint8_t>(m));
            // The product wraps modulo 2^32, which unsigned arithmetic defines. As the multiplier
            // is odd, different members get different values.
            le::append<uint32_t>(payload, 0x9e3779b9u * static_cast<uint32_t>(m + 1));
        }
        return payload;
    };
    std::vector<uint8_t> stream;
    // The packets are 11, 81, 1 and 16 bytes long. The last claims five members, which would need
    // 1 + 5 * 5 = 26 bytes, but holds only three.
    for (const auto& payload : {map(2, 2), map(16, 16), map(0, 0), map(3, 5)})
        appendFramed(stream, payload.data(), payload.size());
    return folder.createDirectory().wasOk() &&
           folder.getChildFile("member-maps.bin").replaceWithData(stream.data(), stream.size());
}

/** The waveform cache files of a short song as the maker writes them: its detailed and overview
    waveforms and its loudness. */
bool writeWaveformCache(const juce::File& folder)
{
    PlayerLib::Waveform detailed;
    detailed.sampleRate = 44100.0;
    // 200 pairs of 64 samples would cover 12800 samples; the song is 17 shorter, so its last pair
    // stands for only 47.
    detailed.lengthSamples = 64 * 200 - 17;
    for (int pair = 0; pair < 200; ++pair)
    {
        // The absolute sine keeps the peak between 0 and 100, so both it and its negative fit in
        // an int8. Each pair is stored as minimum, then maximum.
        const auto peak = (juce::int8)(100.0 * std::abs(std::sin(pair * 0.05)));
        detailed.peaks.push_back((juce::int8) -peak);
        detailed.peaks.push_back(peak);
    }
    PlayerLib::Waveform overview = detailed;
    overview.coarse = true;
    overview.samplesPerPair = 640;
    // 40 values are 20 pairs, and 20 * 640 = 12800 samples, the same span as the detailed
    // waveform's 200 pairs of 64. The values are simply the first 40 of the detailed ones, not a
    // reduction of them.
    overview.peaks.resize(40);
    return folder.createDirectory().wasOk() &&
           PlayerLib::writeWaveform(folder.getChildFile("song.vellwave"), detailed).wasOk() &&
           PlayerLib::writeWaveform(folder.getChildFile("song.vlwc"), overview).wasOk() &&
           PlayerLib::writeLoudnessFile(folder.getChildFile("song.vllu"), -14.2, -0.8).wasOk();
}

/** What a customer's program sends the helper: its surfaces, their tiles (real JPEG pictures), its
    picture state, pointer and clock answers; and the signalling texts of a help session. */
bool writeRemoteHelp(const juce::File& folder)
{
    namespace help = norvex::veyra::help;
    if (!folder.createDirectory().wasOk())
        return false;
    std::vector<uint8_t> stream;
    // Captures the stream by reference, so the same helper fills the second file once the stream
    // has been cleared.
    const auto add = [&](const help::Bytes& bytes) { appendFramed(stream, bytes.data(), bytes.size()); };
    help::SurfaceInfo info;
    info.surface = 1;
    info.flags = help::SurfaceInfo::titled | help::SurfaceInfo::mayMove;
    info.title = "Tessaro Nomi";
    add(help::write(info));
    help::PictureState state;
    state.mode = 1;
    state.quality = 80;
    state.framesPerSecond = 30;
    state.kbitPerSecond = 4000;
    add(help::write(state));

    std::vector<help::Tile> tiles;
    for (int t = 0; t < 2; ++t)
    {
        juce::Image picture(juce::Image::RGB, 32, 16, true);
        juce::Graphics g(picture);
        g.setGradientFill(
            juce::ColourGradient(juce::Colours::orange, 0, 0, juce::Colours::navy, 32, 16, false));
        g.fillAll();
        juce::MemoryOutputStream jpeg;
        juce::JPEGImageFormat format;
        format.setQuality(0.8f);
        if (!format.writeImageToStream(picture, jpeg))
            return false;
        help::Tile tile;
        // The two tiles lie side by side at x = 0 and x = 32, and together fill the 64 by 16
        // surface that the chunk declares below.
        tile.x = (uint16_t) (32 * t);
        tile.width = 32;
        tile.height = 16;
        // The JPEG bytes are copied into the tile, as the stream that holds them ends with this
        // turn of the loop.
        tile.jpeg.assign((const uint8_t*) jpeg.getData(),
                         (const uint8_t*) jpeg.getData() + jpeg.getDataSize());
        tiles.push_back(tile);
    }
    help::FrameChunk chunk;
    chunk.frame = 1;
    chunk.captureTime = 1'000'000;
    chunk.surface = 1;
    chunk.width = 64;
    chunk.height = 16;
    chunk.tileTotal = 2;
    // One frame may come back as several packets; each is framed on its own, in the order given.
    for (const auto& bytes : help::writeFrameChunks(chunk, tiles))
        add(bytes);
    help::PointerUpdate pointer;
    pointer.surface = 1;
    pointer.inside = true;
    pointer.x = 12.5f;
    pointer.y = 3.0f;
    add(help::write(pointer));
    add(help::write(help::Pong{1'000'000, 1'000'400}));
    add(help::write(help::Ping{2'000'000}));
    chunk.width = chunk.height = 0; // the surface closes
    chunk.frame = 2;
    for (const auto& bytes : help::writeFrameChunks(chunk, {}))
        add(bytes);
    bool ok = folder.getChildFile("picture.bin").replaceWithData(stream.data(), stream.size());

    // Starts the second file. The picture packets are already on disk, so the same buffer can be
    // used again for key, window, picture mode and acknowledgement messages.
    stream.clear();
    help::InputEvent key;
    key.kind = help::InputEvent::key;
    key.keyCode = 65;
    key.character = 'a';
    add(help::write(key));
    help::WindowCommand move;
    move.kind = help::WindowCommand::move;
    move.surface = 1;
    move.x = 40;
    move.y = -20;
    add(help::write(move));
    add(help::write(help::PictureModeRequest{2, false}));
    add(help::write(help::FrameAck{7}));
    ok &= folder.getChildFile("input.bin").replaceWithData(stream.data(), stream.size());

    norvex::veyra::rtc::Description offer;
    // ICE asks for at least 4 characters in the user fragment and 22 in the password; these two
    // have exactly that many.
    offer.iceUfrag = "f7Qe";
    offer.icePwd = "0123456789abcdefghijkl";
    offer.fingerprint = "sha-256 " + std::string(95, 'A');
    if (auto candidate = norvex::veyra::rtc::Candidate::parse(
            "a=candidate:1 1 udp 2122260223 192.168.1.20 54321 typ host generation 0"))
        offer.addCandidate(*candidate);
    offer.endCandidates();
    ok &= write(folder, "offer.sdp", offer.generateSdp());
    // An active TCP candidate only opens connections and listens on nothing, so by convention it
    // gives port 9.
    ok &= write(folder, "candidate.txt",
                "candidate:2 1 tcp 1518280447 10.0.0.5 9 typ srflx raddr 0.0.0.0 rport 0 tcptype active");
    ok &=
        write(folder, "ice-servers.json",
              R"({"type":"helpIce","iceServers":[{"urls":["stun:stun.example.invalid:3478"]},)"
              R"({"urls":["turn:turn.example.invalid:3478?transport=udp","turns:turn.example.invalid:443"],)"
              R"("username":"u","credential":"c"}]})");
    return ok;
}

/** Documents nested 60 000 levels deep, of arrays, of objects and of both, and one whose brackets are
    all inside a string: a reader of outside JSON must refuse the first three before it recurses. */
bool writeDeepNestings(const juce::File& folder)
{
    // The first three documents are openings only and are never closed, so the depth is reached
    // without a single closing bracket. The mixed level opens an array and an object at once,
    // hence 30000 repeats for 60000 levels. The last is valid JSON of depth one: a check that
    // counts brackets without noticing strings would refuse it wrongly.
    const auto deep = [](const char* level, int times) { return juce::String::repeatedString(level, times); };
    return write(folder, "deep-arrays.json", deep("[", 60000)) &&
           write(folder, "deep-objects.json", deep("{\"a\":", 60000)) &&
           write(folder, "deep-mixed.json", deep("[{\"a\":", 30000)) &&
           write(folder, "deep-in-string.json", "[\"" + deep("[{", 30000) + "\"]");
}
} // namespace

// Exit codes: 0 when everything was written, 1 when any step failed, 2 for a wrong call. Results
// are gathered with &=, which does not short-circuit as && does, so a failure in one group does
// not keep the later ones from being written.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: FuzzSeeds <folder>\n";
        return 2;
    }
    // A relative argument is resolved against the working directory; an absolute path is taken as
    // it is.
    const juce::File root(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    bool ok = true;

    ok &= writeDamagedProjects(root.getChildFile("project-damaged"));
    ok &= writeLayoutParts(root.getChildFile("layout"));
    ok &= writeJamRoomPackets(root.getChildFile("jamroom"));
    ok &= writeRemoteHelp(root.getChildFile("remotehelp"));
    ok &= writeMemberMaps(root.getChildFile("membermap"));
    ok &= writeWaveformCache(root.getChildFile("waveform"));

    const auto themes = root.getChildFile("theme");
    ok &= write(themes, "first-start.json", Theme::toJson(Theme::defaultColours(), "First Start"));
    // Presets without values of their own are skipped. The preset's name becomes the file name, so
    // it has to be one the file system accepts.
    for (const auto& preset : Theme::builtInPresets())
        if (!preset.values.empty())
            ok &= write(themes, preset.name + ".json", Theme::toJson(preset.values, preset.name));

    const auto settings = root.getChildFile("settings");
    HardwareSetup setup;
    setup.devices = {{"Scarlett 2i2", 2, 2}, {"Vell Cable 1 Output", 2, 0}, {"Vell Cable 1 Input", 0, 2}};
    setup.master = "Scarlett 2i2";
    ok &= write(settings, "hardware.json", juce::JSON::toString(setup.toVar(), true));
    IoNames names;
    names.setName(IoNames::PortKind::inputMono, 1, "Vocal Mic");
    names.rename(IoNames::PortKind::outputPair, 1, "Monitors");
    ok &= write(settings, "port-names.json", names.toJson());
    CommandRegistry learned;
    FaderMidi::setMidiCode(learned, "1/0", 7);
    // The code 7 lies within the 0 to 127 of a MIDI data byte, while 128 + 60 = 188 lies beyond
    // it, so the map is written with one of each.
    FaderMidi::setMidiCode(learned, "app/tapTempo", 128 + 60);
    ok &= write(settings, "fader-cc.json", juce::JSON::toString(FaderMidi::midiMapToVar(learned), true));
    FaderMidi::setKey(learned, "app/padStop", "ctrl + P");
    ok &= write(settings, "fader-keys.json", juce::JSON::toString(FaderMidi::keyMapToVar(learned), true));

    const auto updates = root.getChildFile("update");
    // The payload is a JSON document inside a JSON string, so a reader has to parse twice: once
    // for the envelope, once for the text it yields. The raw literals keep the backslashes, which
    // are the outer document's escapes.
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
    // This line holds its whole text as one word that starts and ends at 14.0, next to the first
    // line with its separately timed words.
    song.lines[1].words = {{"plain line", 14.0, 14.0}};
    ok &= write(lyrics, "timed.lrc", Karaoke::writeLrc(song));
    // Has line times but no word times, an offset tag, and a time stamp with no text after it.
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
    // The two bytes are the UTF-8 form of one letter, so they go through fromUTF8; a plain char
    // pointer is meant for ASCII only. The escape ends before the l because that is no hex digit.
    song2.title = juce::String::fromUTF8("Zw\xc3\xb6lf");
    song2.edited = true;
    songs.songs["/media/music/twelve.flac"] = song2;
    // One playlist names the same song twice and the other is empty, so both repeats and empty
    // lists are in the written library.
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
    // This file does not go through write(), so its folder is made here first; && keeps the writer
    // from running if that fails.
    ok &= playlists.createDirectory().wasOk() &&
          PlaylistFiles::writeM3u8(
              playlists.getChildFile("exported.m3u8"),
              PlaylistFiles::m3u8Text(
                  {{"/media/music/first.mp3", "First Song", 183},
                   {juce::String::fromUTF8("/media/music/Zw\xc3\xb6lf.flac"), "Twelve", 61}}))
              .wasOk();
    // Paths as other players may write them: relative, with dot-dot steps, as file URLs with and
    // without a host, with leading spaces and with percent escapes. The plus sign in a path is a
    // plus, not a space as in a web form. Comments, a blank line, a text file and repeated songs
    // are mixed in.
    ok &= write(playlists, "players.m3u",
                "#EXTM3U\r\n#EXTINF:183,Tessaro - First Song\r\nfirst.mp3\r\n"
                "sub/../sub/second.ogg\r\nfile://third%20song.wav\r\n  a+b%C3%A9.flac\r\n"
                "file://localhost/media/music/a+b%C3%A9.flac\r\n# a comment\r\n\r\nnotes.txt\r\n"
                "/media/music/first.mp3\r\nfirst.mp3\r\n");

    const auto service = root.getChildFile("service");
    // Raw literals keep the backslashes, so line ends and letters beyond ASCII reach the reader as
    // JSON escapes, one of them a surrogate pair. The last message is an array, not an object, so
    // a reader that looks for a type finds none.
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
    // The number comes from the place in the array, so the files are message-1 to message-11, and
    // a message put in between renames those after it.
    for (const auto* message : messages)
        ok &= write(service, "message-" + juce::String(++number) + ".json", message);

    const auto requests = root.getChildFile("webremote");
    const juce::String host = "Host: 127.0.0.1:8787\r\n";
    const juce::String token = "X-Token: 0123456789abcdef0123456789abcdef01234567\r\n";
    // Content-Length is counted in UTF-8 bytes, not characters, as HTTP requires; the body
    // {"pin":"123456"} gives 16. The token line is left out for the sign-in requests, which carry
    // a pin or a code instead.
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
    // The chunk size is hexadecimal: 1b is 27, the length of the JSON body. It must be changed
    // with the body, or the chunk no longer ends where its line break stands.
    ok &=
        write(requests, "chunked.http",
              "POST /api/cmd HTTP/1.1\r\n" + host + token +
                  "Transfer-Encoding: chunked\r\n\r\n1b\r\n{\"c\":\"cmd\",\"id\":\"pad.stop\"}\r\n0\r\n\r\n");
    // The token travels in the query here, as a browser's WebSocket cannot set request headers of
    // its own.
    ok &= write(requests, "upgrade.http",
                "GET /ws?t=0123456789abcdef0123456789abcdef01234567 HTTP/1.1\r\n" + host +
                    "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
    ok &= write(requests, "frame-scene.json", R"({"c":"scene","i":1})");
    ok &= write(requests, "frame-set.json", R"({"c":"set","t":"ch","i":1,"p":"mute","v":1})");
    ok &= write(requests, "frame-pad.json", R"({"c":"cmd","id":"pad.12"})");
    // A sign-in and a command whose bodies nest as deep as the body limit allows, and frames of 60 000.
    ok &=
        write(requests, "auth-deep.http", post("/api/auth", juce::String::repeatedString("[", 60000), false));
    // The repeated piece is six bytes and opens two levels, so this body is 60000 bytes as well,
    // but 20000 levels deep.
    ok &= write(requests, "cmd-deep.http",
                post("/api/cmd", juce::String::repeatedString("[{\"c\":", 10000), true));
    ok &= writeDeepNestings(requests);

    // Whole numbers beyond what their readers convert, as the other side sent them.
    ok &= write(service, "settings-room.json", R"({"type":"settings","owner":"p1","room":1e10})");
    // 1e300 is a valid JSON number and fits a double, but no integer type; converting such a value
    // to an integer without a range check is undefined in C++.
    ok &= write(service, "settings-per.json",
                R"({"type":"settings","owner":"p1","room":96,"per":{"me-local":-1e300}})");
    ok &= write(service, "greeting-version.json",
                R"({"type":"veyra","v":1e300,"from":"p1","kind":"hi","name":"P"})");
    ok &= writeDeepNestings(service);
    const auto layouts = root.getChildFile("layout");
    // The position is above 2147483647, the largest 32-bit signed integer. This goes into the
    // folder that writeLayoutParts fills as well.
    ok &= write(layouts, "far-knob.tessaroui",
                R"({"format":"tessaroui","version":1,"typeId":106,"window":{},)"
                R"("parts":[{"type":"knob","param":"High Cut","cx":8222222222}]})");
    ok &= writeDeepNestings(layouts);
    ok &= writeDeepNestings(themes);
    ok &= writeDeepNestings(settings);
    ok &= writeDeepNestings(updates);
    ok &= writeDeepNestings(library);
    ok &= writeDeepNestings(root.getChildFile("fxpreset"));
    ok &= writeDeepNestings(root.getChildFile("kit"));
    // A clock answer whose ping time is near the far end of the 64-bit range, framed as it came.
    const uint8_t pong[] = {0x11, 0x00, 0x51, 0x40, 0x42, 0x0f, 0x00, 0x00, 0x00, 0x00,
                            0x80, 0xff, 0x50, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00};
    // Written directly, not through write(), so it relies on writeRemoteHelp having made the
    // folder earlier. The array's first two bytes are the frame length, 17, and 17 bytes follow;
    // they must change together.
    ok &= root.getChildFile("remotehelp").getChildFile("pong-far.bin").replaceWithData(pong, sizeof(pong));
    return ok ? 0 : 1;
}
