/*
 * Checks the effect registry, which maps a type id to a name and, for some ids, to a function that
 * makes the effect. A fixed table pins ids, names and parameter counts, and a walk over the id
 * range then tests whatever rows the registry holds. Names and effects are separate answers: an id
 * can have a name and still give no effect. Code that needs an effect therefore has to test the
 * pointer and not the name.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectRegistry.h"

TEST(EffectRegistry, BuiltTypesComeWithTheirIdNameAndDefaults)
{
    struct Case
    {
        int typeId;
        const char* name;
        int numParams;
    };
    for (const Case c : {Case{2, "Gate", 12},
                         Case{3, "EQ", 38},
                         Case{4, "Compressor", 10},
                         Case{12, "Tempo Detector", 7},
                         Case{13, "Meter", 3},
                         Case{14, "Spectrum", 7},
                         Case{43, "VU Meter", 4},
                         Case{51, "Hum Remover", 4},
                         Case{52, "Loudness Target", 5},
                         Case{54, "Feedback Killer", 8},
                         Case{115, "Meter Suite", 7},
                         Case{9, "Limiter", 5},
                         Case{10, "Compander", 17},
                         Case{11, "De-esser", 9},
                         Case{16, "Expander", 16},
                         Case{28, "Multiband Compressor", 29},
                         Case{29, "Ducking", 6},
                         Case{30, "Voice Denoise", 6},
                         Case{44, "Dezedu Rer-o", 12},
                         Case{42, "Channel Strip", 50},
                         Case{79, "Sibilance Control", 4},
                         Case{5, "Reverb", 11},
                         Case{6, "Delay", 9},
                         Case{38, "Gate Reverb", 13},
                         Case{73, "Plate Reverb", 6},
                         Case{32, "Transposer", 5},
                         Case{55, "Voice Changer", 9},
                         Case{56, "Pitch Corrector", 13},
                         Case{81, "Digital Hall", 8},
                         Case{106, "Halo", 26},
                         Case{39, "Non-Lin Reverb", 8},
                         Case{40, "Vocal Reverb", 12},
                         Case{20, "Envelope Shaper", 75},
                         Case{46, "Tape Stop", 14},
                         Case{116, "DJ FX", 31},
                         Case{31, "Output Router", 9}})
    {
        SCOPED_TRACE(c.name);
        auto fx = createEffect(c.typeId);
        // A null effect ends the whole test here, because the lines below would dereference it.
        // Rows after it then go unchecked.
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->typeId(), c.typeId);
        EXPECT_EQ(fx->name(), c.name);
        // The name is asked for twice, from the effect and from the registry by id, as the two are
        // separate answers that have to agree.
        EXPECT_EQ(effectTypeName(c.typeId), c.name);
        ASSERT_EQ(fx->numParams(), c.numParams);
        // The comparison is exact, so a default that the effect clamps or rounds when storing it
        // would fail here.
        for (int i = 0; i < fx->numParams(); ++i)
            EXPECT_EQ(fx->getParam(i), fx->paramInfo(i).defaultValue) << fx->paramInfo(i).name;
    }
}

TEST(EffectRegistry, RetiredReservedUnknownAndUnavailableIdsGiveNoEffect)
{
    // Ids 8, 53 and 0x40000000 still have names of their own in the next test, while 35, 36, 50
    // and -1 have the placeholder name. Id 50 gives null here, though the catalogue makes a
    // placeholder effect of that type from position 40.
    for (int id : {8, 35, 50, 53, 0, -1, 15, 36, 0x40000000, 0x40000123})
        EXPECT_EQ(createEffect(id), nullptr) << id;
}

TEST(EffectRegistry, TypeNamesKeepRetiredRowsAndFallBackToEmpty)
{
    struct Case
    {
        int typeId;
        const char* name;
    };
    // Ids 8 and 23 share one name, so a name does not identify a single id. The fallback is the
    // visible text "- Empty -" and not an empty string, which matters to code that tests for a
    // missing name.
    for (const Case c :
         {Case{8, "Distortion"}, Case{23, "Distortion"}, Case{35, "- Empty -"}, Case{50, "- Empty -"},
          Case{36, "- Empty -"}, Case{-1, "- Empty -"}, Case{80, "Dimension Chorus"},
          Case{44, "Dezedu Rer-o"}, Case{53, "De-plosive + De-click"}, Case{121, "Studio Preamp"},
          Case{0x40000000, "Plug-In"}})
        EXPECT_EQ(effectTypeName(c.typeId), c.name) << c.typeId;
}

TEST(EffectRegistry, EveryBuiltRowMakesItsOwnTypeUnderItsMenuName)
{
    // Guards the registry against a row whose maker builds another effect or whose name drifted.
    int built = 0;
    // The range covers the ids of the table above, the highest of which is 116, and leaves room
    // for new rows. Large ids such as 0x40000000 are not reached.
    for (int id = -1; id < 200; ++id)
    {
        const auto* type = EffectRegistry::find(id);
        // Two cases are passed over: an id without a row, and a row that keeps its name but has no
        // maker.
        if (type == nullptr || type->make == nullptr)
            continue;
        ++built;
        auto fx = createEffect(id);
        ASSERT_NE(fx, nullptr) << id;
        // A row that was copied with its old maker would be caught here, as the effect would
        // report the other row's id.
        EXPECT_EQ(fx->typeId(), id);
        // The one type whose effect calls itself otherwise than its menu entry. Its own name stays out of
        // the registry's names: by name, "Wide Chorus" is of no category.
        if (id == 80)
        {
            EXPECT_EQ(effectTypeName(id), "Dimension Chorus");
            EXPECT_EQ(fx->name(), "Wide Chorus");
            EXPECT_EQ(EffectRegistry::findNamed("Wide Chorus"), nullptr);
        }
        else
            EXPECT_EQ(fx->name(), effectTypeName(id)) << id;
    }
    // Without this count the loop would also pass if the registry were empty, since every id would
    // be skipped.
    EXPECT_GE(built, 3);
}
