// Compiled once per fault by the test list: each FAULT_ switch breaks one rule of the parameter tables
// and the build must stop on the check named after that rule. Without a switch it compiles.
#include "effects/framework/BuiltInEffect.h"

// Each fault replaces one row of the valid table.
// clang-format off
#define LEVEL_ROW {.name = "Level", .min = -60, .max = 0, .unit = "dB", .group = "OUTPUT"}
#define MODE_ROW {.name = "Mode", .max = 2, .group = "OUTPUT", .step = 1, .choices = "A|B|C"}
#define KEY_ROW {.name = "Key Source", .max = 6000, .group = "KEY", .step = 1, .choices = "@key"}

#if defined(FAULT_rowWithoutName)
#undef KEY_ROW
#define KEY_ROW
#elif defined(FAULT_rangeEmptyOrDefaultOutside)
#undef LEVEL_ROW
#define LEVEL_ROW {.name = "Level", .min = -60, .max = 0, .defaultValue = 3, .unit = "dB", .group = "OUTPUT"}
#elif defined(FAULT_unitNotKnown)
#undef LEVEL_ROW
#define LEVEL_ROW {.name = "Level", .min = -60, .max = 0, .unit = "db", .group = "OUTPUT"}
#elif defined(FAULT_groupEmptyOrNotUpperCase)
#undef LEVEL_ROW
#define LEVEL_ROW {.name = "Level", .min = -60, .max = 0, .unit = "dB", .group = "Output"}
#elif defined(FAULT_choicesNotMatchingRange)
#undef MODE_ROW
#define MODE_ROW {.name = "Mode", .max = 3, .group = "OUTPUT", .step = 1, .choices = "A|B|C"}
#elif defined(FAULT_nameTwice)
#undef MODE_ROW
#define MODE_ROW {.name = "Level", .max = 2, .group = "OUTPUT", .step = 1, .choices = "A|B|C"}
#elif defined(FAULT_keySourceNotZeroTo6000)
#undef KEY_ROW
#define KEY_ROW {.name = "Key Source", .max = 600, .group = "KEY", .step = 1, .choices = "@key"}
#endif
// clang-format on

class Probe : public BuiltInEffect<Probe>
{
public:
    static constexpr EffectIdentity identity{.typeId = 900, .name = "Probe"};
    enum Param
    {
        level,
        mode,
        key,
        paramCount
    };
    static constexpr ParamInfo paramTable[paramCount] = {LEVEL_ROW, MODE_ROW, KEY_ROW};

    void prepare(double, int) override {}
    void reset() override {}
#if defined(FAULT_keyedEffectWithProcess)
    void process(float*, float*, int) override {}
#else
    void processWithKey(float*, float*, const float*, const float*, int) override {}
#endif
};

std::unique_ptr<InsertEffect> makeProbe()
{
    return makeEffect<Probe>();
}
