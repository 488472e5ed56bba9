// The LFO effects render the programme of support/RenderHash.h to the same bits as when the numbers below
// were taken, at their defaults and at settings that reach their free-running rates, shapes, stereo phase,
// feedback and mix, in each kernel form. A change meant to leave their sound alone (one shared modulator)
// is held to these numbers; one meant to change the sound takes new ones.
#include "effects/time-pitch-colour/AutoPan.h"
#include "effects/time-pitch-colour/AutoWah.h"
#include "effects/time-pitch-colour/Chorus.h"
#include "effects/time-pitch-colour/Flanger.h"
#include "effects/time-pitch-colour/Phaser.h"
#include "effects/time-pitch-colour/Tremolo.h"
#include "support/KernelForms.h"
#include "support/ModulationMeasure.h"
#include "support/RenderHash.h"

#include <gtest/gtest.h>

namespace
{
using RenderHash::configured;

std::vector<RenderHash::Case> cases()
{
    return {
        {"AutoPanDefaults", configured(makeEffect<AutoPan>, {}), 0xdf2e56020d05919bull,
         0xdf2e56020d05919bull},
        {"AutoPanFreeSquareDeep",
         configured(makeEffect<AutoPan>, {{AutoPan::sync, 0.0f},
                                          {AutoPan::rate, 3.5f},
                                          {AutoPan::shape, 2.0f},
                                          {AutoPan::depth, 90.0f},
                                          {AutoPan::phase, 45.0f}}),
         0xa387aa1fb8821297ull, 0xa387aa1fb8821297ull},
        {"TremoloDefaults", configured(makeEffect<Tremolo>, {}), 0xcc9e5228cf819057ull,
         0xcc9e5228cf819057ull},
        {"TremoloFreeStereo",
         configured(makeEffect<Tremolo>, {{Tremolo::sync, 0.0f},
                                          {Tremolo::rate, 6.0f},
                                          {Tremolo::shape, 1.0f},
                                          {Tremolo::depth, 80.0f},
                                          {Tremolo::stereo, 90.0f},
                                          {Tremolo::phase, 45.0f}}),
         0xb427398af2c570c8ull, 0xb427398af2c570c8ull},
        {"ChorusDefaults", configured(makeEffect<Chorus>, {}), 0x42720bcdd1342020ull, 0x42720bcdd1342020ull},
        {"ChorusVoicesFeedback",
         configured(makeEffect<Chorus>, {{Chorus::rate, 1.3f},
                                         {Chorus::voices, 4.0f},
                                         {Chorus::feedback, 40.0f},
                                         {Chorus::spread, 70.0f},
                                         {Chorus::mix, 60.0f}}),
         0x79ab1f9652adae33ull, 0x79ab1f9652adae33ull},
        {"FlangerDefaults", configured(makeEffect<Flanger>, {}), 0xd3809abdcea13b7cull,
         0xd3809abdcea13b7cull},
        {"FlangerFreeFeedback",
         configured(makeEffect<Flanger>, {{Flanger::sync, 0.0f},
                                          {Flanger::rate, 0.7f},
                                          {Flanger::feedback, 60.0f},
                                          {Flanger::spread, 50.0f},
                                          {Flanger::mix, 70.0f}}),
         0x745f7db57f639c8dull, 0x745f7db57f639c8dull},
        {"PhaserDefaults", configured(makeEffect<Phaser>, {}), 0x6c491cd8cb1100ebull, 0x6c491cd8cb1100ebull},
        {"PhaserFreeStagesFeedback",
         configured(makeEffect<Phaser>, {{Phaser::sync, 0.0f},
                                         {Phaser::rate, 0.9f},
                                         {Phaser::stages, 3.0f},
                                         {Phaser::feedback, 50.0f},
                                         {Phaser::spread, 40.0f}}),
         0xba11eea16b7df242ull, 0xba11eea16b7df242ull},
        {"AutoWahDefaults", configured(makeEffect<AutoWah>, {}), 0xe74e16846994f102ull,
         0xe74e16846994f102ull},
        {"AutoWahLowPassSensitive",
         configured(makeEffect<AutoWah>, {{AutoWah::mode, 1.0f},
                                          {AutoWah::resonance, 6.0f},
                                          {AutoWah::sensitivity, 30.0f},
                                          {AutoWah::mix, 75.0f}}),
         0x7a0cda5a0997ae90ull, 0x7a0cda5a0997ae90ull},
    };
}
} // namespace

TEST(LfoEffectsRenders, RenderTheSameBitsAsBeforeInEveryKernelForm)
{
    // The synced cases follow the process-wide beat clock, which other tests of the binary move: the
    // numbers were taken with it as the program starts (120 BPM, beat 0, running).
    const ModulationMeasure::BeatClockScope clock(120.0f, 0.0, true);
    RenderHash::expectSameBits(cases());
}
