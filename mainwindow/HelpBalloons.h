#pragma once

/** Whether help balloons (tooltips) are shown: the "?" button of the toolbar and the Help menu flip
    it, and the main window keeps a tooltip window only while it is on.
    Thread: message
*/
namespace HelpBalloons
{
inline bool enabled = true;
} // namespace HelpBalloons
