#pragma once

/** Static description of one effect parameter. Effects keep one table of these; indices are stable
    because scenes, presets and undo steps refer to parameters by position. Tables name the fields they
    set and leave the rest at these defaults:

        {.name = "Attack", .min = 0.1f, .max = 50, .defaultValue = 0.5f, .unit = "ms", .decimals = 1,
         .group = "TIMING", .step = 0.1f}
*/
struct ParamInfo
{
    const char* name = "";
    float min = 0.0f;
    float max = 1.0f;
    float defaultValue = 0.0f;
    /** Always 0; keeps the record's layout, which editors and the FX Chain copy whole. */
    float spare = 0.0f;
    const char* unit = "";
    /** Value at the middle of a knob's travel; used only when min < centre < max. */
    float centre = 0.0f;
    int decimals = 0;
    const char* group = "";
    /** 0 continuous, 0.1, or 1 for integers and choices. */
    float step = 0.0f;
    /** Null for numbers; "A|B|C" for choices; "@key" for the key-source parameter. */
    const char* choices = nullptr;
    int enableParam = -1;
    int enableValue = 0;
};
