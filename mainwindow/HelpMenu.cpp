/*
 * Shows the Help menu, carries out the chosen item and unpacks the built-in manual so that the
 * desktop can open it. openHelpMenu builds a fresh menu and passes the answer to handleResult,
 * which opens the manual itself and leaves the other items to the help controller, the notices
 * window and the set-up. The manual goes from the program's resources to the private folder, where
 * its bytes are compared with the resource before it is opened.
 */
#include "mainwindow/HelpMenu.h"

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/MenuCommand.h"
#include "app/Notices.h"
#include "app/Resources.h"
#include "app/UserPreferences.h"
#include "app/VellHelp.h"
#include "platform/DesktopOpen.h"
#include "platform/FileReplace.h"
#include "platform/PrivateTempFolder.h"
#include "setup/SetupController.h"

namespace
{
// The same name finds the resource and names the written file, so each language has a file of its
// own.
const char* manualName()
{
    return Lang::isIndonesian() ? "Tessaro-Manual-id.pdf" : "Tessaro-Manual-en.pdf";
}

bool holdsExactly(const juce::File& file, const juce::MemoryBlock& bytes)
{
    // The size is compared first, so a file of another length is refused without being read.
    if (file.getSize() != (juce::int64) bytes.getSize())
        return false;
    juce::MemoryBlock stored;
    return file.loadFileAsData(stored) && stored == bytes;
}
} // namespace

HelpMenu::HelpMenu(juce::Component& windowToUse, juce::Button& launcherToUse,
                   UserPreferences& preferencesToUse, HelpController& helpToUse, SetupController& setupToUse)
    : window(windowToUse), launcher(launcherToUse), preferences(preferencesToUse), help(helpToUse),
      setup(setupToUse)
{
}

// An empty File comes back when there is no private folder; openManual then neither writes nor
// opens.
juce::File HelpMenu::manualFile()
{
    const auto folder = PrivateTempFolder::get();
    return folder == juce::File() ? juce::File() : folder.getChildFile(manualName());
}

void HelpMenu::openManual()
{
    const auto file = manualFile();
    const auto manual = Resources::data(Resources::nameForFile(manualName()).toRawUTF8());
    // The content, not only the size, decides: a file planted or damaged with the right length is
    // replaced too.
    if (file != juce::File() && !holdsExactly(file, manual))
        FileReplace::write(file, manual.getData(), manual.getSize());
    // This second comparison stands in for the write's result: after a failed or partial write
    // nothing is opened and the message below is shown.
    if (file != juce::File() && holdsExactly(file, manual) && DesktopOpen::openFile(file))
        return;
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::WarningIcon)
                              .withTitle(Lang::tr("Manual"))
                              .withMessage(Lang::tr("The manual could not be opened. It was saved as: ") +
                                           file.getFullPathName())
                              .withButton(Lang::tr("OK"))
                              .withAssociatedComponent(&window),
                          {});
}

juce::PopupMenu HelpMenu::menu()
{
    juce::PopupMenu items;
    items.addItem(manualItem, Lang::tr("Manual (PDF)"));
    items.addSeparator();
    items.addItem(balloonsItem, VellHelp::text("menu.helpBalloons"), true, preferences.helpBalloons());
    items.addSeparator();
    items.addItem(licencesItem, Lang::tr("Third-Party Licenses"));
    items.addItem(aboutItem, Lang::tr("About Tessaro Nomi"));
    return items;
}

void HelpMenu::openHelpMenu()
{
    if (A11y::screenReaderActive())
        A11y::announce(window, Lang::tr("Help menu"), false);
    // The choice arrives later, perhaps after this object is gone, so only a weak reference is
    // captured.
    MenuCommand::showUnder(menu(), launcher,
                           [weak = juce::WeakReference<HelpMenu>(this)](int result)
                           {
                               if (auto* owner = weak.get())
                                   owner->handleResult(result);
                           });
}

// An id of no item, such as the 0 JUCE gives for a dismissed menu, does nothing and returns false.
bool HelpMenu::handleResult(int id)
{
    if (id == manualItem)
        openManual();
    else if (id == balloonsItem)
        help.toggleHelpBalloons();
    else if (id == licencesItem)
        Notices::showWindow(&window);
    else if (id == aboutItem)
        setup.showAbout();
    else
        return false;
    return true;
}
