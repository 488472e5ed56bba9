#pragma once

#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <vector>

/** The desktop of the test: xdg-open finds no desktop and opens the address with the BROWSER the test
    names, a script that plays the browser with curl (following the server's redirect to the program's
    loopback listener) and keeps the page it was shown. */
class TestDesktop
{
public:
    explicit TestDesktop(TempHome& home, bool iconFirst = false) : page(home.file("page.html"))
    {
        page.deleteFile();
        page.getSiblingFile(page.getFileName() + ".done").deleteFile();
        script = home.file("browser.sh");
        script.replaceWithText(juce::String("#!/bin/sh\n"
                                            "back=$(curl -s -o /dev/null -w '%{redirect_url}' \"$1\")\n") +
                                   (iconFirst
                                        ? "origin=$(echo \"$back\" | sed 's#^\\(http://[^/]*\\)/.*#\\1#')\n"
                                          "curl -s -o \"$PAGE.icon\" \"$origin/favicon.ico\"\n"
                                        : "") +
                                   "curl -s -o \"$PAGE\" \"$back\"\n"
                                   "touch \"$PAGE.done\"\n",
                               false, false, "\n");
        script.setExecutePermission(true);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                                 "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "XDG_SESSION_DESKTOP"})
            unset.push_back(std::make_unique<ScopedEnvironment>(name, nullptr));
        browser.emplace("BROWSER", script.getFullPathName().toRawUTF8());
        pageName.emplace("PAGE", page.getFullPathName().toRawUTF8());
    }

    /** The page, once the browser has finished with it (empty when it never does). */
    juce::String shownPage() const
    {
        const auto done = page.getSiblingFile(page.getFileName() + ".done");
        for (int i = 0; i < 20000 && !done.existsAsFile(); ++i)
            juce::Thread::sleep(1);
        const auto text = page.loadFileAsString();
        done.deleteFile();
        return text;
    }

    juce::File page, script;

private:
    std::vector<std::unique_ptr<ScopedEnvironment>> unset;
    std::optional<ScopedEnvironment> browser, pageName;
};
