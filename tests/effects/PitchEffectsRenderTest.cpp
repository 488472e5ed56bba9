// The pitch effects that follow chords and key (Pitch Corrector, Harmonizer) render to the same bits as
// when the numbers below were taken: the noise programme of support/RenderHash.h, then a sung line over a
// chord progression on the key input, with what they show of chord, key and voices after every block of
// the second folded in, at their defaults and at settings that reach the automatic key, the chord
// snapping, the correction styles and the harmony modes, in each kernel form. A change meant to leave
// their listening alone (one place for it) is held to these numbers; one meant to change it takes new ones.
#include "effects/dynamics-eq/PitchCorrector.h"
#include "effects/time-pitch-colour/Harmonizer.h"
#include "support/Chords.h"
#include "support/KernelForms.h"
#include "support/RenderHash.h"
#include "support/Voices.h"

#include <gtest/gtest.h>

namespace
{
using RenderHash::configured;

void addSnapshot(RenderHash::Hasher& h, const InsertEffect& fx)
{
    if (const auto* corrector = dynamic_cast<const PitchCorrectorEffect*>(&fx))
    {
        const auto s = corrector->snapshot();
        for (int v :
             {s.chordRoot, s.chordType, s.keyRoot, (int) s.keyMinor, (int) s.keyAuto, (int) s.keyInput})
            h.add(v);
    }
    if (const auto* harmonizer = dynamic_cast<const HarmonizerEffect*>(&fx))
    {
        const auto s = harmonizer->snapshot();
        for (int v : {(int) s.voiced, s.heldNote, s.keyRoot, (int) s.keyMinor, (int) s.keyAuto, s.chordRoot,
                      s.chordType, s.latency})
            h.add(v);
        h.add(s.detectedNote);
        h.add(s.keyConfidence);
        h.add(s.voiceNote);
        h.add(s.chroma);
    }
}

/** A sung line (C, E, G, A, F, D) in the left and right inputs over C, F, G and A minor chords on the
    key, in blocks of changing size. */
uint64_t renderTonal(InsertEffect& fx)
{
    constexpr double rate = 48000.0;
    constexpr int maxBlock = 256;
    constexpr int noteSamples = 9000;
    std::vector<float> line;
    for (double note : {60.0, 64.0, 67.0, 69.0, 65.0, 62.0})
    {
        const auto t = Voices::tone(Voices::hzOfNote(note + 0.3), rate, noteSamples, 0.3f);
        line.insert(line.end(), t.begin(), t.end());
    }
    const auto key = Chords::progression({{48, 52, 55}, {53, 57, 60}, {55, 59, 62}, {57, 60, 64}},
                                         (int) line.size() / 4, rate);
    const int blocks[] = {256, 64, 1, 200, 128, 37};

    RenderHash::Hasher h;
    std::vector<float> l(maxBlock), r(maxBlock);
    int blockIndex = 0;
    const int total = (int) std::min(line.size(), key.size());
    for (int at = 0; at < total;)
    {
        const int n = std::min(blocks[blockIndex++ % std::size(blocks)], total - at);
        std::copy_n(line.begin() + at, n, l.begin());
        std::copy_n(line.begin() + at, n, r.begin());
        fx.run(l.data(), r.data(), key.data() + at, key.data() + at, n);
        h.add(l.data(), sizeof(float) * (size_t) n);
        h.add(r.data(), sizeof(float) * (size_t) n);
        RenderHash::addMeters(h, fx);
        addSnapshot(h, fx);
        at += n;
    }
    return h.value;
}

std::vector<RenderHash::Case> cases()
{
    return {
        {"PitchCorrectorDefaults", configured(makePitchCorrector, {}), 0xeaa7bae27b4ff8dfull,
         0xeaa7bae27b4ff8dfull},
        {"PitchCorrectorAutoKeyChords",
         configured(makePitchCorrector, {{PitchCorrector::keyMode, 1.0f},
                                         {PitchCorrector::snapTo, 1.0f},
                                         {PitchCorrector::chordResp, 120.0f}}),
         0x1d43850733a89f62ull, 0x1d43850733a89f62ull},
        {"PitchCorrectorHardTuneMinor",
         configured(makePitchCorrector, {{PitchCorrector::style, 1.0f},
                                         {PitchCorrector::scale, 1.0f},
                                         {PitchCorrector::key, 9.0f},
                                         {PitchCorrector::formant, 2.0f},
                                         {PitchCorrector::mix, 70.0f},
                                         {PitchCorrector::latency, 1.0f}}),
         0x84abce2a887b8c1dull, 0x84abce2a887b8c1dull},
        {"PitchCorrectorRobotLowRange",
         configured(makePitchCorrector, {{PitchCorrector::style, 2.0f},
                                         {PitchCorrector::range, 0.0f},
                                         {PitchCorrector::latency, 2.0f},
                                         {PitchCorrector::keyMode, 1.0f},
                                         {PitchCorrector::snapTo, 0.0f}}),
         0xf2d056ae111310a2ull, 0xf2d056ae111310a2ull},
        {"HarmonizerDefaults", configured(makeHarmonizer, {}), 0x5f92ebd891135e5dull, 0x5f92ebd891135e5dull},
        {"HarmonizerManualChordFourVoices",
         configured(makeHarmonizer, {{Harmonizer::keyMode, 0.0f},
                                     {Harmonizer::key, 7.0f},
                                     {Harmonizer::scale, 1.0f},
                                     {Harmonizer::mode, 1.0f},
                                     {Harmonizer::voices, 4.0f},
                                     {Harmonizer::humanize, 80.0f},
                                     {Harmonizer::chordResp, 100.0f}}),
         0x9bf0c16c3b3ecb46ull, 0x9bf0c16c3b3ecb46ull},
        {"HarmonizerFixedSolo",
         configured(makeHarmonizer, {{Harmonizer::mode, 2.0f},
                                     {Harmonizer::voices, 3.0f},
                                     {Harmonizer::v2Solo, 1.0f},
                                     {Harmonizer::glide, 0.0f},
                                     {Harmonizer::dry, -6.0f},
                                     {Harmonizer::range, 2.0f}}),
         0xd36658648022ebabull, 0xd36658648022ebabull},
    };
}
} // namespace

TEST(PitchEffectsRenders, RenderAndShowTheSameBitsAsBeforeInEveryKernelForm)
{
    for (const auto& form : KernelForms::available())
    {
        const KernelForms::Use use{form.wide};
        for (const auto& c : cases())
        {
            auto fx = c.make();
            RenderHash::Hasher h;
            h.add(RenderHash::render(*fx));
            addSnapshot(h, *fx);
            fx->reset();
            h.add(renderTonal(*fx));
            EXPECT_EQ(h.value, form.wide ? c.wide : c.plain)
                << c.name << " (" << form.name << "): 0x" << std::hex << h.value;
        }
    }
}
