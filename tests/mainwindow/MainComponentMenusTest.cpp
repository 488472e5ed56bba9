#include <gtest/gtest.h>

#include "app/Resources.h"
#include "mainwindow/MainComponent.h"
#include "support/Alerts.h"
#include "support/MessagePump.h"
#include "support/ScopedEnvironment.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"
#include "support/X11Support.h"

#include <optional>
#include <sys/stat.h>

namespace
{
/** A desktop whose file handler ("xdg-open" first on the path) keeps a copy of what it was given, and
    a private runtime folder for the user. */
struct RecordingDesktop
{
    explicit RecordingDesktop(const TempHome& home)
        : bin(home.file("bin")), runtime(home.file("runtime")), opened(home.file("opened"))
    {
        bin.createDirectory();
        runtime.createDirectory();
        // The chmod has to follow this call because it sets the whole mode: 0700 leaves access to
        // the owner alone, which the XDG rules require of a runtime directory.
        runtime.setExecutePermission(true);
        ::chmod(runtime.getFullPathName().toRawUTF8(), 0700);
        const auto script = bin.getChildFile("xdg-open");
        // The copy is made under a .part name and then renamed, so a file at the opened path is
        // complete as soon as it can be seen there.
        writeFile(script, "#!/bin/sh\ncp \"$1\" '" + opened.getFullPathName() + ".part' && mv '" +
                              opened.getFullPathName() + ".part' '" + opened.getFullPathName() +
                              "'\necho \"$1\" >> '" + opened.getFullPathName() + ".paths'\n");
        script.setExecutePermission(true);
        // Putting bin first makes the script win over an installed xdg-open, while the rest of the
        // path still supplies cp and mv.
        path.emplace("PATH", (bin.getFullPathName() + ":" +
                              juce::SystemStats::getEnvironmentVariable("PATH", "/usr/bin:/bin"))
                                 .toRawUTF8());
        runtimeDir.emplace("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8());
    }

    /** Waits for the handler to have been given a file, then takes the copy it kept. */
    juce::MemoryBlock takeOpened()
    {
        // The result of the wait is not checked here: if it runs out, loading fails and an empty
        // block is returned, which the callers' comparison with the manual rejects.
        pumpMessagesUntil([this] { return opened.existsAsFile(); }, 10000);
        juce::MemoryBlock bytes;
        opened.loadFileAsData(bytes);
        // Removing the copy makes the next call wait for a new opening instead of returning this
        // one again.
        opened.deleteFile();
        return bytes;
    }

    juce::File bin, runtime, opened;
    // Optional because the values depend on folders made in the constructor body; being declared
    // last, they are destroyed before the File members.
    std::optional<ScopedEnvironment> path, runtimeDir;
};

juce::MemoryBlock englishManual()
{
    return Resources::data(Resources::nameForFile("Tessaro-Manual-en.pdf").toRawUTF8());
}
} // namespace

TEST(MainComponentMenus, TheManualOpensFromTheUsersPrivateFolderWithExactlyTheEmbeddedContent)
{
    TempHome home;
    RecordingDesktop desktop(home);
    auto main = std::make_unique<SessionMain>();
    const auto manual = englishManual();
    // Without a real manual, an empty block from a timed-out wait would compare equal to it and
    // the test would prove nothing.
    ASSERT_GT(manual.getSize(), 1000u);

    EXPECT_TRUE(main->handleHelpMenuResult(MainComponent::helpMenuManual));
    const auto file = MainComponent::manualFile();
    EXPECT_EQ(file, desktop.runtime.getChildFile("Tessaro-Manual-en.pdf"));
    EXPECT_TRUE(desktop.takeOpened() == manual);
    const auto writtenAt = file.getLastModificationTime();

    // A second opening leaves the file as it is.
    main->openManual();
    EXPECT_TRUE(desktop.takeOpened() == manual);
    EXPECT_EQ(file.getLastModificationTime(), writtenAt);

    // Same size, other bytes: the file is written again before it is opened.
    juce::MemoryBlock forged(manual.getSize(), true);
    // A check on length alone would accept this zero-filled block, so only a comparison of content
    // can trigger the rewrite.
    ASSERT_TRUE(file.replaceWithData(forged.getData(), forged.getSize()));
    main->openManual();
    EXPECT_TRUE(desktop.takeOpened() == manual);
    EXPECT_EQ(Alerts::count(), 0);
    EXPECT_FALSE(main->handleHelpMenuResult(1234));
}

TEST(MainComponentMenus, AManualThatCannotBeOpenedSaysWhereItWasSaved)
{
    X11Support::tolerateXErrors();
    TempHome home;
    RecordingDesktop desktop(home);
    desktop.bin.getChildFile("xdg-open").deleteFile();
    // Deleting the script is not enough, since the constructor kept the system folders on the
    // path; narrowing PATH to the now empty bin also hides an installed handler.
    ScopedEnvironment noHandler("PATH", desktop.bin.getFullPathName().toRawUTF8());
    auto main = std::make_unique<SessionMain>();
    main->openManual();
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::message(*Alerts::top()), "The manual could not be opened. It was saved as: " +
                                                   MainComponent::manualFile().getFullPathName());
    EXPECT_EQ(Alerts::top()->getName(), "Manual");
    EXPECT_TRUE(MainComponent::manualFile().existsAsFile());
    Alerts::closeAll();
}

TEST(MainComponentMenus, TheFileMenuShowsWindowsShortcutsAndOnlyRecentFilesThatStillExist)
{
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    const auto older = home.file("older.vellnomi"), newer = home.file("newer.vellnomi");
    writeFile(older, "x");
    writeFile(newer, "x");
    main->addRecentFile(older);
    main->addRecentFile(newer); // newest first: newer is entry 0, older entry 1

    auto recentIds = [&](bool& enabled, juce::StringArray& shortcuts)
    {
        std::vector<int> ids;
        shortcuts.clear();
        const auto menu = main->showFileMenu();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            auto& item = it.getItem();
            if (item.text == "Open Recent")
            {
                enabled = item.isEnabled;
                // The outer iterator does not descend into submenus by default, so the recent
                // entries need an iterator of their own.
                for (juce::PopupMenu::MenuItemIterator sub(*item.subMenu); sub.next();)
                    ids.push_back(sub.getItem().itemID);
            }
            else if (item.shortcutKeyDescription.isNotEmpty())
                shortcuts.add(item.text + " " + item.shortcutKeyDescription);
        }
        return ids;
    };
    bool enabled = false;
    juce::StringArray shortcuts;
    EXPECT_EQ(recentIds(enabled, shortcuts), (std::vector<int>{1000, 1001}));
    EXPECT_EQ(shortcuts, juce::StringArray({"New Ctrl+N", "Open Ctrl+O", "Save Ctrl+S",
                                            "Save As Ctrl+Shift+S", "Quit Ctrl+Q"}));

    newer.deleteFile();
    // Ids are 1000 plus the position in the stored list, not in the visible menu: with entry 0
    // gone, older keeps 1001 instead of moving up to 1000.
    EXPECT_EQ(recentIds(enabled, shortcuts), (std::vector<int>{1001}));
    older.deleteFile();
    // With both files gone the submenu is empty, yet its parent item stays enabled.
    EXPECT_TRUE(recentIds(enabled, shortcuts).empty());
    EXPECT_TRUE(enabled);
}
