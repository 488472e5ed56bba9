#pragma once

/** The record keys of a channel's four switches, each word written once: the channel record, the web
    remote's "set" commands, the learn targets and the strip's menus name the switches by them. `all`
    lists them in the order a strip puts its buttons (`MixerModel::switchOf`); code that means one
    switch names it, and only code that goes through every switch walks the list. Thread: any. */
namespace SwitchKeys
{
inline constexpr const char* mute = "mute";
inline constexpr const char* solo = "solo";
inline constexpr const char* safe = "safe";
inline constexpr const char* arm = "arm";
inline constexpr const char* all[] = {mute, solo, safe, arm};
} // namespace SwitchKeys
