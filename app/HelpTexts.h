#pragma once

/** The help balloons and texts, as another part of the window sets them again.
    Thread: message */
class HelpTexts
{
public:
    virtual ~HelpTexts() = default;
    /** Balloons on or off as the switch says and every help text set again; with save, the switch and
        the interface language are written to the settings. */
    virtual void applyHelpSettings(bool save) = 0;
};
