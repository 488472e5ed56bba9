// The Help menu and the manual, which the program carries inside itself.
#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/MenuCommand.h"
#include "app/Notices.h"
#include "app/Resources.h"
#include "platform/DesktopOpen.h"
#include "platform/FileReplace.h"
#include "platform/PrivateTempFolder.h"

namespace
{
const char* manualName()
{
    return Lang::isIndonesian() ? "Tessaro-Manual-id.pdf" : "Tessaro-Manual-en.pdf";
}

bool holdsExactly(const juce::File& file, const juce::MemoryBlock& bytes)
{
    if (file.getSize() != (juce::int64) bytes.getSize())
        return false;
    juce::MemoryBlock stored;
    return file.loadFileAsData(stored) && stored == bytes;
}
} // namespace

juce::File MainComponent::manualFile()
{
    const auto folder = PrivateTempFolder::get();
    return folder == juce::File() ? juce::File() : folder.getChildFile(manualName());
}

void MainComponent::openManual()
{
    const auto file = manualFile();
    const auto manual = Resources::data(Resources::nameForFile(manualName()).toRawUTF8());
    // The content, not only the size, decides: a file planted or damaged with the right length is
    // replaced too.
    if (file != juce::File() && !holdsExactly(file, manual))
        FileReplace::write(file, manual.getData(), manual.getSize());
    if (file != juce::File() && holdsExactly(file, manual) && DesktopOpen::openFile(file))
        return;
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::WarningIcon)
                              .withTitle(Lang::tr("Manual"))
                              .withMessage(Lang::tr("The manual could not be opened. It was saved as: ") +
                                           file.getFullPathName())
                              .withButton(Lang::tr("OK"))
                              .withAssociatedComponent(this),
                          {});
}

juce::PopupMenu MainComponent::helpMenu()
{
    juce::PopupMenu menu;
    menu.addItem(helpMenuManual, Lang::tr("Manual (PDF)"));
    menu.addSeparator();
    menu.addItem(helpMenuBalloons, VellHelp::text("menu.helpBalloons"), true,
                 session.preferences().helpBalloons());
    menu.addSeparator();
    menu.addItem(helpMenuLicences, Lang::tr("Third-Party Licenses"));
    menu.addItem(helpMenuAbout, Lang::tr("About Tessaro Nomi"));
    return menu;
}

void MainComponent::showHelpMenu()
{
    if (A11y::screenReaderActive())
        A11y::announce(*this, Lang::tr("Help menu"), false);
    MenuCommand::showUnder(helpMenu(), toolbar.helpMenuButton(),
                           [weak = juce::Component::SafePointer<MainComponent>(this)](int result)
                           {
                               if (auto* main = weak.getComponent())
                                   main->handleHelpMenuResult(result);
                           });
}

bool MainComponent::handleHelpMenuResult(int id)
{
    if (id == helpMenuManual)
        openManual();
    else if (id == helpMenuBalloons)
        toggleHelpBalloons();
    else if (id == helpMenuLicences)
        Notices::showWindow(this);
    else if (id == helpMenuAbout)
        showAbout();
    else
        return false;
    return true;
}
