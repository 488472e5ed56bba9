#include <gtest/gtest.h>

#include "effects/framework/EffectRegistry.h"
#include "effects/framework/EffectTypes.h"
#include "effects/framework/EffectCatalogue.h"
#include "strip/InsertChooser.h"

#include <set>

namespace
{
/** The row of the table that holds a catalogue index. */
const EffectTypeInfo* catalogueRow(int index)
{
    for (const auto& type : EffectTypes::table)
        if (type.catalogue.index == index)
            return &type;
    return nullptr;
}
} // namespace

TEST(EffectTypes, CatalogueRegistryChooserAndEachEffectAgreeOnEveryTypeId)
{
    // Guards against one of them naming or numbering a type otherwise than the table.
    std::set<int> ids;
    for (const auto& type : EffectTypes::table)
    {
        SCOPED_TRACE(type.typeId);
        EXPECT_TRUE(ids.insert(type.typeId).second) << "one row a type id";
        EXPECT_NE(type.effectName(), nullptr);

        // The registry names the type as the table does and makes the effect that says so itself.
        EXPECT_EQ(effectTypeName(type.typeId), type.menuName != nullptr ? type.menuName : "- Empty -");
        if (auto fx = createEffect(type.typeId))
        {
            EXPECT_EQ(fx->typeId(), type.typeId);
            EXPECT_EQ(fx->name(), type.effectName());
        }

        // The catalogue holds the type where the table places it, under its type's name.
        if (type.catalogue.index >= 0)
        {
            const int index = type.catalogue.index;
            EXPECT_EQ(EffectCatalogue::typeIdAt(index), type.typeId);
            auto fx = createCatalogueEffect(index);
            ASSERT_NE(fx, nullptr) << "every kind is made, placeholders too";
            EXPECT_EQ(fx->typeId(), type.typeId);
            const bool real = type.catalogue.kind == EffectCatalogueRow::Kind::real;
            EXPECT_EQ(fx->name(), real ? type.effectName() : EffectCatalogue::nameAt(index).toRawUTF8());
            EXPECT_EQ(EffectCatalogue::isPlaceholder(index),
                      type.catalogue.kind == EffectCatalogueRow::Kind::placeholder);
            if (type.catalogue.kind == EffectCatalogueRow::Kind::placeholder)
                EXPECT_EQ(fx->numParams(), type.catalogue.numParams);
        }
    }

    // The chooser lists the table's chooser rows in their order, each a built effect of that type.
    const auto& entries = InsertChooser::builtInEntries();
    int position = 0;
    for (const auto& e : entries)
    {
        SCOPED_TRACE(e.typeId);
        const auto* type = EffectTypes::find(e.typeId);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->chooser, ++position);
        EXPECT_STREQ(e.name, type->chooserName != nullptr ? type->chooserName : type->menuName);
        auto fx = createEffect(e.typeId);
        ASSERT_NE(fx, nullptr) << "the chooser offers only effects that are built";
        EXPECT_EQ(fx->typeId(), e.typeId);
    }
    int listed = 0;
    for (const auto& type : EffectTypes::table)
        listed += type.chooser > 0 ? 1 : 0;
    EXPECT_EQ((int) entries.size(), listed);

    for (int index = 0; index < EffectCatalogue::numKinds; ++index)
        EXPECT_NE(catalogueRow(index), nullptr) << "catalogue index " << index;
}

TEST(EffectTypes, TheChooserAndTheCatalogueKeepTheirStoredOrder)
{
    // The chooser's list and the catalogue's indices are what users see and chains store: the table
    // must give them exactly in this order.
    const std::vector<int> chooser{3,  33,  2,  16, 10, 4,  44, 28,  29, 30, 11, 9,   49,  60, 72,
                                   73, 121, 74, 81, 79, 66, 67, 106, 80, 68, 69, 51,  52,  54, 55,
                                   56, 57,  7,  21, 22, 23, 24, 25,  17, 32, 6,  18,  26,  20, 5,
                                   38, 39,  40, 12, 13, 43, 45, 46,  14, 31, 27, 114, 115, 116};
    std::vector<int> listed;
    for (const auto& e : InsertChooser::builtInEntries())
        listed.push_back(e.typeId);
    EXPECT_EQ(listed, chooser);

    const std::vector<int> catalogue{30, 2,  16, 11, 4,  3,  24, 25, 9,  10, 28, 29, 20, 33, 7,  21, 22, 23,
                                     17, 32, 6,  18, 26, 5,  38, 39, 40, 41, 12, 13, 14, 27, 36, 44, 43, 45,
                                     46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
                                     64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81};
    std::vector<int> kinds;
    for (int index = 0; index < EffectCatalogue::numKinds; ++index)
        kinds.push_back(EffectCatalogue::typeIdAt(index));
    EXPECT_EQ(kinds, catalogue);
    EXPECT_EQ(InsertChooser::builtInEntries()[43].name, juce::String("Env Shaper"));
    EXPECT_EQ(EffectCatalogue::nameAt(10), "Multiband Comp");
}
