#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <set>
#include <span>

/** The keyed help texts: help balloons and tooltips of the toolbar, status bar, strips, pads, effect
    frames and the hardware window, with English and Indonesian side by side. These texts do not go
    through the translation dictionary.

    Thread: message
*/
namespace VellHelp
{
/** One row of the help table: key, English text, Indonesian text (UTF-8). */
struct Row
{
    const char* key;
    const char* english;
    const char* indonesian;
};

/** The help table, in its fixed order. */
std::span<const Row> table();

/** The text of a help key in the user-interface language, with the Mac key names shown as the
    names of this system's keyboard; the key itself when the table has no such key. */
juce::String text(const char* key);

/** Rewrites Mac key names for a PC keyboard: "Option+Cmd", "Shift+Cmd", "Cmd", "Option" (in that
    order, so a combination never turns into a wrong order of modifiers). */
juce::String winKeyNames(const juce::String& text);

/** Something that puts help texts on its controls and puts them back on request, for instance after a
    change of language. Registers itself while it exists. */
class Listener
{
public:
    Listener();
    Listener(const Listener&);
    Listener& operator=(const Listener&) noexcept { return *this; }
    virtual ~Listener();

    /** Sets the help texts of the object's controls again. */
    virtual void applyHelpTexts() = 0;

private:
    friend void notifyAll();

    // Tells a listener made during a walk from a destroyed one that had the same address.
    std::uint64_t serial;
};

/** The registered listeners, ordered by address. */
std::set<Listener*>& listeners();

/** Calls applyHelpTexts on every registered listener. A listener destroyed by another one's call is
    skipped; one created during the walk waits for the next call. */
void notifyAll();
} // namespace VellHelp

/** Help texts with values filled in. */
namespace Help
{
/** VellHelp::text of the key with every "{v}" replaced by v, then every "{c}" by c (so a v holding
    "{c}" has that replaced too). v is the offered version and c the running one. */
juce::String format(const char* key, const juce::String& v, const juce::String& c);
} // namespace Help
