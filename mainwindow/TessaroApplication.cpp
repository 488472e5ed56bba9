#include "mainwindow/TessaroApplication.h"

#include "app/A11yTreeTraverser.h"
#include "app/AppPaths.h"
#include "app/Defaults.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/LanguageChoice.h"
#include "app/Migration.h"
#include "app/PendingReset.h"
#include "app/UpdateCheck.h"
#include "engine/OutsideXml.h"
#include "mainwindow/MainComponent.h"
#include "platform/FileReplace.h"
#include "platform/Relaunch.h"
#include "platform/WindowFullScreen.h"
#include "platform/WindowManagerPresence.h"
#include "plugins/ScanWorker.h"
#include "strip/ChannelStrip.h"

#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace
{
constexpr int mainWindowDelayMs = 150;
constexpr juce::uint32 windowBackground = 0xff38383c;

// A take-over that could not move the old folder aside is left unmarked, so the next start tries again;
// this log says why it did not happen.
void reportFailedTakeOver(const juce::String& error)
{
    const auto folder = AppPaths::get().editionDataFolder;
    if (folder.createDirectory().failed())
        return;
    FileReplace::writeText(folder.getChildFile("ImportLog.txt"),
                           juce::Time::getCurrentTime().toString(true, true, true, true) + ": " + error +
                               ". The earlier Music folder is unchanged; the next start tries again.\n",
                           true);
}
} // namespace

TessaroApplication::TessaroApplication() = default;

TessaroApplication::~TessaroApplication()
{
    atspiBridge.reset();
    contextMenuKey.reset();
    focusForwarder.reset();
    splash.reset();
    mainWindow.reset();
    if (startLookAndFeel != nullptr)
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

bool TessaroApplication::isScanChildCommandLine(const juce::String& commandLine)
{
    return commandLine.trimStart().startsWith("--" + juce::String(ScanWorker::identifier) + ":");
}

void TessaroApplication::installAccessibilityListeners()
{
    auto& desktop = juce::Desktop::getInstance();
    focusForwarder.reset();
    focusForwarder = std::make_unique<A11y::WindowFocusForwarder>();
    desktop.addFocusChangeListener(focusForwarder.get());
    contextMenuKey.reset();
    contextMenuKey = std::make_unique<A11y::ContextMenuKey>();
    desktop.addFocusChangeListener(contextMenuKey.get());
    atspiBridge.reset();
    atspiBridge = std::make_unique<AtspiBridge>();
}

void TessaroApplication::initialise(const juce::String& commandLine)
{
    if (ScanWorker::startIfRequested(commandLine, scanChildWorker))
        return;

    instanceChannel = std::make_unique<InstanceChannel::Listener>(
        getApplicationName(), [this](const juce::String& line) { anotherInstanceStarted(line); });
    if (instanceChannel->anotherCopyRuns())
    {
        // A second start only brings the running copy forward.
        instanceChannel.reset();
        InstanceChannel::sendToRunning(getApplicationName(), commandLine);
        quit();
        return;
    }
    startLookAndFeel = std::make_unique<TessaroLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel(startLookAndFeel.get());
    installAccessibilityListeners();
    PendingReset::runRequested(AppPaths::get());

    bool chosen = false;
    {
        const auto file = AppPaths::appSettingsFile();
        // The framework's own reader of settings files cannot be given a damaged one.
        OutsideXml::prepareForFramework(file);
        juce::PropertiesFile settings(file, AppPaths::appSettingsOptions());
        if (settings.isValidFile())
        {
            chosen = settings.getBoolValue("langChosen", false) || settings.containsKey("helpLang");
            Lang::uiLanguage = settings.getValue("helpLang", "en") == "id" ? 1 : 0;
            Lang::installJuceStrings();
        }
    }

    if (chosen)
        startApp();
    else
        LanguageChoice::ask([this] { startApp(); });
}

void TessaroApplication::startApp()
{
    if (quitting)
        return;

    housekeeping(UserFolders::editionMusicFolder(), Migration::plainVersion(getApplicationVersion()),
                 startProject);

    const bool showDonation = !VellSplash::markerPresent(VellSplash::donationMarker());
    splash.reset();
    splash = std::make_unique<VellSplash>(
        [this] { juce::MessageManager::callAsync([this] { splash.reset(); }); }, false,
        [this]
        {
            splashDone = true;
            showMainWindow();
        },
        nullptr, true, showDonation);

    mainWindowTimer.call = [this] { buildMainWindow(); };
    mainWindowTimer.startTimer(mainWindowDelayMs);
}

Migration::Result TessaroApplication::housekeeping(const juce::File& music, const juce::String& version,
                                                   juce::File& startProject)
{
    const auto takeOver =
        Migration::takeOverOldFolder(music, version, [&startProject] { Defaults::install(startProject); });
    Defaults::install(startProject);
    if (takeOver.error.isEmpty())
        Migration::writeVersionMarker(music, version);
    else
        reportFailedTakeOver(takeOver.error);
    UserFolders::ensureShared();
    return takeOver;
}

void TessaroApplication::showMainWindow()
{
    if (mainWindow == nullptr)
        return;
    mainWindow->setVisible(true);
    mainWindow->restoreMaximised();
    if (auto* content = mainWindow->getContentComponent())
        content->grabKeyboardFocus();
}

int TessaroApplication::windowWidthFor(const juce::Array<int>& stripWidths, int userAreaWidth)
{
    int strips = 0;
    for (int w : stripWidths)
        strips += w < 1 ? MixerModel::defaultStripWidth : w;
    return juce::jmin(juce::jmax(1472, strips), userAreaWidth);
}

void TessaroApplication::buildMainWindow()
{
    if (quitting)
        return;

    if (session == nullptr)
    {
        session = std::make_unique<AppSession>(
            [] { UpdateCheck::openDownloadPageInBrowser(Ota::hostedSettings()); });
        session->startProject() = startProject;
        session->jamRoom().setServers(VeyraAuth::hostedServers());
    }
    auto window = std::make_unique<MainWindow>(getApplicationName(), *session);

    window->placeOnScreen();

    mainWindow = std::move(window);
    if (splashDone)
        showMainWindow();
}

void TessaroApplication::shutdown()
{
    splash.reset();
    quitting = true;
    mainWindowTimer.stopTimer();

    // The session's window asked for the restart before the quit.
    if (session != nullptr && session->takeRestartRequest())
        Relaunch::afterExit((int) ::getpid(),
                            juce::File::getSpecialLocation(juce::File::currentExecutableFile));

    // A device or plug-in that will not let go must not keep the process alive.
    std::thread(
        []
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(watchdogMs));
            std::_Exit(0);
        })
        .detach();

    instanceChannel.reset();
    atspiBridge.reset();
    if (mainWindow != nullptr)
        mainWindow->storeMaximised();
    mainWindow.reset();
    session.reset();
    contextMenuKey.reset();
    focusForwarder.reset();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    startLookAndFeel.reset();
}

void TessaroApplication::anotherInstanceStarted(const juce::String&)
{
    if (mainWindow == nullptr)
        return;
    if (mainWindow->isMinimised())
        mainWindow->setMinimised(false);
    mainWindow->toFront(true);
}

void TessaroApplication::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        if (auto* main = dynamic_cast<MainComponent*>(mainWindow->getContentComponent()))
        {
            main->requestQuit();
            return;
        }
    quit();
}

std::unique_ptr<juce::ComponentTraverser> TessaroApplication::MainWindow::createFocusTraverser()
{
    return std::make_unique<A11y::TreeTraverser>();
}

TessaroApplication::MainWindow::MainWindow(const juce::String& name, AppSession& session)
    : juce::DocumentWindow(name, juce::Colour(windowBackground), juce::DocumentWindow::allButtons, false)
{
    // Title bar and border are chosen before the window reaches the desktop: changing either there
    // re-creates the native window and shows it at once, before the splash is done.
    setUsingNativeTitleBar(true);
    auto* content = new MainComponent(session);
    content->updates.setServers(Ota::hostedSettings());
    setContentOwned(content, true);
    limits.limitWindow(600, 400, 8000, 4000);
    setResizable(true, false);
    addToDesktop();
}

void TessaroApplication::MainWindow::placeOnScreen()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
        return;
    const auto area = display->userArea;
    const int width = windowWidthFor({}, area.getWidth());
    // The frame is known only once the window is shown; until then the window takes the whole area and
    // is fitted into it, frame included, as soon as the window manager has framed it.
    const auto frame = WindowPlace::frameOf(*this);
    placement.place(frame.subtractedFrom(area.withSizeKeepingCentre(width, area.getHeight())));
}

bool TessaroApplication::MainWindow::fillsWorkArea() const
{
    const auto framed = WindowPlace::frameOf(*this).addedTo(getScreenBounds());
    return isFullScreen() || framed == WindowPlace::workAreaFor(framed);
}

bool TessaroApplication::MainWindow::isMaximised() const
{
    // The window manager's own maximise leaves the framework's flag alone, and the frame it told of
    // before (with borders a maximised window no longer has) no longer adds up to the work area.
    if (const auto* peer = getPeer(); peer != nullptr && WindowManagerPresence::running())
        return WindowFullScreen::isMaximised(peer->getNativeHandle());
    return fillsWorkArea();
}

void TessaroApplication::MainWindow::storeMaximised()
{
    if (auto* main = dynamic_cast<MainComponent*>(getContentComponent()))
        main->saveSetting("mainWindowMaximised", isShowing() && isMaximised());
}

void TessaroApplication::MainWindow::restoreMaximised()
{
    auto* main = dynamic_cast<MainComponent*>(getContentComponent());
    auto* settings = main != nullptr ? main->settingsFile() : nullptr;
    if (settings != nullptr && settings->getBoolValue("mainWindowMaximised", false))
        maximiseOnceManaged(maximiseLooks);
}

void TessaroApplication::MainWindow::maximiseOnceManaged(int looksLeft)
{
    // A window manager takes a window over as it maps it and tells of its frame then; a request to
    // maximise that arrives before is dropped. One that never frames it gets the request after a while.
    const auto* peer = getPeer();
    const auto frame = WindowPlace::frameOf(*this);
    const bool managed =
        peer != nullptr && isVisible() && (frame.getTopAndBottom() > 0 || frame.getLeftAndRight() > 0);
    if (managed || looksLeft <= 0 || !WindowManagerPresence::running())
    {
        setFullScreen(true);
        return;
    }
    maximising.after(maximiseLookMs, [this, looksLeft] { maximiseOnceManaged(looksLeft - 1); });
}

void TessaroApplication::MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
