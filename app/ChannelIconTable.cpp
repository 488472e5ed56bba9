/*
 * Holds the name and the drawing of every channel icon as one constant array, handed out by
 * reference through a single function. The position in the array is the icon number, and the
 * category and synonym tables refer to icons by that same number. A drawing is a fragment of SVG
 * elements without an enclosing svg element, so it has to be wrapped in a document and a styled
 * group before it can be rendered. Each row is self-contained: the microphone shape, for instance,
 * is written out again in rows 1, 25, 33, 35, 83 and 182, and changing one copy leaves the others
 * as they are.
 */
#include "app/ChannelIconTable.h"

// Our own line drawings on a 24 x 24 grid. The enclosing group sets the stroke (colour, 1.5 px, round
// caps and joins) and no fill; solid shapes fill with currentColor.

namespace ChannelIcons
{
// Row 0 is "None" with an empty drawing, which lets a caller index with icon number 0 like any
// other. The index is not checked here, so it must be below numRows. Names are no key: "Kick" is
// both 5 and 88, and "Choir" both 22 and 85, so an icon has to be identified by its number. New
// icons belong at the end, because inserting or removing a row renumbers all later ones and makes
// the category and synonym tables point at the wrong drawings.
const std::array<IconRow, numRows>& iconRows()
{
    // The number after each row is its index and must be kept in step by hand. Too many rows fail
    // to compile, but too few leave empty rows at the end without an error. The raw strings need
    // the svg delimiter, since drawings contain a bracket followed by a quote, as in rotate(40 12
    // 12)", which would end a plain raw string. Scaled groups set their own stroke width, 1.5
    // divided by the scale, so lines look equally thick: scale 0.75 takes 2.0, 0.6 takes 2.5 and
    // 0.55 takes 2.73.
    static const std::array<IconRow, numRows> rows{
        {
            {"None", ""},
            {"Vocal",
             R"svg(<rect x="9" y="2.5" width="6" height="11" rx="3"/><path d="M6.5 10.5v.5a5.5 5.5 0 0 0 11 0v-.5M12 16.5v4M8.5 20.5h7"/>)svg"}, // 1
            {"Acoustic Guitar",
             R"svg(<g transform="rotate(40 12 12)"><path d="M12 7.5c-3 0-3.6 1.8-3.3 3.5.2 1.1.5 1.8-.2 2.7C7 14.9 6.8 16.5 7 18c.5 2.8 2.5 4 5 4s4.5-1.2 5-4c.2-1.5 0-3.1-1.5-4.3-.7-.9-.4-1.6-.2-2.7.3-1.7-.3-3.5-3.3-3.5z"/><circle cx="12" cy="15.2" r="1.7"/><path d="M12 7.5V3M10.5 19.5h3"/><rect x="10.6" y="1" width="2.8" height="2.5" rx="0.6"/></g>)svg"}, // 2
            {"Bass",
             R"svg(<g transform="rotate(40 12 12)"><path d="M10.8 10.5 9.6 8.3C8.8 9 8 10.6 8.5 12.6c.4 1.5-2 2.3-2 4.6 0 2.7 2.6 4.3 5.5 4.3s5.2-1.6 4.8-4c-.3-2-2-2.3-1.6-4.2.3-1.4.9-2.2 1.2-3.1l-2.3 1.5c-.4.6-.8.5-.9.5z"/><path d="M12 11V2M10 15.5h4M10.5 18.5h3"/><path d="M10.6 2.5h-1M10.6 4.5h-1M13.4 2.5h1M13.4 4.5h1"/></g>)svg"}, // 3
            {"Keys",
             R"svg(<rect x="2.5" y="6" width="19" height="12" rx="1"/><path d="M7.25 18v-4.5M12 18v-4.5M16.75 18v-4.5"/><rect x="5.9" y="6" width="2.4" height="7.5" fill="currentColor" stroke="none"/><rect x="10.8" y="6" width="2.4" height="7.5" fill="currentColor" stroke="none"/><rect x="15.7" y="6" width="2.4" height="7.5" fill="currentColor" stroke="none"/>)svg"}, // 4
            {"Kick",
             R"svg(<circle cx="12" cy="11" r="8.5"/><circle cx="12" cy="11" r="2.5"/><path d="M6 18l-2 3.5M18 18l2 3.5"/>)svg"}, // 5
            {"Snare",
             R"svg(<ellipse cx="12" cy="9" rx="8" ry="2.5"/><path d="M4 9v6c0 2.75 3.60 5.00 8 5.00s8 -2.25 8 -5.00v-6"/><path d="M6 2.5l5 4.5M18 2.5l-5 4.5"/><path d="M7.5 11.3v5.5M16.5 11.3v5.5"/>)svg"}, // 6
            {"Cymbal",
             R"svg(<path d="M2 9c3.40-2.2 16.60-2.2 20 0z"/><path d="M10.5 7.3a1.5 1.5 0 0 1 3 0M12 9v12M8 21.5l4-3 4 3"/>)svg"}, // 7
            {"Speaker",
             R"svg(<path d="M4 9h3l5-4.5v15L7 15H4z"/><path d="M15.89 10.02A3.5 3.5 0 0 1 15.89 13.98M18.78 8.05A7.0 7.0 0 0 1 18.78 15.95"/><path d="M4 9v6"/>)svg"}, // 8
            {"Headphones",
             R"svg(<path d="M4 17v-4a8 8 0 0 1 16 0v4"/><rect x="3" y="14" width="4" height="7" rx="1.5"/><rect x="17" y="14" width="4" height="7" rx="1.5"/>)svg"}, // 9
            {"Note",
             R"svg(<path d="M9 18V5l10-2v13"/><circle cx="6.5" cy="18" r="2.5"/><circle cx="16.5" cy="16" r="2.5"/>)svg"}, // 10
            {"Group", R"svg(<rect x="3" y="3" width="12" height="8" rx="1.5"/><rect x="9" y="13" width="12" height="8" rx="1.5"/><path d="M9 11v2M15 11v2"/>)svg"}, // 11
            {"FX",
             R"svg(<path d="M12 3l1.8 5.4 5.7.1-4.6 3.4 1.7 5.5L12 14.1l-4.6 3.3 1.7-5.5-4.6-3.4 5.7-.1z"/><path d="M19.5 16.5v4M17.5 18.5h4M18.20 17.20l2.60 2.60m0-2.60l-2.60 2.60"/>)svg"}, // 12
            {"Wave", R"svg(<path d="M2 12c2.5-7 5.5-7 8 0s5.5 7 8 0c1-2.8 2-4 4-4"/>)svg"}, // 13
            {"Electric Guitar",
             R"svg(<g transform="rotate(40 12 12)"><path d="M10.8 8.5 9.6 6.3C8.8 7 8 8.6 8.5 10.6c.4 1.5-2 2.6-2 5.6 0 3.3 2.6 5.3 5.5 5.3s5.2-2 4.8-5c-.3-2.3-2-3-1.6-4.9.3-1.4.9-2.2 1.2-3.1l-2.3 1.5c-.4.6-.8.5-.9.5z"/><path d="M12 9V1.5M10 13h4M10 16h4M10.5 19h3"/><rect x="11" y="1" width="2" height="2"/></g>)svg"}, // 14
            {"Synth",
             R"svg(<rect x="2" y="4.5" width="20" height="15" rx="1.5"/><circle cx="6" cy="8.5" r="1.5"/><circle cx="10.5" cy="8.5" r="1.5"/><circle cx="15" cy="8.5" r="1.5"/><path d="M19 7v3.5"/><rect x="2" y="12.5" width="20" height="7" rx="0.8"/><path d="M4.86 19.5v-7M7.71 19.5v-7M10.57 19.5v-7M13.43 19.5v-7M16.29 19.5v-7M19.14 19.5v-7"/>)svg"}, // 15
            {"Hi-Hat",
             R"svg(<ellipse cx="12" cy="5.5" rx="8.5" ry="1.6"/><ellipse cx="12" cy="8.6" rx="8.5" ry="1.6"/><path d="M12 2.5v18.5M7 21.5l5-3 5 3"/>)svg"}, // 16
            {"Tom",
             R"svg(<ellipse cx="12" cy="7" rx="7" ry="2.5"/><path d="M5 7v9c0 2.75 3.15 5.00 7 5.00s7 -2.25 7 -5.00v-9"/><path d="M8 9.2v8M16 9.2v8M12 4.5V2"/>)svg"}, // 17
            {"Conga",
             R"svg(<ellipse cx="12" cy="4.5" rx="5" ry="1.8"/><path d="M7 4.5c-1 6 0 11 1.5 17h7c1.5-6 2.5-11 1.5-17"/><path d="M7.3 11h9.4"/>)svg"}, // 18
            {"Violin",
             R"svg(<g transform="rotate(35 12 12)"><path d="M12 6.5c-2.5 0-3.2 1.5-3 3 .1 1-.9 1.3-.9 2.2s1 1.3.9 2.3c-.6 1.3-1.6 2.2-1.4 4 .3 2 2 3 4.4 3s4.1-1 4.4-3c.2-1.8-.8-2.7-1.4-4-.1-1 .9-1.4.9-2.3s-1-1.2-.9-2.2c.2-1.5-.5-3-3-3z"/><path d="M12 6.5V2.8M10.3 12.5c-.4.9.4 1.6 0 2.6M13.7 12.5c.4.9-.4 1.6 0 2.6M11 18h2"/><circle cx="12" cy="2" r="1"/></g>)svg"}, // 19
            {"Trumpet",
             R"svg(<path d="M2.5 12h12.5l6.5-4v10L15 14H2.5"/><path d="M5 12V9.5h8V12M7 9.5V7M9.5 9.5V7M12 9.5V7"/><path d="M4 14.5h9"/>)svg"}, // 20
            {"Sax",
             R"svg(<path d="M9 2.5h3M10.5 2.5v11c0 3.5 2 6.5 5 6.5s4.5-3 4.5-5.5V12h-3v2.5"/><path d="M8.5 2.5h-1.8"/><circle cx="12.5" cy="8" r="0.6"/><circle cx="12.5" cy="11" r="0.6"/><circle cx="14" cy="16" r="0.6"/>)svg"}, // 21
            {"Choir",
             R"svg(<circle cx="7" cy="6" r="2.3"/><path d="M3.5 14v-1a3.5 3.5 0 0 1 7.0 0v1"/><circle cx="17" cy="6" r="2.3"/><path d="M13.5 14v-1a3.5 3.5 0 0 1 7.0 0v1"/><circle cx="12" cy="12" r="2.8"/><path d="M7.5 21.5v-1a4.5 4.5 0 0 1 9.0 0v1"/>)svg"}, // 22
            {"Playback", R"svg(<circle cx="12" cy="12" r="9.5"/><path d="M10 8v8l6-4z"/>)svg"},         // 23
            {"Click", R"svg(<path d="M8.5 3h7L19 21.5H5z"/><path d="M12 17.5l5-11M6.5 14.5h11"/>)svg"}, // 24
            {"Talkback",
             R"svg(<path d="M4 4.5h16a1.5 1.5 0 0 1 1.5 1.5v9a1.5 1.5 0 0 1-1.5 1.5h-9L6 20.5V16.5H4A1.5 1.5 0 0 1 2.5 15V6A1.5 1.5 0 0 1 4 4.5z"/><g transform="translate(7 4.8) scale(0.55)" stroke-width="2.73"><rect x="9" y="2.5" width="6" height="11" rx="3"/><path d="M6.5 10.5v.5a5.5 5.5 0 0 0 11 0v-.5M12 16.5v4M8.5 20.5h7"/></g>)svg"}, // 25
            {"Amp",
             R"svg(<rect x="3" y="6" width="18" height="15" rx="1.5"/><path d="M9 6V3.5h6V6"/><rect x="5.5" y="11" width="13" height="8" rx="1"/><circle cx="7" cy="8.5" r="0.9" fill="currentColor" stroke="none"/><circle cx="10" cy="8.5" r="0.9" fill="currentColor" stroke="none"/><circle cx="13" cy="8.5" r="0.9" fill="currentColor" stroke="none"/>)svg"}, // 26
            {"Flute",
             R"svg(<g transform="rotate(-35 12 12)"><rect x="1.5" y="10.75" width="21" height="2.5" rx="1.25"/><circle cx="7" cy="12" r="0.7" fill="currentColor" stroke="none"/><circle cx="10" cy="12" r="0.7" fill="currentColor" stroke="none"/><circle cx="13" cy="12" r="0.7" fill="currentColor" stroke="none"/><circle cx="16" cy="12" r="0.7" fill="currentColor" stroke="none"/><path d="M4.5 10.75v2.5"/></g>)svg"}, // 27
            {"Tambourine",
             R"svg(<circle cx="12" cy="12" r="8.5"/><circle cx="12" cy="12" r="5.5"/><ellipse cx="12" cy="2.8" rx="1.6" ry="0.9" fill="currentColor" stroke="none"/><ellipse cx="12" cy="21.2" rx="1.6" ry="0.9" fill="currentColor" stroke="none"/><ellipse cx="2.8" cy="12" rx="0.9" ry="1.6" fill="currentColor" stroke="none"/><ellipse cx="21.2" cy="12" rx="0.9" ry="1.6" fill="currentColor" stroke="none"/>)svg"}, // 28
            {"DI Box",
             R"svg(<rect x="2.5" y="6" width="19" height="12" rx="1.5"/><circle cx="7" cy="12" r="2"/><circle cx="17" cy="12" r="2"/><path d="M11 10.5h2v3h-2z"/><path d="M2.5 12H1M21.5 12H23"/>)svg"}, // 29
            {"Subwoofer",
             R"svg(<rect x="3" y="2.5" width="18" height="19" rx="2"/><circle cx="12" cy="12" r="6.5"/><circle cx="12" cy="12" r="2.5"/><circle cx="5.5" cy="5" r="0.7" fill="currentColor" stroke="none"/><circle cx="18.5" cy="19" r="0.7" fill="currentColor" stroke="none"/>)svg"}, // 30
            {"Female Vocal",
             R"svg(<circle cx="9" cy="7.5" r="3.2"/><path d="M3.5 20.5v-1a5.5 5.5 0 0 1 11.0 0v1"/><path d="M5.6 12.5c-.8-3-.9-9 3.4-9s4.2 6 3.4 9"/><rect x="17" y="6.5" width="3.5" height="6" rx="1.75"/><path d="M18.75 12.5v4"/>)svg"}, // 31
            {"Male Vocal",
             R"svg(<circle cx="9" cy="7.5" r="3.2"/><path d="M3.5 20.5v-1a5.5 5.5 0 0 1 11.0 0v1"/><path d="M5.9 6.5c.2-2 1.3-3.4 3.1-3.4s2.9 1.4 3.1 3.4"/><path d="M7.6 19.5l1.4-3.3 1.4 3.3"/><rect x="17" y="6.5" width="3.5" height="6" rx="1.75"/><path d="M18.75 12.5v4"/>)svg"}, // 32
            {"Backing Vocal",
             R"svg(<g transform="translate(7 3.5) scale(0.75)" stroke-width="2.0"><rect x="9" y="2.5" width="6" height="11" rx="3"/><path d="M6.5 10.5v.5a5.5 5.5 0 0 0 11 0v-.5M12 16.5v4M8.5 20.5h7"/></g><g transform="translate(-3 1) scale(0.55)" stroke-width="2.73"><rect x="9" y="2.5" width="6" height="11" rx="3"/><path d="M6.5 10.5v.5a5.5 5.5 0 0 0 11 0v-.5M12 16.5v4M8.5 20.5h7"/></g>)svg"}, // 33
            {"Vocal Group",
             R"svg(<circle cx="5.5" cy="9" r="2.3"/><path d="M2.0 20v-1a3.5 3.5 0 0 1 7.0 0v1"/><circle cx="12" cy="6.5" r="2.6"/><path d="M8 17v-1a4 4 0 0 1 8 0v1"/><circle cx="18.5" cy="9" r="2.3"/><path d="M15.0 20v-1a3.5 3.5 0 0 1 7.0 0v1"/>)svg"}, // 34
            {"Rap Vocal",
             R"svg(<g transform="rotate(-25 12 12)"><rect x="9" y="2.5" width="6" height="11" rx="3"/><path d="M6.5 10.5v.5a5.5 5.5 0 0 0 11 0v-.5M12 16.5v4M8.5 20.5h7"/></g><path d="M19.5 15.5l2.5 1M18 18.5l2 2M2.5 6l2.5 1"/>)svg"}, // 35
            {"Headset Mic",
             R"svg(<path d="M5 13a7 7 0 0 1 14 0"/><rect x="3.5" y="12" width="3" height="6" rx="1.5"/><rect x="17.5" y="12" width="3" height="6" rx="1.5"/><path d="M5 18c0 2.5 2.5 3.5 5.5 3.5"/><circle cx="11.5" cy="21.5" r="1.2" fill="currentColor" stroke="none"/>)svg"}, // 36
            {"Floor Tom",
             R"svg(<ellipse cx="12" cy="5" rx="7" ry="2.2"/><path d="M5 5v9.5c0 2.42 3.15 4.40 7 4.40s7 -1.98 7 -4.40v-9.5"/><path d="M5.5 14.5 4 21.5M18.5 14.5l1.5 7M8.5 7.3v9.5M15.5 7.3v9.5"/>)svg"}, // 37
            {"Overhead",
             R"svg(<rect x="10" y="1.5" width="4" height="8" rx="1.5"/><path d="M9 12.5l-1 1.5M12 12.5v2M15 12.5l1 1.5"/><ellipse cx="12" cy="18" rx="8" ry="1.8"/><path d="M12 19.8v2"/>)svg"}, // 38
            {"Cymbals",
             R"svg(<g transform="rotate(-12 7 8)"><path d="M1.5 8c1.87-2.2 9.13-2.2 11.0 0z"/></g><g transform="rotate(12 17 6)"><path d="M11.5 6c1.87-2.2 9.13-2.2 11.0 0z"/></g><path d="M7 9v12.5M17 7v14.5M4.5 21.5h5M14.5 21.5h5"/>)svg"}, // 39
            {"Drum Kit",
             R"svg(<circle cx="12" cy="15.5" r="5.5"/><circle cx="12" cy="15.5" r="1.5"/><ellipse cx="6" cy="6.5" rx="3" ry="1.2"/><path d="M3 6.5v3c0 1.32 1.35 2.40 3 2.40s3 -1.08 3 -2.40v-3"/><ellipse cx="18" cy="6.5" rx="3" ry="1.2"/><path d="M15 6.5v3c0 1.32 1.35 2.40 3 2.40s3 -1.08 3 -2.40v-3"/><path d="M1 5c0.94-2.2 4.56-2.2 5.5 0z"/><path d="M3.5 5v16M18.5 21.5h3M2 21.5h3"/>)svg"}, // 40
            {"Cajon",
             R"svg(<rect x="5" y="5" width="12" height="16.5" rx="1"/><path d="M5 5l3-2.5h12L17 5M20 2.5v15.5l-3 3.5"/><circle cx="11" cy="11" r="2.3"/>)svg"}, // 41
            {"Djembe", R"svg(<ellipse cx="12" cy="4.5" rx="6.5" ry="2"/><path d="M5.5 4.5c0 4 3.5 5.5 4 8.5l-.5 8.5h6l-.5-8.5c.5-3 4-4.5 4-8.5"/><path d="M7.5 6.3l2 5M16.5 6.3l-2 5M10 21.5h4"/>)svg"}, // 42
            {"Percussion",
             R"svg(<g transform="rotate(-30 8 12)"><ellipse cx="8" cy="7" rx="3.5" ry="4.5"/><path d="M8 11.5v9"/></g><path d="M13.5 20.5l4-8 4 8z"/><path d="M20 11.5l2-2"/>)svg"}, // 43
            {"Upright Bass",
             R"svg(<path d="M12 7c-2.6 0-3.4 1.8-3.3 3.3.1 1.3-1 1.7-1 2.8s1.2 1.3 1 2.4c-.8 1.5-2.1 2.2-1.7 4.2.4 1.4 2.3 2 5 2s4.6-.6 5-2c.4-2-.9-2.7-1.7-4.2-.2-1.1 1-1.3 1-2.4s-1.1-1.5-1-2.8c.1-1.5-.7-3.3-3.3-3.3z"/><path d="M12 7V2.5M12 21.7v1"/><circle cx="12" cy="1.8" r="0.8"/><path d="M10.2 13.5c-.4 1 .4 1.8 0 2.8M13.8 13.5c.4 1-.4 1.8 0 2.8"/>)svg"}, // 44
            {"Synth Bass",
             R"svg(<rect x="3" y="15" width="18" height="6" rx="0.8"/><path d="M6.00 21v-6M9.00 21v-6M12.00 21v-6M15.00 21v-6M18.00 21v-6"/><path d="M3 10c1.5-5 3.5-5 5 0s3.5 5 5 0 3.5-5 5 0M18 10c.7 2.4 1.9 3 3 3"/>)svg"}, // 45
            {"Distorted Guitar",
             R"svg(<g transform="rotate(40 12 12)"><path d="M10.8 8.5 9.6 6.3C8.8 7 8 8.6 8.5 10.6c.4 1.5-2 2.6-2 5.6 0 3.3 2.6 5.3 5.5 5.3s5.2-2 4.8-5c-.3-2.3-2-3-1.6-4.9.3-1.4.9-2.2 1.2-3.1l-2.3 1.5c-.4.6-.8.5-.9.5z"/><path d="M12 9V1.5M10 13h4M10 16h4M10.5 19h3"/><rect x="11" y="1" width="2" height="2"/></g><path d="M5.5 2 3 6h3l-2.5 4.5"/>)svg"}, // 46
            {"Pedal Board",
             R"svg(<rect x="1.5" y="8" width="21" height="10" rx="1.5"/><rect x="3.5" y="10" width="4.5" height="6" rx="1"/><rect x="9.75" y="10" width="4.5" height="6" rx="1"/><rect x="16" y="10" width="4.5" height="6" rx="1"/><circle cx="5.75" cy="14" r="1" fill="currentColor" stroke="none"/><circle cx="12" cy="14" r="1" fill="currentColor" stroke="none"/><circle cx="18.25" cy="14" r="1" fill="currentColor" stroke="none"/>)svg"}, // 47
            {"Ukulele",
             R"svg(<g transform="rotate(40 12 12)"><path d="M12 10c-2.4 0-2.9 1.5-2.6 2.9.2.8-1.6 1.6-1.6 3.9 0 2.6 1.8 4.2 4.2 4.2s4.2-1.6 4.2-4.2c0-2.3-1.8-3.1-1.6-3.9.3-1.4-.2-2.9-2.6-2.9z"/><circle cx="12" cy="16.3" r="1.3"/><path d="M12 10V4.5"/><rect x="10.5" y="1.5" width="3" height="3" rx="0.7"/><path d="M10.5 2.3h-1M10.5 3.7h-1M13.5 2.3h1M13.5 3.7h1"/></g>)svg"}, // 48
            {"Banjo",
             R"svg(<circle cx="10" cy="15" r="6"/><circle cx="10" cy="15" r="4"/><path d="M14.2 10.8l6.3-6.3M19.5 2.5l2 2M13 12l-1 1"/>)svg"}, // 49
            {"Piano",
             R"svg(<path d="M4 21.5V6c0-2 1.5-3.5 4-3.5s3.5 2 4.5 4.5c1.5 3.5 7.5 4 7.5 8.5v6z"/><path d="M4 18h16M7 21.5V18M10 21.5V18M13 21.5V18M16 21.5V18"/>)svg"}, // 50
            {"Electric Piano",
             R"svg(<rect x="2.5" y="6" width="19" height="6" rx="0.8"/><path d="M4.88 12v-6M7.25 12v-6M9.62 12v-6M12.00 12v-6M14.38 12v-6M16.75 12v-6M19.12 12v-6"/><path d="M5 12l14 9.5M19 12 5 21.5"/>)svg"}, // 51
            {"Organ",
             R"svg(<rect x="3" y="9" width="3" height="12.5" rx="1.5"/><rect x="7.5" y="5" width="3" height="16.5" rx="1.5"/><rect x="13.5" y="2.5" width="3" height="19" rx="1.5"/><rect x="18" y="7" width="3" height="14.5" rx="1.5"/><path d="M3 17h18"/>)svg"}, // 52
            {"Clavinet",
             R"svg(<path d="M2.5 9h19l-1.5 10h-16z"/><path d="M4 14h16M7 19v-5M10.5 19v-5M14 19v-5M17.5 19v-5M5 5.5h14"/>)svg"}, // 53
            {"Keyboard Bus",
             R"svg(<g transform="translate(0 1) scale(0.6)" stroke-width="2.5"><rect x="2.5" y="6" width="19" height="12" rx="1"/><path d="M7.25 18v-4.5M12 18v-4.5M16.75 18v-4.5"/><rect x="5.9" y="6" width="2.4" height="7.5" fill="currentColor" stroke="none"/><rect x="10.8" y="6" width="2.4" height="7.5" fill="currentColor" stroke="none"/><rect x="15.7" y="6" width="2.4" height="7.5" fill="currentColor" stroke="none"/></g><path d="M3.5 16.5h11.5M15 16.5v5M7 12.5v4M11 12.5v4"/><path d="M15 21.5H21.5m-2.5 -2.5l2.5 2.5-2.5 2.5"/>)svg"}, // 54
            {"Melodica",
             R"svg(<rect x="2.5" y="8.5" width="16" height="7" rx="2"/><path d="M5.5 15.5V12M8.5 15.5V12M11.5 15.5V12M14.5 15.5V12"/><path d="M18.5 12h1.5c1.5 0 2 1 2 2.5"/>)svg"}, // 55
            {"Accordion",
             R"svg(<rect x="2.5" y="5" width="4" height="14" rx="1"/><rect x="17.5" y="5" width="4" height="14" rx="1"/><path d="M6.5 5l2.2 14 2.2-14 2.2 14 2.2-14 2.2 14"/>)svg"}, // 56
            {"Cello",
             R"svg(<g transform="translate(-1.6 0) scale(1.13)" stroke-width="1.33"><path d="M12 7c-2.6 0-3.4 1.8-3.3 3.3.1 1.3-1 1.7-1 2.8s1.2 1.3 1 2.4c-.8 1.5-2.1 2.2-1.7 4.2.4 1.4 2.3 2 5 2s4.6-.6 5-2c.4-2-.9-2.7-1.7-4.2-.2-1.1 1-1.3 1-2.4s-1.1-1.5-1-2.8c.1-1.5-.7-3.3-3.3-3.3z"/><path d="M12 7V2.5M12 21.7v.3"/><path d="M10.2 13.5c-.4 1 .4 1.8 0 2.8M13.8 13.5c.4 1-.4 1.8 0 2.8"/></g>)svg"}, // 57
            {"String Section",
             R"svg(<g transform="translate(-1 4) scale(0.6)" stroke-width="2.5"><path d="M12 6.5c-2.5 0-3.2 1.5-3 3 .1 1-.9 1.3-.9 2.2s1 1.3.9 2.3c-.6 1.3-1.6 2.2-1.4 4 .3 2 2 3 4.4 3s4.1-1 4.4-3c.2-1.8-.8-2.7-1.4-4-.1-1 .9-1.4.9-2.3s-1-1.2-.9-2.2c.2-1.5-.5-3-3-3z"/><path d="M12 6.5V2.8M10.3 12.5c-.4.9.4 1.6 0 2.6M13.7 12.5c.4.9-.4 1.6 0 2.6M11 18h2"/><circle cx="12" cy="2" r="1"/></g><g transform="translate(5 1) scale(0.6)" stroke-width="2.5"><path d="M12 6.5c-2.5 0-3.2 1.5-3 3 .1 1-.9 1.3-.9 2.2s1 1.3.9 2.3c-.6 1.3-1.6 2.2-1.4 4 .3 2 2 3 4.4 3s4.1-1 4.4-3c.2-1.8-.8-2.7-1.4-4-.1-1 .9-1.4.9-2.3s-1-1.2-.9-2.2c.2-1.5-.5-3-3-3z"/><path d="M12 6.5V2.8M10.3 12.5c-.4.9.4 1.6 0 2.6M13.7 12.5c.4.9-.4 1.6 0 2.6M11 18h2"/><circle cx="12" cy="2" r="1"/></g><g transform="translate(11 4) scale(0.6)" stroke-width="2.5"><path d="M12 6.5c-2.5 0-3.2 1.5-3 3 .1 1-.9 1.3-.9 2.2s1 1.3.9 2.3c-.6 1.3-1.6 2.2-1.4 4 .3 2 2 3 4.4 3s4.1-1 4.4-3c.2-1.8-.8-2.7-1.4-4-.1-1 .9-1.4.9-2.3s-1-1.2-.9-2.2c.2-1.5-.5-3-3-3z"/><path d="M12 6.5V2.8M10.3 12.5c-.4.9.4 1.6 0 2.6M13.7 12.5c.4.9-.4 1.6 0 2.6M11 18h2"/><circle cx="12" cy="2" r="1"/></g>)svg"}, // 58
            {"Trombone",
             R"svg(<path d="M2 8.5h15M2 12h15M17 8.5a1.75 1.75 0 0 1 0 3.5"/><path d="M5 8.5V12M11 8.5V12"/><path d="M4 12v4h6.5l5.5-3v7l-5.5-3"/><path d="M2 8.5v3.5"/>)svg"}, // 59
            {"Brass Section",
             R"svg(<g transform="translate(-1 -1.5) scale(0.7)" stroke-width="2.14"><path d="M2.5 12h12.5l6.5-4v10L15 14H2.5"/><path d="M5 12V9.5h8V12M7 9.5V7M9.5 9.5V7M12 9.5V7"/><path d="M4 14.5h9"/></g><g transform="translate(6 6) scale(0.68)" stroke-width="2.21"><path d="M2 8.5h15M2 12h15M17 8.5a1.75 1.75 0 0 1 0 3.5"/><path d="M5 8.5V12M11 8.5V12"/><path d="M4 12v4h6.5l5.5-3v7l-5.5-3"/><path d="M2 8.5v3.5"/></g>)svg"}, // 60
            {"Clarinet",
             R"svg(<path d="M11 2h2l.4 15h-2.8z"/><path d="M10.6 17h2.8l2.1 4.5h-7z"/><circle cx="12" cy="6" r="0.6" fill="currentColor" stroke="none"/><circle cx="12" cy="9" r="0.6" fill="currentColor" stroke="none"/><circle cx="12" cy="12" r="0.6" fill="currentColor" stroke="none"/><path d="M13.4 7.5h1.6M13.5 10.5h1.6"/>)svg"}, // 61
            {"Oboe",
             R"svg(<path d="M11.6 4.5h.8M11.3 6h1.4l.3 12.5h-2z"/><path d="M11.8 4.5 12 1.5M10.9 18.5h2.2l.9 3h-4z"/><circle cx="12" cy="9" r="0.55" fill="currentColor" stroke="none"/><circle cx="12" cy="11.5" r="0.55" fill="currentColor" stroke="none"/><circle cx="12" cy="14" r="0.55" fill="currentColor" stroke="none"/><path d="M9.5 10.2h1.4M13.3 12.7h1.4"/>)svg"}, // 62
            {"Woodwind",
             R"svg(<g transform="translate(-3 0) scale(1)" stroke-width="1.5"><g transform="rotate(-30 12 12)"><path d="M11 2h2l.4 15h-2.8z"/><path d="M10.6 17h2.8l2.1 4.5h-7z"/><circle cx="12" cy="6" r="0.6" fill="currentColor" stroke="none"/><circle cx="12" cy="9" r="0.6" fill="currentColor" stroke="none"/><circle cx="12" cy="12" r="0.6" fill="currentColor" stroke="none"/><path d="M13.4 7.5h1.6M13.5 10.5h1.6"/></g></g><g transform="translate(2 0) scale(1)" stroke-width="1.5"><g transform="rotate(30 12 12)"><path d="M11.6 4.5h.8M11.3 6h1.4l.3 12.5h-2z"/><path d="M11.8 4.5 12 1.5M10.9 18.5h2.2l.9 3h-4z"/><circle cx="12" cy="9" r="0.55" fill="currentColor" stroke="none"/><circle cx="12" cy="11.5" r="0.55" fill="currentColor" stroke="none"/><circle cx="12" cy="14" r="0.55" fill="currentColor" stroke="none"/><path d="M9.5 10.2h1.4M13.3 12.7h1.4"/></g></g>)svg"}, // 63
            {"FX Return",
             R"svg(<path d="M20 5v6a4 4 0 0 1-4 4H5m3.5-3.5L5 15l3.5 3.5"/><path d="M7 3v6M4 6h6M5.05 4.05l3.90 3.90m0-3.90l-3.90 3.90"/>)svg"}, // 64
            {"Synth Pad",
             R"svg(<rect x="2.5" y="2.5" width="19" height="19" rx="4"/><path d="M5.5 17c3 0 3-9 6.5-9s3.5 9 6.5 9"/>)svg"}, // 65
            {"Arpeggiator",
             R"svg(<circle cx="4.5" cy="18" r="1.8" fill="currentColor" stroke="none"/><circle cx="9.5" cy="13.5" r="1.8" fill="currentColor" stroke="none"/><circle cx="14.5" cy="9" r="1.8" fill="currentColor" stroke="none"/><circle cx="19.5" cy="4.5" r="1.8" fill="currentColor" stroke="none"/><path d="M6.3 18V8M11.3 13.5V5"/>)svg"}, // 66
            {"Perc Loop",
             R"svg(<path d="M20 12a8 8 0 1 1-2.3-5.7M20 3v5h-5"/><ellipse cx="12" cy="10" rx="3.5" ry="1.2"/><path d="M8.5 10v3c0 1.32 1.57 2.40 3.5 2.40s3.5 -1.08 3.5 -2.40v-3"/>)svg"}, // 67
            {"Sampler",
             R"svg(<rect x="2.5" y="2.5" width="19" height="19" rx="2"/><rect x="5.5" y="11" width="3.5" height="3.5" rx="0.6"/><rect x="10.25" y="11" width="3.5" height="3.5" rx="0.6"/><rect x="15" y="11" width="3.5" height="3.5" rx="0.6"/><rect x="5.5" y="15.5" width="3.5" height="3.5" rx="0.6"/><rect x="10.25" y="15.5" width="3.5" height="3.5" rx="0.6"/><rect x="15" y="15.5" width="3.5" height="3.5" rx="0.6"/><rect x="5.5" y="5" width="13" height="3.5" rx="0.6"/>)svg"}, // 68
            {"Aux In",
             R"svg(<path d="M2 12h6M8 9.5h4v5H8zM12 11h3l.5 1-.5 1h-3"/><path d="M17.5 5.5h4v13h-4"/>)svg"}, // 69
            {"Sub Mix",
             R"svg(<path d="M6 3v18M12 3v18M18 3v18"/><rect x="4" y="13" width="4" height="2.5" rx="0.6" fill="currentColor" stroke="none"/><rect x="10" y="7" width="4" height="2.5" rx="0.6" fill="currentColor" stroke="none"/><rect x="16" y="15" width="4" height="2.5" rx="0.6" fill="currentColor" stroke="none"/>)svg"}, // 70
            {"Monitor",
             R"svg(<path d="M2.5 20.5h19L17 6.5H7z"/><circle cx="12" cy="14.5" r="3.5"/>)svg"}, // 71
            {"Blank",
             R"svg(<path d="M3 8V5a2 2 0 0 1 2-2h3M16 3h3a2 2 0 0 1 2 2v3M21 16v3a2 2 0 0 1-2 2h-3M8 21H5a2 2 0 0 1-2-2v-3"/>)svg"}, // 72
            {"FX Return R",
             R"svg(<path d="M20 5v6a4 4 0 0 1-4 4H5m3.5-3.5L5 15l3.5 3.5"/><path d="M6 3.0v5.0M3.5 5.5h5.0M4.38 3.88l3.25 3.25m0-3.25l-3.25 3.25"/><g stroke-width="1.2"><path d="M0 5V0h1.7a1.3 1.3 0 0 1 0 2.6H0m1.6 0L3 5" transform="translate(11 2)"/></g>)svg"}, // 73
            {"Overhead R", R"svg(<rect x="6" y="1.5" width="4" height="8" rx="1.5"/><path d="M8 10.5v2.5"/><ellipse cx="10" cy="17.5" rx="7.5" ry="1.8"/><path d="M10 19.3v2.2"/><g stroke-width="1.2"><path d="M0 5V0h1.7a1.3 1.3 0 0 1 0 2.6H0m1.6 0L3 5" transform="translate(17.5 3)"/></g>)svg"}, // 74
            {"Harp",
             R"svg(<path d="M5 21.5V4c4 0 7 2 10 5.5s4.5 7 4.5 12z"/><path d="M8 5v16.5M11 6.3v15.2M14 8.5v13"/>)svg"}, // 75
            {"Podium Mic",
             R"svg(<path d="M5 21.5h14M7.5 12.5h9l-1.5 9h-6z"/><path d="M12 12.5V9c0-2 1-3.5 3-4.5"/><rect x="14.5" y="2" width="3" height="4.5" rx="1.5"/>)svg"}, // 76
            {"Wireless Mic",
             R"svg(<g transform="rotate(20 12 12)"><rect x="9.5" y="3" width="5" height="9" rx="2.5"/><path d="M10.2 12h3.6l-.8 9h-2z"/></g><path d="M4 5.5a5 5 0 0 1 0 6M6.3 7a2.5 2.5 0 0 1 0 3"/>)svg"}, // 77
            {"Tom 2",
             R"svg(<ellipse cx="6.5" cy="7" rx="4.5" ry="1.7"/><path d="M2.0 7v7c0 1.87 2.02 3.40 4.5 3.40s4.5 -1.53 4.5 -3.40v-7"/><ellipse cx="17.5" cy="9" rx="4.5" ry="1.7"/><path d="M13.0 9v7c0 1.87 2.02 3.40 4.5 3.40s4.5 -1.53 4.5 -3.40v-7"/><path d="M6.5 5.3V3.5h11v4"/>)svg"}, // 78
            {"Female Voc",
             R"svg(<circle cx="9.5" cy="8.5" r="5"/><path d="M9.5 13.5v8M6.5 18h6"/><rect x="17.5" y="3" width="3.5" height="6.5" rx="1.75"/><path d="M19.25 9.5v4"/>)svg"}, // 79
            {"Male Voc",
             R"svg(<circle cx="9.5" cy="14.5" r="5"/><path d="M13 11l6.5-6.5M15.5 4.5h4v4"/><rect x="2.5" y="2" width="3.5" height="6" rx="1.75"/><path d="M4.25 8v2.5"/>)svg"}, // 80
            {"Mic Vocal",
             R"svg(<circle cx="16" cy="5" r="2.8"/><path d="M13.8 6.8 7 13.5M9 11.5v10M5.5 21.5h7"/><path d="M14.6 2.8l3 4"/>)svg"}, // 81
            {"Mic Backing",
             R"svg(<circle cx="7" cy="5.5" r="2.5"/><circle cx="17" cy="5.5" r="2.5"/><path d="M7 8v13M17 8v13M4 21h6M14 21h6"/><path d="M5.2 4l3.6 3M15.2 4l3.6 3"/>)svg"}, // 82
            {"Vocals",
             R"svg(<g transform="translate(-2 2) scale(0.7)" stroke-width="2.14"><rect x="9" y="2.5" width="6" height="11" rx="3"/><path d="M6.5 10.5v.5a5.5 5.5 0 0 0 11 0v-.5M12 16.5v4M8.5 20.5h7"/></g><g transform="translate(6 1)"><path d="M11 17V4c2 1 5 2 5 5"/><circle cx="8.5" cy="17" r="2.5"/></g>)svg"}, // 83
            {"Rap Vocal",
             R"svg(<circle cx="10" cy="7.5" r="3.2"/><path d="M4.5 20.5v-1a5.5 5.5 0 0 1 11.0 0v1"/><path d="M6.5 5.5h7.5a3.5 3.5 0 0 0-7 0M14 5.5h3.5"/><rect x="17" y="6.5" width="3.5" height="6" rx="1.75"/><path d="M18.75 12.5v4"/>)svg"}, // 84
            {"Choir",
             R"svg(<path d="M2.5 21c0-3 1.5-5 4-5s4 2 4 5M8.5 21c0-3 1.5-5 3.5-5s3.5 2 3.5 5M13.5 21c0-3 1.5-5 4-5s4 2 4 5"/><circle cx="6.5" cy="12.5" r="2"/><circle cx="12" cy="12.5" r="2"/><circle cx="17.5" cy="12.5" r="2"/><g transform="translate(8 -1) scale(0.5)" stroke-width="3.0"><path d="M9 18V5l10-2v13"/><circle cx="6.5" cy="18" r="2.5"/><circle cx="16.5" cy="16" r="2.5"/></g>)svg"}, // 85
            {"Choir 2",
             R"svg(<circle cx="7" cy="5.5" r="2.2"/><path d="M3.5 12v-1a3.5 3.5 0 0 1 7.0 0v1"/><circle cx="17" cy="5.5" r="2.2"/><path d="M13.5 12v-1a3.5 3.5 0 0 1 7.0 0v1"/><circle cx="7" cy="14" r="2.2"/><path d="M3.5 21v-1a3.5 3.5 0 0 1 7.0 0v1"/><circle cx="17" cy="14" r="2.2"/><path d="M13.5 21v-1a3.5 3.5 0 0 1 7.0 0v1"/>)svg"}, // 86
            {"Headset Mic",
             R"svg(<circle cx="12" cy="10" r="5.5"/><path d="M6.5 10v1.5c0 3.5 2.5 6.5 6 6.5h1"/><circle cx="14.5" cy="18" r="1.3" fill="currentColor" stroke="none"/><path d="M6 21.5h12"/>)svg"}, // 87
            {"Kick",
             R"svg(<ellipse cx="15" cy="11" rx="4" ry="8"/><path d="M15 3H8a4 8 0 0 0 0 16h7"/><path d="M2.5 21.5h5.5l-2.5-4.5"/>)svg"}, // 88
            {"Snare",
             R"svg(<ellipse cx="12" cy="6" rx="8" ry="2.5"/><path d="M4 6v4.5c0 2.75 3.60 5.00 8 5.00s8 -2.25 8 -5.00v-4.5"/><path d="M12 13v3.5l-4.5 5M12 16.5l4.5 5"/><path d="M6 9.5l1.50 -1l1.50 1l1.50 -1l1.50 1l1.50 -1l1.50 1l1.50 -1l1.50 1"/>)svg"}, // 89
            {"Hi-Hat",
             R"svg(<path d="M3 6c3.06-2.2 14.94-2.2 18 0z"/><path d="M3 10c3.06 2.2 14.94 2.2 18 0z"/><path d="M12 2v4M12 10v9"/><path d="M8 21.5h6.5l2.5-3.5"/>)svg"}, // 90
            {"Tom 1",
             R"svg(<g transform="rotate(-12 12 12)"><ellipse cx="13" cy="7" rx="7" ry="2.5"/><path d="M6 7v8c0 2.75 3.15 5.00 7 5.00s7 -2.25 7 -5.00v-8"/></g><path d="M4 21.5l4-6"/><g stroke-width="1.2"><path d="M.8 1.2 2 0v5" transform="translate(2 2)"/></g>)svg"}, // 91
            {"Floor Tom",
             R"svg(<ellipse cx="12" cy="8" rx="9" ry="2.5"/><path d="M3 8v7c0 2.75 4.05 5.00 9 5.00s9 -2.25 9 -5.00v-7"/><path d="M4 16l-1 5.5M20 16l1 5.5M12 19v2.5"/><path d="M7 2.5l4 4M17 2.5l-4 4"/>)svg"}, // 92
            {"Overhead",
             R"svg(<g transform="rotate(-25 8 5)"><rect x="6.5" y="1.5" width="3.5" height="7.5" rx="1.5"/></g><g transform="rotate(25 16 5)"><rect x="14" y="1.5" width="3.5" height="7.5" rx="1.5"/></g><ellipse cx="12" cy="15" rx="7" ry="2"/><path d="M5 15v3.5c0 2.20 3.15 4.00 7 4.00s7 -1.80 7 -4.00v-3.5"/>)svg"}, // 93
            {"Cymbals",
             R"svg(<g transform="rotate(-10 10 10)"><ellipse cx="10" cy="10" rx="8" ry="1.8"/></g><path d="M10 11v10.5M7 21.5h6"/><path d="M18.5 3.5c1.5 1 2.5 2.5 3 4M19 7.5c.7.6 1.1 1.3 1.3 2"/>)svg"}, // 94
            {"Cymbals 2",
             R"svg(<path d="M2 6c1.53-2.2 7.47-2.2 9 0z"/><path d="M13 6c1.53-2.2 7.47-2.2 9 0z"/><path d="M7.5 12c1.53-2.2 7.47-2.2 9.0 0z"/><path d="M6.5 6v3l5.5 3M17.5 6v3l-5.5 3M12 12v9.5M9 21.5h6"/>)svg"}, // 95
            {"Drum Bus",
             R"svg(<ellipse cx="6" cy="4.5" rx="4" ry="1.5"/><path d="M2 4.5v4c0 1.65 1.80 3.00 4 3.00s4 -1.35 4 -3.00v-4"/><ellipse cx="6" cy="14.5" rx="4" ry="1.5"/><path d="M2 14.5v4c0 1.65 1.80 3.00 4 3.00s4 -1.35 4 -3.00v-4"/><path d="M10.5 7.5c3 0 3 4.5 5 4.5M10.5 17c3 0 3-5 5-5"/><path d="M15 12H22m-2.5 -2.5l2.5 2.5-2.5 2.5"/>)svg"}, // 96
            {"Cajon",
             R"svg(<rect x="7" y="6" width="10" height="15.5" rx="1"/><circle cx="12" cy="11" r="2"/><path d="M3.5 5.5l2 2M2.5 10h2.5M20.5 5.5l-2 2M21.5 10H19"/>)svg"}, // 97
            {"Djembe",
             R"svg(<g transform="translate(-1 1) scale(0.62)" stroke-width="2.42"><ellipse cx="12" cy="4.5" rx="6.5" ry="2"/><path d="M5.5 4.5c0 4 3.5 5.5 4 8.5l-.5 8.5h6l-.5-8.5c.5-3 4-4.5 4-8.5"/><path d="M7.5 6.3l2 5M16.5 6.3l-2 5M10 21.5h4"/></g><g transform="translate(8 7) scale(0.62)" stroke-width="2.42"><ellipse cx="12" cy="4.5" rx="6.5" ry="2"/><path d="M5.5 4.5c0 4 3.5 5.5 4 8.5l-.5 8.5h6l-.5-8.5c.5-3 4-4.5 4-8.5"/><path d="M7.5 6.3l2 5M16.5 6.3l-2 5M10 21.5h4"/></g>)svg"}, // 98
            {"Tambourine",
             R"svg(<path d="M3 9a9 9 0 0 0 18 0"/><path d="M3 9h18"/><circle cx="6" cy="14.5" r="1.2" fill="currentColor" stroke="none"/><circle cx="12" cy="17.3" r="1.2" fill="currentColor" stroke="none"/><circle cx="18" cy="14.5" r="1.2" fill="currentColor" stroke="none"/><path d="M12 9V3"/>)svg"}, // 99
            {"Percussion",
             R"svg(<circle cx="8" cy="10" r="6"/><circle cx="8" cy="4" r="1" fill="currentColor" stroke="none"/><circle cx="2" cy="10" r="1" fill="currentColor" stroke="none"/><circle cx="14" cy="10" r="1" fill="currentColor" stroke="none"/><circle cx="8" cy="16" r="1" fill="currentColor" stroke="none"/><g transform="rotate(30 18 15)"><ellipse cx="18" cy="15" rx="2.5" ry="4"/></g>)svg"}, // 100
            {"Bass Guitar",
             R"svg(<path d="M10.8 10.5 9.6 8.3C8.8 9 8 10.6 8.5 12.6c.4 1.5-2 2.3-2 4.6 0 2.7 2.6 4.3 5.5 4.3s5.2-1.6 4.8-4c-.3-2-2-2.3-1.6-4.2.3-1.4.9-2.2 1.2-3.1l-2.3 1.5c-.4.6-.8.5-.9.5z"/><path d="M12 11V2M10 15.5h4M10.5 18.5h3"/><path d="M10.6 2.5h-1M10.6 4.5h-1M13.4 2.5h1M13.4 4.5h1"/>)svg"}, // 101
            {"Upright Bass",
             R"svg(<path d="M12 7c-2.6 0-3.4 1.8-3.3 3.3.1 1.3-1 1.7-1 2.8s1.2 1.3 1 2.4c-.8 1.5-2.1 2.2-1.7 4.2.4 1.4 2.3 2 5 2s4.6-.6 5-2c.4-2-.9-2.7-1.7-4.2-.2-1.1 1-1.3 1-2.4s-1.1-1.5-1-2.8c.1-1.5-.7-3.3-3.3-3.3z"/><path d="M12 7V2.5M12 21.7v1"/><path d="M3 14.5l18-5"/>)svg"}, // 102
            {"Synth Bass",
             R"svg(<rect x="2.5" y="3" width="19" height="18" rx="2"/><path d="M5 15.5V10h4.5v5.5H14V10h4.5"/><g stroke-width="1.1"><path d="M0 0v5h1.8a1.2 1.2 0 0 0 0-2.5H0m0 0h1.5a1.1 1.1 0 0 0 0-2.5H0" transform="translate(5.5 5)"/></g>)svg"}, // 103
            {"DI Bass",
             R"svg(<rect x="2.5" y="6" width="13" height="12" rx="1.5"/><circle cx="6.5" cy="12" r="1.8"/><circle cx="11.5" cy="12" r="1.8"/><path d="M15.5 12h3l2.5 2.5V21M20 5a2.5 2.5 0 1 1 0 3.5"/>)svg"}, // 104
            {"Electric Guitar", R"svg(<path d="M10.8 8.5 9.6 6.3C8.8 7 8 8.6 8.5 10.6c.4 1.5-2 2.6-2 5.6 0 3.3 2.6 5.3 5.5 5.3s5.2-2 4.8-5c-.3-2.3-2-3-1.6-4.9.3-1.4.9-2.2 1.2-3.1l-2.3 1.5c-.4.6-.8.5-.9.5z"/><path d="M12 9V1.5M10 13h4M10 16h4M10.5 19h3"/><rect x="11" y="1" width="2" height="2"/>)svg"}, // 105
            {"Acoustic Guitar",
             R"svg(<path d="M12 7.5c-3 0-3.6 1.8-3.3 3.5.2 1.1.5 1.8-.2 2.7C7 14.9 6.8 16.5 7 18c.5 2.8 2.5 4 5 4s4.5-1.2 5-4c.2-1.5 0-3.1-1.5-4.3-.7-.9-.4-1.6-.2-2.7.3-1.7-.3-3.5-3.3-3.5z"/><circle cx="12" cy="15.2" r="1.7"/><path d="M12 7.5V3M10.5 19.5h3"/><rect x="10.6" y="1" width="2.8" height="2.5" rx="0.6"/>)svg"}, // 106
            {"Rhythm Guitar",
             R"svg(<g transform="translate(-2 1) scale(0.9)" stroke-width="1.67"><path d="M12 7.5c-3 0-3.6 1.8-3.3 3.5.2 1.1.5 1.8-.2 2.7C7 14.9 6.8 16.5 7 18c.5 2.8 2.5 4 5 4s4.5-1.2 5-4c.2-1.5 0-3.1-1.5-4.3-.7-.9-.4-1.6-.2-2.7.3-1.7-.3-3.5-3.3-3.5z"/><circle cx="12" cy="15.2" r="1.7"/><path d="M12 7.5V3M10.5 19.5h3"/><rect x="10.6" y="1" width="2.8" height="2.5" rx="0.6"/></g><path d="M18.5 4V12m-2.5-2.5 2.5 2.5 2.5-2.5"/><path d="M18.5 13V21m-2.5-2.5 2.5 2.5 2.5-2.5"/>)svg"}, // 107
            {"Lead Guitar",
             R"svg(<g transform="translate(-2 1) scale(0.9)" stroke-width="1.67"><path d="M10.8 8.5 9.6 6.3C8.8 7 8 8.6 8.5 10.6c.4 1.5-2 2.6-2 5.6 0 3.3 2.6 5.3 5.5 5.3s5.2-2 4.8-5c-.3-2.3-2-3-1.6-4.9.3-1.4.9-2.2 1.2-3.1l-2.3 1.5c-.4.6-.8.5-.9.5z"/><path d="M12 9V1.5M10 13h4M10 16h4M10.5 19h3"/><rect x="11" y="1" width="2" height="2"/></g><path d="M18.5 2.5v6M15.5 5.5h6M16.55 3.55l3.90 3.90m0-3.90l-3.90 3.90"/><circle cx="19" cy="14" r="1.4" fill="currentColor" stroke="none"/><path d="M20.4 14V8.5l1.5 1"/>)svg"}, // 108
            {"Distorted Guitar",
             R"svg(<g transform="translate(-1.5 1) scale(0.9)" stroke-width="1.67"><path d="M10.8 8.5 9.6 6.3C8.8 7 8 8.6 8.5 10.6c.4 1.5-2 2.6-2 5.6 0 3.3 2.6 5.3 5.5 5.3s5.2-2 4.8-5c-.3-2.3-2-3-1.6-4.9.3-1.4.9-2.2 1.2-3.1l-2.3 1.5c-.4.6-.8.5-.9.5z"/><path d="M12 9V1.5M10 13h4M10 16h4M10.5 19h3"/><rect x="11" y="1" width="2" height="2"/></g><path d="M16.5 9l0.92 -5l0.92 5l0.92 -5l0.92 5l0.92 -5l0.92 5"/>)svg"}, // 109
            {"Pedal Board",
             R"svg(<rect x="6" y="2.5" width="12" height="19" rx="2"/><circle cx="9.5" cy="6.5" r="1.5"/><circle cx="14.5" cy="6.5" r="1.5"/><circle cx="12" cy="16" r="2.5"/><path d="M6 10.5H3.5M20.5 10.5H18M6 11h12"/>)svg"}, // 110
            {"Ukulele",
             R"svg(<path d="M12 10c-2.4 0-2.9 1.5-2.6 2.9.2.8-1.6 1.6-1.6 3.9 0 2.6 1.8 4.2 4.2 4.2s4.2-1.6 4.2-4.2c0-2.3-1.8-3.1-1.6-3.9.3-1.4-.2-2.9-2.6-2.9z"/><circle cx="12" cy="16.3" r="1.3"/><path d="M12 10V4.5"/><rect x="10.5" y="1.5" width="3" height="3" rx="0.7"/><path d="M10.5 2.3h-1M10.5 3.7h-1M13.5 2.3h1M13.5 3.7h1"/>)svg"}, // 111
            {"Banjo",
             R"svg(<circle cx="12" cy="15.5" r="6"/><path d="M12 9.5V2.5M10.5 2.5h3"/><path d="M10 20h4"/><circle cx="12" cy="15.5" r="1.2" fill="currentColor" stroke="none"/>)svg"}, // 112
            {"Banjo 2",
             R"svg(<circle cx="12" cy="12" r="9"/><circle cx="12" cy="12" r="5.5"/><circle cx="12" cy="4.8" r="0.8" fill="currentColor" stroke="none"/><circle cx="12" cy="19.2" r="0.8" fill="currentColor" stroke="none"/><circle cx="4.8" cy="12" r="0.8" fill="currentColor" stroke="none"/><circle cx="19.2" cy="12" r="0.8" fill="currentColor" stroke="none"/><circle cx="6.9" cy="6.9" r="0.8" fill="currentColor" stroke="none"/><circle cx="17.1" cy="6.9" r="0.8" fill="currentColor" stroke="none"/><circle cx="6.9" cy="17.1" r="0.8" fill="currentColor" stroke="none"/><circle cx="17.1" cy="17.1" r="0.8" fill="currentColor" stroke="none"/>)svg"}, // 113
            {"Piano",
             R"svg(<rect x="3.5" y="3" width="17" height="11" rx="1"/><rect x="2.5" y="14" width="19" height="3.5" rx="0.8"/><path d="M5.21 17.5v-3.5M7.93 17.5v-3.5M10.64 17.5v-3.5M13.36 17.5v-3.5M16.07 17.5v-3.5M18.79 17.5v-3.5"/><path d="M4 17.5v4M20 17.5v4M6 6h12"/>)svg"}, // 114
            {"EP Piano",
             R"svg(<rect x="2.5" y="4" width="19" height="6" rx="0.8"/><path d="M4.88 10v-6M7.25 10v-6M9.62 10v-6M12.00 10v-6M14.38 10v-6M16.75 10v-6M19.12 10v-6"/><rect x="2.5" y="10" width="19" height="10" rx="1.5"/><circle cx="8" cy="15" r="2.5"/><circle cx="16" cy="15" r="2.5"/>)svg"}, // 115
            {"Organ",
             R"svg(<rect x="2.5" y="12" width="19" height="4" rx="0.8"/><path d="M5.67 16v-4M8.83 16v-4M12.00 16v-4M15.17 16v-4M18.33 16v-4"/><rect x="2.5" y="17" width="19" height="4" rx="0.8"/><path d="M5.67 21v-4M8.83 21v-4M12.00 21v-4M15.17 21v-4M18.33 21v-4"/><path d="M6 3v6M10 3v4M14 3v7M18 3v5"/><path d="M5 10h2M13 10h2"/>)svg"}, // 116
            {"Synth",
             R"svg(<rect x="2.5" y="2.5" width="19" height="19" rx="2"/><circle cx="7" cy="7" r="1.5"/><circle cx="17" cy="7" r="1.5"/><circle cx="7" cy="17" r="1.5"/><circle cx="17" cy="17" r="1.5"/><path d="M7 8.5c0 5 10 3.5 10 7M17 8.5c0 4-4 6-8.5 7.5"/>)svg"}, // 117
            {"Clavinet",
             R"svg(<rect x="2.5" y="13" width="19" height="6" rx="0.8"/><path d="M4.88 19v-6M7.25 19v-6M9.62 19v-6M12.00 19v-6M14.38 19v-6M16.75 19v-6M19.12 19v-6"/><path d="M3 10.5h18M3 8.5h18M3 6.5h18"/><path d="M5 19v3M19 19v3"/>)svg"}, // 118
            {"Trumpet 2",
             R"svg(<g transform="translate(-0.5 -3) scale(0.85)" stroke-width="1.76"><path d="M2.5 12h12.5l6.5-4v10L15 14H2.5"/><path d="M5 12V9.5h8V12M7 9.5V7M9.5 9.5V7M12 9.5V7"/><path d="M4 14.5h9"/></g><ellipse cx="19.5" cy="16.5" rx="2.2" ry="4.5"/><path d="M2 21h15"/>)svg"}, // 119
            {"Clavinet 2",
             R"svg(<rect x="2.5" y="6" width="19" height="12" rx="1"/><path d="M2.5 11h19"/><path d="M5 8.5h14"/><path d="M7 18v-4.5M11.5 18v-4.5M16 18v-4.5"/><path d="M8 11v3.5M15 11v3.5"/>)svg"}, // 120
            {"Keyboard Bus",
             R"svg(<rect x="2.5" y="3" width="13" height="5" rx="0.8"/><path d="M5.10 8v-5M7.70 8v-5M10.30 8v-5M12.90 8v-5"/><rect x="2.5" y="11" width="13" height="5" rx="0.8"/><path d="M5.10 16v-5M7.70 16v-5M10.30 16v-5M12.90 16v-5"/><path d="M15.5 5.5h2.5v8M15.5 13.5H18V21"/><path d="M18 21H22.5m-2 -2l2 2-2 2"/>)svg"}, // 121
            {"Melodica",
             R"svg(<g transform="rotate(90 12 12)"><rect x="2.5" y="8.5" width="16" height="7" rx="2"/><path d="M5.5 15.5V12M8.5 15.5V12M11.5 15.5V12M14.5 15.5V12"/><path d="M18.5 12h1.5c1.5 0 2 1 2 2.5"/></g><path d="M9 19c-3 1-6 1-6-3"/>)svg"}, // 122
            {"Accordion",
             R"svg(<rect x="3" y="3" width="6" height="18" rx="1"/><path d="M9 3l2.5 2.25L9 7.5l2.5 2.25L9 12l2.5 2.25L9 16.5l2.5 2.25L9 21"/><rect x="15" y="3" width="6" height="18" rx="1"/><path d="M5 6v12"/><circle cx="18" cy="6" r="0.8" fill="currentColor" stroke="none"/><circle cx="18" cy="9" r="0.8" fill="currentColor" stroke="none"/><circle cx="18" cy="12" r="0.8" fill="currentColor" stroke="none"/><circle cx="18" cy="15" r="0.8" fill="currentColor" stroke="none"/><circle cx="18" cy="18" r="0.8" fill="currentColor" stroke="none"/>)svg"}, // 123
            {"Violin",
             R"svg(<g transform="rotate(20 12 12)"><path d="M12 6.5c-2.5 0-3.2 1.5-3 3 .1 1-.9 1.3-.9 2.2s1 1.3.9 2.3c-.6 1.3-1.6 2.2-1.4 4 .3 2 2 3 4.4 3s4.1-1 4.4-3c.2-1.8-.8-2.7-1.4-4-.1-1 .9-1.4.9-2.3s-1-1.2-.9-2.2c.2-1.5-.5-3-3-3z"/><path d="M12 6.5V2.8M10.3 12.5c-.4.9.4 1.6 0 2.6M13.7 12.5c.4.9-.4 1.6 0 2.6M11 18h2"/><circle cx="12" cy="2" r="1"/></g><path d="M2.5 18.5 20 5.5M19 4l2.5 2.2"/>)svg"}, // 124
            {"Cello",
             R"svg(<g transform="translate(-1.6 0) scale(1.13)" stroke-width="1.33"><path d="M12 7c-2.6 0-3.4 1.8-3.3 3.3.1 1.3-1 1.7-1 2.8s1.2 1.3 1 2.4c-.8 1.5-2.1 2.2-1.7 4.2.4 1.4 2.3 2 5 2s4.6-.6 5-2c.4-2-.9-2.7-1.7-4.2-.2-1.1 1-1.3 1-2.4s-1.1-1.5-1-2.8c.1-1.5-.7-3.3-3.3-3.3z"/><path d="M12 7V2.5M12 21.7v.3"/></g><path d="M2.5 10.5l19 4"/>)svg"}, // 125
            {"String Section",
             R"svg(<g transform="translate(-2 3) scale(0.75)" stroke-width="2.0"><path d="M12 6.5c-2.5 0-3.2 1.5-3 3 .1 1-.9 1.3-.9 2.2s1 1.3.9 2.3c-.6 1.3-1.6 2.2-1.4 4 .3 2 2 3 4.4 3s4.1-1 4.4-3c.2-1.8-.8-2.7-1.4-4-.1-1 .9-1.4.9-2.3s-1-1.2-.9-2.2c.2-1.5-.5-3-3-3z"/><path d="M12 6.5V2.8M10.3 12.5c-.4.9.4 1.6 0 2.6M13.7 12.5c.4.9-.4 1.6 0 2.6M11 18h2"/><circle cx="12" cy="2" r="1"/></g><g transform="translate(7.5 0) scale(0.92)" stroke-width="1.63"><path d="M12 7c-2.6 0-3.4 1.8-3.3 3.3.1 1.3-1 1.7-1 2.8s1.2 1.3 1 2.4c-.8 1.5-2.1 2.2-1.7 4.2.4 1.4 2.3 2 5 2s4.6-.6 5-2c.4-2-.9-2.7-1.7-4.2-.2-1.1 1-1.3 1-2.4s-1.1-1.5-1-2.8c.1-1.5-.7-3.3-3.3-3.3z"/><path d="M12 7V2.5M12 21.7v1"/></g>)svg"}, // 126
            {"Strings",
             R"svg(<path d="M6 2v20M10 2v20M14 2v20M18 2v20"/><path d="M3.5 14.5h17l-1.5 2h-14z"/><path d="M3 6h18"/>)svg"}, // 127
            {"Trumpet", R"svg(<g transform="rotate(-30 12 12)"><path d="M2.5 12h12.5l6.5-4v10L15 14H2.5"/><path d="M5 12V9.5h8V12M7 9.5V7M9.5 9.5V7M12 9.5V7"/><path d="M4 14.5h9"/></g>)svg"}, // 128
            {"Trombone",
             R"svg(<g transform="rotate(25 12 12)"><path d="M2 8.5h15M2 12h15M17 8.5a1.75 1.75 0 0 1 0 3.5"/><path d="M5 8.5V12M11 8.5V12"/><path d="M4 12v4h6.5l5.5-3v7l-5.5-3"/><path d="M2 8.5v3.5"/></g>)svg"}, // 129
            {"Saxophone",
             R"svg(<path d="M8 2l2 1.5v10c0 4 2.5 7.5 6 7.5 2.5 0 4.5-2 4.5-5v-2.5M17 13.5h6"/><path d="M7 1.8 5.5 1"/><circle cx="11.8" cy="6.5" r="0.7" fill="currentColor" stroke="none"/><circle cx="11.8" cy="9.5" r="0.7" fill="currentColor" stroke="none"/><circle cx="12.5" cy="14" r="0.7" fill="currentColor" stroke="none"/>)svg"}, // 130
            {"Brass Section",
             R"svg(<ellipse cx="6" cy="7" rx="3" ry="4"/><ellipse cx="12" cy="12" rx="3" ry="4"/><ellipse cx="18" cy="17" rx="3" ry="4"/><path d="M3 7H1M9 12H7M15 17h-2"/>)svg"}, // 131
            {"Brass Section 2",
             R"svg(<circle cx="11" cy="12" r="7"/><circle cx="11" cy="12" r="3.5"/><path d="M18 12l4-3.5v7zM11 5V2.5h-3"/>)svg"}, // 132
            {"Flute",
             R"svg(<rect x="2" y="10.75" width="20" height="2.5" rx="1.25"/><circle cx="8" cy="12" r="0.7" fill="currentColor" stroke="none"/><circle cx="11" cy="12" r="0.7" fill="currentColor" stroke="none"/><circle cx="14" cy="12" r="0.7" fill="currentColor" stroke="none"/><circle cx="17" cy="12" r="0.7" fill="currentColor" stroke="none"/><ellipse cx="4.5" cy="9.5" rx="1.4" ry="0.7"/>)svg"}, // 133
            {"Clarinet",
             R"svg(<g transform="rotate(-30 12 12)"><path d="M11 2h2l.4 15h-2.8z"/><path d="M10.6 17h2.8l2.1 4.5h-7z"/><circle cx="12" cy="6" r="0.6" fill="currentColor" stroke="none"/><circle cx="12" cy="9" r="0.6" fill="currentColor" stroke="none"/><circle cx="12" cy="12" r="0.6" fill="currentColor" stroke="none"/><path d="M13.4 7.5h1.6M13.5 10.5h1.6"/></g>)svg"}, // 134
            {"Oboe",
             R"svg(<g transform="rotate(30 12 12)"><path d="M11.6 4.5h.8M11.3 6h1.4l.3 12.5h-2z"/><path d="M11.8 4.5 12 1.5M10.9 18.5h2.2l.9 3h-4z"/><circle cx="12" cy="9" r="0.55" fill="currentColor" stroke="none"/><circle cx="12" cy="11.5" r="0.55" fill="currentColor" stroke="none"/><circle cx="12" cy="14" r="0.55" fill="currentColor" stroke="none"/><path d="M9.5 10.2h1.4M13.3 12.7h1.4"/></g>)svg"}, // 135
            {"Woodwind",
             R"svg(<g transform="rotate(-20 12 12)"><rect x="1.5" y="10.75" width="21" height="2.5" rx="1.25"/><circle cx="7" cy="12" r="0.7" fill="currentColor" stroke="none"/><circle cx="10" cy="12" r="0.7" fill="currentColor" stroke="none"/><circle cx="13" cy="12" r="0.7" fill="currentColor" stroke="none"/><circle cx="16" cy="12" r="0.7" fill="currentColor" stroke="none"/><path d="M4.5 10.75v2.5"/></g><g transform="translate(12 8) scale(0.6)" stroke-width="2.5"><path d="M11 2h2l.4 15h-2.8z"/><path d="M10.6 17h2.8l2.1 4.5h-7z"/><circle cx="12" cy="6" r="0.6" fill="currentColor" stroke="none"/><circle cx="12" cy="9" r="0.6" fill="currentColor" stroke="none"/><circle cx="12" cy="12" r="0.6" fill="currentColor" stroke="none"/><path d="M13.4 7.5h1.6M13.5 10.5h1.6"/></g>)svg"}, // 136
            {"FX Return L",
             R"svg(<path d="M21 15H4m2.5 -2.5-2.5 2.5 2.5 2.5"/><path d="M16 3.0v7.0M12.5 6.5h7.0M13.72 4.22l4.55 4.55m0-4.55l-4.55 4.55"/><g stroke-width="1.2"><path d="M0 0v5h3" transform="translate(4 3)"/></g>)svg"}, // 137
            {"FX Return R", R"svg(<path d="M3 15H20m-2.5 -2.5l2.5 2.5-2.5 2.5"/><path d="M8 3.0v7.0M4.5 6.5h7.0M5.72 4.22l4.55 4.55m0-4.55l-4.55 4.55"/><g stroke-width="1.2"><path d="M0 5V0h1.7a1.3 1.3 0 0 1 0 2.6H0m1.6 0L3 5" transform="translate(16 3)"/></g>)svg"}, // 138
            {"Synth Pad",
             R"svg(<path d="M2 9c3-3 5-3 8 0s5 3 8 0 3-2 4-2M2 15c3-3 5-3 8 0s5 3 8 0 3-2 4-2"/>)svg"}, // 139
            {"Arpeggiator",
             R"svg(<path d="M2 20h4v-5h4v-5h4v5h4v5h4"/><path d="M8 8V2.5m-2 2 2-2 2 2"/><path d="M16 2.5V8m-2-2 2 2 2-2"/>)svg"}, // 140
            {"Perc Loop",
             R"svg(<path d="M4 8h13a4 4 0 0 1 0 8H7M10 13l-3 3 3 3"/><circle cx="6" cy="4" r="1.3" fill="currentColor" stroke="none"/><circle cx="11" cy="4" r="1.3" fill="currentColor" stroke="none"/><circle cx="16" cy="4" r="1.3" fill="currentColor" stroke="none"/>)svg"}, // 141
            {"Sampler",
             R"svg(<path d="M3 12h1.5l1-3 1 7 1.5-10 1.5 12 1.5-9 1 5 1-3h7"/><path d="M6 3v18M17 3v18M6 3h2M6 21h2M17 3h-2M17 21h-2"/>)svg"}, // 142
            {"Aux In",
             R"svg(<path d="M2.5 19c0-5 3-7 7-7h4"/><rect x="13.5" y="10" width="4" height="4" rx="0.8"/><path d="M17.5 12h4.5"/><path d="M19 2V8m-2-2 2 2 2-2"/>)svg"}, // 143
            {"Aux In 2",
             R"svg(<rect x="3" y="5" width="5" height="6" rx="1"/><rect x="3" y="13" width="5" height="6" rx="1"/><path d="M8 8h3M8 16h3M11 6.5v3M11 14.5v3"/><path d="M3 8H1.5M3 16H1.5"/><path d="M14 12H22m-2.5 -2.5l2.5 2.5-2.5 2.5"/>)svg"}, // 144
            {"Talkback",
             R"svg(<circle cx="9" cy="15" r="6"/><circle cx="9" cy="15" r="3"/><path d="M14.5 2.5h6a1 1 0 0 1 1 1v4a1 1 0 0 1-1 1h-3l-2 2v-2h-1a1 1 0 0 1-1-1v-4a1 1 0 0 1 1-1z"/>)svg"}, // 145
            {"Monitor",
             R"svg(<rect x="5" y="2.5" width="14" height="19" rx="1.5"/><circle cx="12" cy="7" r="2"/><circle cx="12" cy="15" r="4"/><circle cx="12" cy="15" r="1"/>)svg"}, // 146
            {"Sub Mix",
             R"svg(<path d="M2 5h5c3 0 3 7 6 7M2 12h11M2 19h5c3 0 3-7 6-7"/><path d="M12 12H22m-2.5 -2.5l2.5 2.5-2.5 2.5"/>)svg"}, // 147
            {"Conga",
             R"svg(<ellipse cx="12" cy="4.5" rx="5" ry="1.8"/><path d="M7 4.5c-1 6 0 11 1.5 17h7c1.5-6 2.5-11 1.5-17"/><path d="M8 21.5l-2 1M16 21.5l2 1M8 13.5h8"/>)svg"}, // 148
            {"Mute Conga",
             R"svg(<g transform="translate(0 3) scale(0.8)" stroke-width="1.88"><ellipse cx="12" cy="4.5" rx="5" ry="1.8"/><path d="M7 4.5c-1 6 0 11 1.5 17h7c1.5-6 2.5-11 1.5-17"/></g><rect x="6" y="1" width="8" height="2.5" rx="1.2" fill="currentColor" stroke="none"/><path d="M17 9l5 5M22 9l-5 5"/>)svg"}, // 149
            {"Open Conga",
             R"svg(<g transform="translate(0 3) scale(0.8)" stroke-width="1.88"><ellipse cx="12" cy="4.5" rx="5" ry="1.8"/><path d="M7 4.5c-1 6 0 11 1.5 17h7c1.5-6 2.5-11 1.5-17"/></g><path d="M6 2c2-1.3 6-1.3 8 0M4 .8c3-1.5 9-1.5 12 0"/><path d="M17.5 9h4.5M17.5 13h4.5"/>)svg"}, // 150
            {"Congas",
             R"svg(<g transform="translate(-2.5 1.5) scale(0.72)" stroke-width="2.08"><ellipse cx="12" cy="4.5" rx="5" ry="1.8"/><path d="M7 4.5c-1 6 0 11 1.5 17h7c1.5-6 2.5-11 1.5-17"/></g><g transform="translate(9 4) scale(0.66)" stroke-width="2.27"><ellipse cx="12" cy="4.5" rx="5" ry="1.8"/><path d="M7 4.5c-1 6 0 11 1.5 17h7c1.5-6 2.5-11 1.5-17"/></g>)svg"}, // 151
            {"Bongo",
             R"svg(<ellipse cx="7" cy="9" rx="4.5" ry="1.6"/><path d="M2.5 9v8c0 1.76 2.02 3.20 4.5 3.20s4.5 -1.44 4.5 -3.20v-8"/><ellipse cx="17.5" cy="10" rx="3.5" ry="1.3"/><path d="M14.0 10v7c0 1.43 1.57 2.60 3.5 2.60s3.5 -1.17 3.5 -2.60v-7"/><path d="M11.5 13h2.5"/>)svg"}, // 152
            {"Cabasa",
             R"svg(<g transform="rotate(-35 12 12)"><rect x="7" y="5" width="10" height="7" rx="3.5"/><circle cx="9.5" cy="7.5" r="0.7" fill="currentColor" stroke="none"/><circle cx="12" cy="7.5" r="0.7" fill="currentColor" stroke="none"/><circle cx="14.5" cy="7.5" r="0.7" fill="currentColor" stroke="none"/><circle cx="9.5" cy="10" r="0.7" fill="currentColor" stroke="none"/><circle cx="12" cy="10" r="0.7" fill="currentColor" stroke="none"/><circle cx="14.5" cy="10" r="0.7" fill="currentColor" stroke="none"/><path d="M12 12v9"/></g>)svg"}, // 153
            {"Shaker",
             R"svg(<g transform="rotate(-35 12 12)"><ellipse cx="12" cy="12" rx="4" ry="6.5"/></g><path d="M3 6l2 1M2.5 10l2.2.2M19 14l2 .2M18.5 18l2 1"/>)svg"}, // 154
            {"Maracas",
             R"svg(<g transform="rotate(-20 8 12)"><circle cx="8" cy="6.5" r="4"/><path d="M8 10.5V21"/></g><g transform="rotate(20 16 12)"><circle cx="16" cy="6.5" r="4"/><path d="M16 10.5V21"/></g>)svg"}, // 155
            {"Cowbell",
             R"svg(<path d="M8 6.5h8l2.5 14h-13z"/><ellipse cx="12" cy="20.5" rx="6.5" ry="1.3"/><path d="M10.5 6.5V3.5h3v3"/>)svg"}, // 156
            {"Triangle",
             R"svg(<path d="M10.5 5.5 3 20.5h17l-6.5-13"/><path d="M12 5.5V2.5"/><path d="M20.5 2.5 15 12"/>)svg"}, // 157
            {
                "Guiro", R"svg(<ellipse cx="11" cy="12" rx="9" ry="4.5"/><path d="M6 8.5v7M9 7.7v8.6M12 7.6v8.8M15 8v8"/><path d="M20 13l2.5 7"/>)svg"}, // 158
            {"Claves",
             R"svg(<g transform="rotate(-30 12 12)"><rect x="3" y="10.5" width="18" height="3" rx="1.5"/></g><g transform="rotate(30 12 12)"><rect x="3" y="10.5" width="18" height="3" rx="1.5"/></g>)svg"}, // 159
            {"Woodblock",
             R"svg(<rect x="3" y="8" width="15" height="8" rx="1.5"/><path d="M6 12h9"/><path d="M21 3l-4.5 5.5"/><circle cx="16" cy="9" r="1.3"/>)svg"}, // 160
            {"Timbales",
             R"svg(<ellipse cx="6.5" cy="6" rx="4.5" ry="1.5"/><path d="M2.0 6v3.5c0 1.65 2.02 3.00 4.5 3.00s4.5 -1.35 4.5 -3.00v-3.5"/><ellipse cx="17.5" cy="6" rx="4.5" ry="1.5"/><path d="M13.0 6v3.5c0 1.65 2.02 3.00 4.5 3.00s4.5 -1.35 4.5 -3.00v-3.5"/><path d="M12 12v9.5M8.5 21.5l3.5-4 3.5 4M6.5 12.5 12 15l5.5-2.5"/>)svg"}, // 161
            {"Tabla",
             R"svg(<ellipse cx="6.5" cy="5.5" rx="3.5" ry="1.3"/><path d="M3.0 5.5v13c0 1.43 1.57 2.60 3.5 2.60s3.5 -1.17 3.5 -2.60v-13"/><ellipse cx="16.5" cy="13" rx="5" ry="1.6"/><path d="M11.5 13c0 5 2 8 5 8s5-3 5-8"/>)svg"}, // 162
            {"Hand Clap",
             R"svg(<g transform="rotate(-20 7 13)"><rect x="4" y="7" width="6" height="12" rx="3"/></g><g transform="rotate(20 17 13)"><rect x="14" y="7" width="6" height="12" rx="3"/></g><path d="M12 2v3M8 3l1 2.3M16 3l-1 2.3"/>)svg"}, // 163
            {"Synth Lead",
             R"svg(<path d="M2 16l6-8v8l6-8v8l6-8v8"/><path d="M20 1.5v4M18 3.5h4M18.70 2.20l2.60 2.60m0-2.60l-2.60 2.60"/>)svg"}, // 164
            {"Super Saw",
             R"svg(<path d="M2 14l5-7v7l5-7v7l5-7v7"/><path d="M5 20l5-7v7l5-7v7l5-7v7"/>)svg"},        // 165
            {"Square Lead", R"svg(<path d="M2 17V7h5v10h5V7h5v10h5"/>)svg"},                            // 166
            {"Pad", R"svg(<path d="M2 20l5-13h10l5 13"/><path d="M2 20h20"/>)svg"},                     // 167
            {"Synth Pluck", R"svg(<path d="M2 20V4c1 8 3 12 6 14s7 2 14 2"/><path d="M2 20h20"/>)svg"}, // 168
            {"Sub Bass",
             R"svg(<path d="M2 13c3-8 7-8 10 0s7 8 10 0"/><path d="M2 21h20M12 3v2.5M7 3.5l.8 2M17 3.5l-.8 2"/>)svg"}, // 169
            {"FX Riser",
             R"svg(<path d="M2 20c8 0 13-5 18-16"/><path d="M16 4h4v4"/><path d="M5 16.5v2M9 14.5v4M13 11.5v6"/>)svg"}, // 170
            {"Noise FX",
             R"svg(<path d="M2 12l1.5-5 1.5 9 1.5-11 1.5 13 1.5-8 1.5 5 1.5-9 1.5 12 1.5-7 1.5 4 1.5-6 1.5 5"/>)svg"}, // 171
            {"Bell Synth",
             R"svg(<path d="M6 17V11a6 6 0 0 1 12 0v6l1.5 1.5h-15z"/><circle cx="12" cy="20.5" r="1.5"/><path d="M20.5 5.5c1 1 1.5 2.3 1.5 3.5M3.5 5.5C2.5 6.5 2 7.8 2 9"/>)svg"}, // 172
            {"Step Sequencer",
             R"svg(<rect x="2.5" y="7" width="4" height="4" rx="0.8"/><rect x="7.5" y="7" width="4" height="4" rx="0.8" fill="currentColor" stroke="none"/><rect x="12.5" y="7" width="4" height="4" rx="0.8"/><rect x="17.5" y="7" width="4" height="4" rx="0.8" fill="currentColor" stroke="none"/><rect x="2.5" y="13" width="4" height="4" rx="0.8" fill="currentColor" stroke="none"/><rect x="7.5" y="13" width="4" height="4" rx="0.8"/><rect x="12.5" y="13" width="4" height="4" rx="0.8" fill="currentColor" stroke="none"/><rect x="17.5" y="13" width="4" height="4" rx="0.8"/>)svg"}, // 173
            {"Delay 1/4",
             R"svg(<ellipse cx="6.5" cy="17" rx="2.7" ry="2" fill="currentColor" stroke="none"/><path d="M9 17V4"/><path d="M14 17v-8M17.5 17v-5.5M21 17v-3"/>)svg"}, // 174
            {"Delay 1/8",
             R"svg(<ellipse cx="6.5" cy="17" rx="2.7" ry="2" fill="currentColor" stroke="none"/><path d="M9 17V4"/><path d="M9 4c2 1 4 2.5 4 5.5"/><path d="M16 17v-6M20 17v-3.5"/>)svg"}, // 175
            {"Delay 1/16",
             R"svg(<ellipse cx="6.5" cy="17" rx="2.7" ry="2" fill="currentColor" stroke="none"/><path d="M9 17V4"/><path d="M9 4c2 1 4 2.5 4 5.5M9 8c2 1 4 2.5 4 5.5"/><path d="M17 17v-5M21 17v-3"/>)svg"}, // 176
            {"Delay Dotted 1/8",
             R"svg(<ellipse cx="6.5" cy="17" rx="2.7" ry="2" fill="currentColor" stroke="none"/><path d="M9 17V4"/><path d="M9 4c2 1 4 2.5 4 5.5"/><circle cx="11.8" cy="17.5" r="1.3" fill="currentColor" stroke="none"/><path d="M14.5 21.5h7M15.5 21.5v-7M19 21.5v-4.5"/>)svg"}, // 177
            {"Ping Pong",
             R"svg(<path d="M3 4v16M21 4v16"/><circle cx="12" cy="8" r="1.8" fill="currentColor" stroke="none"/><path d="M3 14l9-6 9 6"/><path d="M7 19h10"/>)svg"}, // 178
            {"Slapback",
             R"svg(<path d="M2 20h20M6 20V4M12 20v-9"/><path d="M8 7.5l2.5 2.5-2.5 2.5"/>)svg"},      // 179
            {"Echo", R"svg(<path d="M2 20h20M4 20V4M8.5 20V8M13 20v-8M17.5 20v-4.5M21 20v-2"/>)svg"}, // 180
            {"Drum Verb",
             R"svg(<g transform="translate(-1 3) scale(0.62)" stroke-width="2.42"><ellipse cx="12" cy="7" rx="7" ry="2.5"/><path d="M5 7v9c0 2.75 3.15 5.00 7 5.00s7 -2.25 7 -5.00v-9"/></g><path d="M15.31 9.37A3.5 3.5 0 0 1 15.31 14.63M17.03 7.42A6.1 6.1 0 0 1 17.03 16.58M18.74 5.46A8.7 8.7 0 0 1 18.74 18.54"/>)svg"}, // 181
            {"Vocal Verb",
             R"svg(<g transform="translate(-3 1) scale(0.7)" stroke-width="2.14"><rect x="9" y="2.5" width="6" height="11" rx="3"/><path d="M6.5 10.5v.5a5.5 5.5 0 0 0 11 0v-.5M12 16.5v4M8.5 20.5h7"/></g><path d="M15.31 6.37A3.5 3.5 0 0 1 15.31 11.63M17.03 4.42A6.1 6.1 0 0 1 17.03 13.58M18.74 2.46A8.7 8.7 0 0 1 18.74 15.54"/>)svg"}, // 182
            {"Instrument Verb",
             R"svg(<g transform="translate(-3 0) scale(0.75)" stroke-width="2.0"><path d="M12 7.5c-3 0-3.6 1.8-3.3 3.5.2 1.1.5 1.8-.2 2.7C7 14.9 6.8 16.5 7 18c.5 2.8 2.5 4 5 4s4.5-1.2 5-4c.2-1.5 0-3.1-1.5-4.3-.7-.9-.4-1.6-.2-2.7.3-1.7-.3-3.5-3.3-3.5z"/><circle cx="12" cy="15.2" r="1.7"/><path d="M12 7.5V3M10.5 19.5h3"/><rect x="10.6" y="1" width="2.8" height="2.5" rx="0.6"/></g><path d="M15.31 9.37A3.5 3.5 0 0 1 15.31 14.63M17.03 7.42A6.1 6.1 0 0 1 17.03 16.58M18.74 5.46A8.7 8.7 0 0 1 18.74 18.54"/>)svg"}, // 183
            {"Plate Verb",
             R"svg(<rect x="3" y="6" width="18" height="12" rx="0.5"/><path d="M3 3l3 3M21 3l-3 3M3 21l3-3M21 21l-3-3"/><path d="M7 10.5c2.5-2 7.5 2 10 0M7 13.5c2.5-2 7.5 2 10 0"/>)svg"}, // 184
            {"Hall Verb",
             R"svg(<path d="M2 21.5h20M3 21.5V10l9-7 9 7v11.5"/><path d="M7 21.5v-6a2 2 0 0 1 4 0v6M13 21.5v-6a2 2 0 0 1 4 0v6"/>)svg"}, // 185
            {"Room Verb",
             R"svg(<path d="M3 7l6-4h12v14l-6 4H3zM15 21V7H3M15 7l6-4"/><path d="M6 14l3-3M6 17.5l6-6"/>)svg"}, // 186
            {"Sample Pad",
             R"svg(<rect x="3" y="3" width="5" height="5" rx="1"/><rect x="9.5" y="3" width="5" height="5" rx="1"/><rect x="16" y="3" width="5" height="5" rx="1"/><rect x="3" y="9.5" width="5" height="5" rx="1"/><rect x="9.5" y="9.5" width="5" height="5" rx="1" fill="currentColor" stroke="none"/><rect x="16" y="9.5" width="5" height="5" rx="1"/><rect x="3" y="16" width="5" height="5" rx="1"/><rect x="9.5" y="16" width="5" height="5" rx="1"/><rect x="16" y="16" width="5" height="5" rx="1"/>)svg"}, // 187
            {"Choir Rows",
             R"svg(<path d="M2 21.5h20M4 15.5h16M6 9.5h12"/><circle cx="8" cy="19" r="1.4"/><circle cx="12" cy="19" r="1.4"/><circle cx="16" cy="19" r="1.4"/><circle cx="10" cy="13" r="1.4"/><circle cx="14" cy="13" r="1.4"/><circle cx="12" cy="7" r="1.4"/>)svg"}, // 188
            {"Bass Amp",
             R"svg(<rect x="4" y="7.5" width="16" height="14" rx="1"/><circle cx="8.5" cy="11.5" r="2.2"/><circle cx="15.5" cy="11.5" r="2.2"/><circle cx="8.5" cy="17.5" r="2.2"/><circle cx="15.5" cy="17.5" r="2.2"/><rect x="4" y="2.5" width="16" height="4" rx="1"/>)svg"}, // 189
            {"Guitar Amp",
             R"svg(<rect x="2.5" y="5" width="19" height="16" rx="2"/><path d="M5 12h14M5 15h14M5 18h14"/><circle cx="6" cy="8" r="0.9" fill="currentColor" stroke="none"/><circle cx="9" cy="8" r="0.9" fill="currentColor" stroke="none"/><circle cx="12" cy="8" r="0.9" fill="currentColor" stroke="none"/><path d="M15 8h4"/>)svg"}, // 190
            {"Stage Monitor",
             R"svg(<path d="M2.5 21.5h14l-3-9h-8z"/><circle cx="9.5" cy="17.5" r="2"/><path d="M15.24 6.43A2.0 2.0 0 0 1 15.24 9.57M16.80 4.48A4.5 4.5 0 0 1 16.80 11.52M18.35 2.52A7.0 7.0 0 0 1 18.35 13.48"/>)svg"}, // 191
            {"Stream",
             R"svg(<path d="M12 12v9.5M8.5 21.5h7"/><circle cx="12" cy="10" r="1.8" fill="currentColor" stroke="none"/><path d="M8.5 6.5a5 5 0 0 0 0 7M15.5 6.5a5 5 0 0 1 0 7M5.5 3.5a9 9 0 0 0 0 13M18.5 3.5a9 9 0 0 1 0 13"/>)svg"}, // 192
            {"Go Live",
             R"svg(<circle cx="12" cy="12" r="3" fill="currentColor" stroke="none"/><path d="M7.8 7.8a6 6 0 0 0 0 8.4M16.2 7.8a6 6 0 0 1 0 8.4M4.9 4.9a10 10 0 0 0 0 14.2M19.1 4.9a10 10 0 0 1 0 14.2"/>)svg"}, // 193
            {"Alerts",
             R"svg(<path d="M6 16.5V11a6 6 0 0 1 12 0v5.5l1.5 2h-15zM10 20.5a2 2 0 0 0 4 0"/><path d="M12 3v2"/>)svg"}, // 194
            {"Text to Speech",
             R"svg(<path d="M2.5 4h9M7 4v10"/><path d="M11 15h2.2l3.3-3v9l-3.3-3H11z"/><path d="M18.65 15.37A2.0 2.0 0 0 1 18.65 17.63M20.47 14.13A4.2 4.2 0 0 1 20.47 18.87"/>)svg"}, // 195
            {"Chat",
             R"svg(<path d="M4 4.5h16a1.5 1.5 0 0 1 1.5 1.5v9a1.5 1.5 0 0 1-1.5 1.5h-9L6 20.5V16.5H4A1.5 1.5 0 0 1 2.5 15V6A1.5 1.5 0 0 1 4 4.5z"/><path d="M6.5 8.5h11M6.5 12.5h7"/>)svg"}, // 196
            {"Voice Chat",
             R"svg(<path d="M4 4.5h16a1.5 1.5 0 0 1 1.5 1.5v9a1.5 1.5 0 0 1-1.5 1.5h-9L6 20.5V16.5H4A1.5 1.5 0 0 1 2.5 15V6A1.5 1.5 0 0 1 4 4.5z"/><path d="M7 9v3M10 7.5v6M13 9v3M16 8v5"/>)svg"}, // 197
            {"Guest",
             R"svg(<circle cx="9.5" cy="7.5" r="3.2"/><path d="M4.0 20.5v-1a5.5 5.5 0 0 1 11.0 0v1"/><path d="M19 6v6M16 9h6"/>)svg"}, // 198
            {"Caller",
             R"svg(<path d="M6 3h3l1.5 4.5-2 1.5a11 11 0 0 0 6.5 6.5l1.5-2L21 15v3a2.5 2.5 0 0 1-2.5 2.5C10 20.5 3.5 14 3.5 5.5A2.5 2.5 0 0 1 6 3z"/>)svg"}, // 199
            {"Camera",
             R"svg(<rect x="2.5" y="6.5" width="13" height="11" rx="2"/><path d="M15.5 10.5l6-3.5v10l-6-3.5"/>)svg"}, // 200
            {"Music",
             R"svg(<path d="M9 18V6l11-3v12M9 10l11-3"/><circle cx="6.5" cy="18" r="2.5"/><circle cx="17.5" cy="15" r="2.5"/>)svg"}, // 201
            {"Playlist",
             R"svg(<path d="M3 5h12M3 10h12M3 15h7"/><path d="M18 18V8l3.5-1.5"/><circle cx="15.5" cy="18" r="2.5"/>)svg"}, // 202
            {"Podcast",
             R"svg(<circle cx="12" cy="9" r="3"/><path d="M12 12v9.5"/><path d="M7 14a7 7 0 1 1 10 0M4.3 16.3a10.5 10.5 0 1 1 15.4 0"/>)svg"}, // 203
            {"Video",
             R"svg(<rect x="2.5" y="4.5" width="19" height="15" rx="2"/><path d="M6.5 4.5v15M17.5 4.5v15M2.5 9h4M2.5 15h4M17.5 9h4M17.5 15h4"/><path d="M10.5 9.5v5l3.5-2.5z"/>)svg"}, // 204
            {"Browser",
             R"svg(<rect x="2.5" y="3.5" width="19" height="17" rx="2"/><path d="M2.5 8h19"/><circle cx="5.5" cy="5.8" r="0.8" fill="currentColor" stroke="none"/><circle cx="8" cy="5.8" r="0.8" fill="currentColor" stroke="none"/><circle cx="12" cy="14.5" r="3.8"/><path d="M8.2 14.5h7.6M12 10.7c-1.5 2-1.5 5.6 0 7.6M12 10.7c1.5 2 1.5 5.6 0 7.6"/>)svg"}, // 205
            {"System Sounds",
             R"svg(<rect x="2.5" y="3" width="19" height="13" rx="1.5"/><path d="M8 21h8M12 16v5"/><path d="M7 9.5h2l3-2.5v7l-3-2.5H7z"/><path d="M14.5 8.5a3 3 0 0 1 0 4"/>)svg"}, // 206
            {"Notifications",
             R"svg(<rect x="2.5" y="6" width="15" height="15" rx="2.5"/><circle cx="18.5" cy="5.5" r="3" fill="currentColor" stroke="none"/><path d="M6 12h8M6 16h5"/>)svg"}, // 207
            {"Radio",
             R"svg(<rect x="2.5" y="8.5" width="19" height="12" rx="2"/><circle cx="8" cy="14.5" r="3"/><path d="M14.5 12h4M14.5 15h4M14.5 18h4"/><path d="M5 8.5 17 3"/>)svg"}, // 208
            {"Gamepad",
             R"svg(<path d="M7 7h10c3 0 4.6 2.5 5 6.5.3 3.3-.4 5-1.9 5-1.4 0-2.2-1.3-3.3-3H7.2c-1.1 1.7-1.9 3-3.3 3-1.5 0-2.2-1.7-1.9-5C2.4 9.5 4 7 7 7z"/><path d="M7 10v4M5 12h4"/><circle cx="15.5" cy="11" r="0.9" fill="currentColor" stroke="none"/><circle cx="17.8" cy="13" r="0.9" fill="currentColor" stroke="none"/>)svg"}, // 209
            {"Keyboard and Mouse",
             R"svg(<rect x="1.5" y="9.5" width="14" height="9" rx="1.5"/><path d="M4.5 12.5h9M4.5 15.5h9"/><rect x="17.5" y="8.5" width="5" height="9" rx="2.5"/><path d="M20 8.5v3.5M20 8.5c0-3-2-4-4-4h-3"/>)svg"}, // 210
            {"Crosshair",
             R"svg(<circle cx="12" cy="12" r="7.5"/><circle cx="12" cy="12" r="2"/><path d="M12 1.5v5M12 17.5v5M1.5 12h5M17.5 12h5"/>)svg"}, // 211
            {"Racing Wheel",
             R"svg(<circle cx="12" cy="12" r="9"/><circle cx="12" cy="12" r="2.5"/><path d="M3 12h6.5M14.5 12H21M12 14.5V21"/>)svg"}, // 212
            {"Arcade Stick",
             R"svg(<path d="M2.5 15h19v4.5a1.5 1.5 0 0 1-1.5 1.5H4a1.5 1.5 0 0 1-1.5-1.5zM8 15V8"/><circle cx="8" cy="5.5" r="2.5"/><circle cx="14" cy="12" r="1.2" fill="currentColor" stroke="none"/><circle cx="17.5" cy="11" r="1.2" fill="currentColor" stroke="none"/><circle cx="15" cy="8.5" r="1.2" fill="currentColor" stroke="none"/>)svg"}, // 213
            {"Handheld",
             R"svg(<rect x="2" y="5" width="20" height="14" rx="3.5"/><rect x="7.5" y="8" width="9" height="8" rx="0.8"/><path d="M4.5 12h1.5M5.25 11.2v1.6"/><circle cx="19" cy="11" r="0.8" fill="currentColor" stroke="none"/><circle cx="19" cy="13.5" r="0.8" fill="currentColor" stroke="none"/>)svg"}, // 214
            {"VR Headset",
             R"svg(<path d="M4 7.5h16a2 2 0 0 1 2 2v6a2 2 0 0 1-2 2h-4.5l-2-3h-3l-2 3H4a2 2 0 0 1-2-2v-6a2 2 0 0 1 2-2z"/><path d="M6 7.5l1.5-3h9l1.5 3"/>)svg"}, // 215
            {"Game Chat",
             R"svg(<g transform="translate(0 7) scale(0.65)" stroke-width="2.31"><path d="M7 7h10c3 0 4.6 2.5 5 6.5.3 3.3-.4 5-1.9 5-1.4 0-2.2-1.3-3.3-3H7.2c-1.1 1.7-1.9 3-3.3 3-1.5 0-2.2-1.7-1.9-5C2.4 9.5 4 7 7 7z"/><path d="M7 10v4M5 12h4"/><circle cx="15.5" cy="11" r="0.9" fill="currentColor" stroke="none"/><circle cx="17.8" cy="13" r="0.9" fill="currentColor" stroke="none"/></g><path d="M13 2.5h8a1 1 0 0 1 1 1v5a1 1 0 0 1-1 1h-4l-2.5 2v-2H13a1 1 0 0 1-1-1v-5a1 1 0 0 1 1-1z"/>)svg"}, // 216
            {"Headset",
             R"svg(<path d="M4 17v-4a8 8 0 0 1 16 0v4"/><rect x="3" y="14" width="4" height="7" rx="1.5"/><rect x="17" y="14" width="4" height="7" rx="1.5"/><path d="M5 21c1.5 1 4 1 6 .5"/><circle cx="12" cy="21.3" r="1" fill="currentColor" stroke="none"/>)svg"}, // 217
            {"Earbuds",
             R"svg(<circle cx="7" cy="7.5" r="3.5"/><path d="M7 11v10"/><circle cx="17" cy="7.5" r="3.5"/><path d="M17 11v10"/><circle cx="7" cy="7.5" r="1" fill="currentColor" stroke="none"/><circle cx="17" cy="7.5" r="1" fill="currentColor" stroke="none"/>)svg"}, // 218
            {"Screen",
             R"svg(<rect x="2.5" y="3.5" width="19" height="13" rx="1.5"/><path d="M8 20.5h8M12 16.5v4"/>)svg"}, // 219
            {"Phone",
             R"svg(<rect x="6.5" y="2" width="11" height="20" rx="2.5"/><path d="M10.5 5h3"/><circle cx="12" cy="18.5" r="1" fill="currentColor" stroke="none"/>)svg"}, // 220
            {"Tablet",
             R"svg(<rect x="3.5" y="2.5" width="17" height="19" rx="2"/><rect x="5.5" y="4.5" width="13" height="13.5" rx="0.5"/><circle cx="12" cy="19.7" r="0.8" fill="currentColor" stroke="none"/>)svg"}, // 221
            {"Laptop",
             R"svg(<rect x="4.5" y="4" width="15" height="10.5" rx="1.5"/><path d="M1.5 18.5h21l-2-4h-17z"/>)svg"}, // 222
            {"USB Interface",
             R"svg(<rect x="2" y="8" width="20" height="9" rx="1.5"/><circle cx="6" cy="12.5" r="2"/><circle cx="11" cy="12.5" r="2"/><path d="M15.5 11h4M15.5 14h4"/><path d="M12 8V4M10.5 5.5 12 4l1.5 1.5"/>)svg"}, // 223
            {"Mixer Desk",
             R"svg(<path d="M2 20.5 4 5.5h16l2 15z"/><path d="M7.5 9v8M12 9v8M16.5 9v8"/><rect x="6" y="13" width="3" height="2" rx="0.5" fill="currentColor" stroke="none"/><rect x="10.5" y="10" width="3" height="2" rx="0.5" fill="currentColor" stroke="none"/><rect x="15" y="14" width="3" height="2" rx="0.5" fill="currentColor" stroke="none"/>)svg"}, // 224
            {"Bus",
             R"svg(<path d="M2 5c6 0 6 7 11 7M2 19c6 0 6-7 11-7M2 12h11"/><path d="M13 12h9"/><path d="M13 9.5v5"/>)svg"}, // 225
            {"Aux",
             R"svg(<circle cx="8" cy="12" r="5.5"/><path d="M8 12l-3-3"/><path d="M13.5 12H22m-2.5 -2.5l2.5 2.5-2.5 2.5"/>)svg"}, // 226
            {"Return", R"svg(<path d="M20 5v6a4 4 0 0 1-4 4H5m3.5-3.5L5 15l3.5 3.5"/>)svg"}, // 227
            {"Sidechain",
             R"svg(<path d="M2 16h20"/><path d="M14 16V7"/><circle cx="14" cy="4.5" r="2.5"/><path d="M8 11v5M8 11l3-3"/><path d="M14 7V14m-2-2 2 2 2-2"/>)svg"}, // 228
            {"Limiter",
             R"svg(<path d="M2 6.5h20"/><path d="M2 14c1.5 0 2-7.5 3.5-7.5h3c1.5 0 2 10 3.5 10s2-10 3.5-10h3c1.5 0 2 7.5 3.5 7.5"/><path d="M2 21.5h20"/>)svg"}, // 229
            {"Gate", R"svg(<path d="M2 17h5v-9h10v9h5"/><path d="M4.5 3v18M19.5 3v18"/>)svg"}, // 230
            {"Compressor",
             R"svg(<path d="M3 21 21 3"/><path d="M3 21l6-6h12"/><path d="M16 4V12m-2-2 2 2 2-2"/>)svg"}, // 231
            {"Reverb",
             R"svg(<circle cx="5" cy="12" r="2" fill="currentColor" stroke="none"/><path d="M7.97 8.62A4.5 4.5 0 0 1 7.97 15.38M10.61 5.61A8.5 8.5 0 0 1 10.61 18.39M13.25 2.61A12.5 12.5 0 0 1 13.25 21.39M15.89 -0.40A16.5 16.5 0 0 1 15.89 24.40"/>)svg"}, // 232
            {"Delay",
             R"svg(<path d="M2 20h20M5 20V5M11 20v-9M16 20v-6M20 20v-3"/><path d="M7 5h11l-2-2m2 2-2 2"/>)svg"}, // 233
            {"EQ", R"svg(<path d="M3 15c3 0 3-8 6-8s3 10 6 10 3-6 6-6"/>)svg"}, // 234
        }};
    // The array is a function-local static, built on the first call and kept until the program
    // ends, so callers may hold on to the reference or to a row in it. It is const, and after that
    // first call any thread can read it without locking.
    return rows;
}
} // namespace ChannelIcons
