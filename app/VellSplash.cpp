/*
 * Runs a shaped desktop window from a 16 ms timer. Each timer call goes to tick, which picks the
 * stage from donationPrompt, aboutMode and revealed, and measures it from startTime or holdStart.
 * The constructor builds the controls and may start the sound. openDonation hides the splash
 * behind its question, and confirmDonation brings it back and, if it was waiting, restarts its
 * clock. The stages end in close, which hands over to onClose once; paint reads the same flags and
 * holdStart, so picture and clock agree.
 */
#include "app/VellSplash.h"

#include "app/AppPaths.h"
#include "app/Lang.h"
#include "app/Resources.h"
#include "app/Theme.h"

namespace
{
// Tied to the scroll: 16 rows of 22 pixels make the 352 at which paint stops scrolling. Another
// number of names needs that limit changed, and contributorsMs with it.
constexpr const char* contributors[] = {"Ayu Lestari",    "Bima Santoso",  "Citra Dewi",     "Dimas Pratama",
                                        "Eka Wulandari",  "Fajar Nugroho", "Gita Permata",   "Hendra Wijaya",
                                        "Intan Sari",     "Joko Susilo",   "Kartika Putri",  "Lukas Hartono",
                                        "Maya Anggraini", "Nanda Saputra", "Oki Firmansyah", "Putu Ariani"};

constexpr const char* website = "https://tessaro-nomi.example";
constexpr const char* websiteText = "tessaro-nomi.example";

// An unknown name gives an invalid image, which paint tests for and leaves out.
juce::Image embeddedImage(const char* name)
{
    int size = 0;
    const char* data = Resources::getNamed(name, size);
    return data == nullptr ? juce::Image() : juce::ImageFileFormat::loadFrom(data, (size_t) size);
}

juce::Font font(float height, int style)
{
    return juce::Font(height, style);
}

/** Asks every other shown window of the program to repaint itself. When the framework takes a window
    down it waits for the server, and on the way reads the server's requests to repaint what lay under
    it into its queue, where nothing looks at them until the next event arrives: on a quiet desktop the
    splash's picture stayed on the main window for half a minute and more. Whole windows are repainted,
    as where the window manager has just put a window may not be known here yet; it happens once. */
void repaintOtherWindows(const juce::Component& window)
{
    // A splash that is hidden or off the desktop covers nothing, so there is nothing to repaint.
    if (!window.isOnDesktop() || !window.isVisible())
        return;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* other = desktop.getComponent(i); other != &window && other->isVisible())
            other->repaint();
}

// Several lines are wrapped at full width, as the scale of 1.0 forbids squeezing the letters; a
// single line too long for its box ends in an ellipsis.
void text(juce::Graphics& g, const juce::String& s, juce::Rectangle<int> box, juce::Colour colour,
          juce::Font f, int lines = 1)
{
    g.setColour(colour);
    g.setFont(f);
    if (lines > 1)
        g.drawFittedText(s, box, juce::Justification::centred, lines, 1.0f);
    else
        g.drawText(s, box, juce::Justification::centred);
}
} // namespace

juce::File VellSplash::soundOffMarker()
{
    return AppPaths::get().editionDataFolder.getChildFile("startup_sound_off");
}

juce::File VellSplash::donationMarker()
{
    return AppPaths::get().editionDataFolder.getChildFile("donation_shown");
}

bool VellSplash::markerPresent(const juce::File& marker)
{
    // The path is tested first, so the empty file of an unknown folder counts as absent.
    return marker.getFullPathName().isNotEmpty() && marker.exists() && !marker.isDirectory();
}

juce::String VellSplash::buildTag()
{
    // __DATE__ is "Mmm dd yyyy", __TIME__ "hh:mm:ss".
    const juce::String date(__DATE__), time(__TIME__);
    // The compiler pads a one-digit day with a space, hence the trim below. "Mar  7 2025" and
    // "09:05:33" give month 2 + 1 = 3 and day 7, so the tag is "Nomi-20250307-0905".
    const auto months =
        juce::StringArray::fromTokens("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", false);
    const int month = months.indexOf(date.substring(0, 3)) + 1;
    const int day = date.substring(4, 6).trim().getIntValue();
    const auto year = date.substring(7);
    return "Nomi-" + year + juce::String(month).paddedLeft('0', 2) + juce::String(day).paddedLeft('0', 2) +
           "-" + time.substring(0, 2) + time.substring(3, 5);
}

VellSplash::VellSplash(std::function<void()> closeCallback, bool about, std::function<void()> readyCallback,
                       juce::Component* anchor, bool showSoundToggle, bool donationOffer)
    : link(websiteText, juce::URL(website)), onClose(std::move(closeCallback)),
      onReady(std::move(readyCallback)), aboutMode(about), donationPrompt(donationOffer)
{
    logo = embeddedImage("logo_png");

    // The extra 52 pixels make room for the Donate button at 582 and move the sound box from 572
    // down to 622.
    const bool tall = aboutMode || donationPrompt;
    setSize(640, tall ? 686 : 634);
    setOpaque(false);
    // A window of its own on the desktop: a screen reader names it by its title.
    setTitle(aboutMode ? Lang::tr("About Tessaro Nomi") : juce::String("Tessaro Nomi"));
    addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowHasDropShadow);

    const auto& displays = juce::Desktop::getInstance().getDisplays();
    if (anchor != nullptr)
    {
        const auto centre = anchor->getScreenBounds().getCentre();
        const auto* display = displays.getDisplayForPoint(centre);
        // Centred on the anchor, then pushed back inside the work area of the anchor's display, so
        // an anchor near an edge does not leave part of the splash off the screen.
        auto bounds = getBounds().withCentre(centre);
        if (display != nullptr)
            bounds = bounds.constrainedWithin(display->userArea);
        setBounds(bounds);
    }
    else if (const auto* main = displays.getPrimaryDisplay())
        setBounds(getBounds().withCentre(main->userArea.getCentre()));

    setAlwaysOnTop(true);
    setVisible(true);
    startTimer(16);
    // Set after the timer starts, yet before its first call, which can only come once this message
    // is done.
    startTime = juce::Time::getMillisecondCounter();

    const int w = getWidth();
    if (tall)
    {
        addAndMakeVisible(donate);
        donate.setBounds(w / 2 - 120, 582, 240, 34);
        donate.onClick = [this] { openDonation(); };
        // A keyboard alone must be able to answer: the focus starts on Donate (Return or Space).
        toFront(true);
        donate.grabKeyboardFocus();
    }
    link.setFont(juce::Font(14.0f), false, juce::Justification::centred);
    link.setColour(juce::HyperlinkButton::textColourId, juce::Colour(0xff8fb4e8));
    link.setBounds(w / 2 - 70, 554, 140, 20);
    addAndMakeVisible(link);

    if (showSoundToggle)
    {
        soundOff.setButtonText(Lang::tr("Turn off this sound"));
        soundOff.setToggleState(markerPresent(soundOffMarker()), juce::dontSendNotification);
        soundOff.setColour(juce::ToggleButton::textColourId, Theme::textDim);
        soundOff.setBounds(w / 2 - 85, tall ? 622 : 572, 170, 22);
        soundOff.onClick = [this] { soundToggled(); };
        addAndMakeVisible(soundOff);
        // The sound belongs to its toggle: a splash without the box stays silent, whatever the
        // marker says.
        if (!markerPresent(soundOffMarker()))
            startSound();
    }
}

VellSplash::~VellSplash()
{
    // The donation window goes first because its callback holds this object. The repaint request
    // has to come while the splash is still on the desktop, that is, before the base class
    // destructor runs.
    stopTimer();
    stopSound();
    donation.reset();
    // The repaints run after the window has gone, once this message is done.
    repaintOtherWindows(*this);
}

// Plays the embedded sound on a device of its own. Each failure leaves the splash silent with
// deviceManager null, which is what isPlayingSound reports.
void VellSplash::startSound()
{
    int size = 0;
    const char* data = Resources::getNamed("startup_wav", size);
    if (data == nullptr)
        return;
    juce::WavAudioFormat wav;
    // The stream reads the embedded bytes in place without a copy. The reader owns the stream, and
    // the source below owns the reader.
    auto* reader = wav.createReaderFor(new juce::MemoryInputStream(data, (size_t) size, false), true);
    if (reader == nullptr)
        return;
    source = std::make_unique<juce::AudioFormatReaderSource>(reader, true);
    deviceManager = std::make_unique<juce::AudioDeviceManager>();
    // No inputs, two outputs, no saved settings. Opening can report no error and still yield no
    // device, so both are checked.
    const auto error = deviceManager->initialise(0, 2, nullptr, true);
    if (error.isNotEmpty() || deviceManager->getCurrentAudioDevice() == nullptr)
    {
        stopSound();
        return;
    }
    player.setSource(source.get());
    deviceManager->addAudioCallback(&player);
}

void VellSplash::stopSound()
{
    // The order matters: the callback is taken off first, so the audio thread no longer pulls from
    // the player when the source is detached and destroyed. With nothing playing this does
    // nothing, so it can be called again.
    if (deviceManager != nullptr)
        deviceManager->removeAudioCallback(&player);
    player.setSource(nullptr);
    deviceManager.reset();
    source.reset();
}

void VellSplash::soundToggled()
{
    const auto marker = soundOffMarker();
    // Ticking creates the marker and silences the sound at once; unticking only deletes the marker
    // and does not start the sound again.
    if (soundOff.getToggleState())
    {
        marker.getParentDirectory().createDirectory();
        marker.create();
        stopSound();
    }
    else
        marker.deleteFile();
}

void VellSplash::close()
{
    stopTimer();
    // Moved out and cleared before the call, so a second close reports nothing. The callback may
    // destroy the splash: it runs from a local, and no member is touched after it.
    auto callback = std::move(onClose);
    onClose = nullptr;
    if (callback)
        callback();
}

// Times are unsigned differences, so they stay right when the millisecond counter wraps: from
// 4294967290 to 10 is 16 ms.
void VellSplash::tick(juce::uint32 now)
{
    // The clock stands still until confirmDonation clears the flag.
    if (donationPrompt)
        return;
    if (aboutMode)
    {
        if (!revealed)
        {
            if (now - startTime < revealMs)
                return;
            revealed = true;
            donate.setVisible(false);
            holdStart = lastTick = now;
            repaint();
            return;
        }
        if (donation != nullptr)
        {
            // A donation window opened before the reveal may still be open. Moving holdStart along
            // by the time since the last tick freezes both scroll and countdown: with holdStart
            // 8000 and ticks at 10000 and 10016 it becomes 8016, and 2000 ms stay elapsed.
            holdStart += now - lastTick;
            lastTick = now;
            return;
        }
        // Only the strip with the names, 403 to 447, changes between ticks, so the rest is not
        // redrawn.
        const int bandHeight = juce::jmin(getHeight(), 447) - 403;
        if (getWidth() - 40 > 0 && bandHeight > 0)
            repaint(20, 403, getWidth() - 40, bandHeight);
        if (now - holdStart >= contributorsMs)
        {
            close();
            return;
        }
        lastTick = now;
        return;
    }

    const auto elapsed = now - startTime;
    if (elapsed <= holdMs)
        return;
    // Each tick of the fade passes here, but the callback is taken out on the first, so it is
    // called once. It must leave the splash alive, as the lines below still use it.
    auto ready = std::move(onReady);
    onReady = nullptr;
    if (ready)
        ready();
    // At 3175 ms elapsed the alpha is 1 - 175 / 350 = 0.5.
    setAlpha(juce::jmax(0.0f, 1.0f - (float) (elapsed - holdMs) / (float) fadeMs));
    if (elapsed > holdMs + fadeMs)
        close();
}

void VellSplash::mouseDown(const juce::MouseEvent&)
{
    // A click before the fade reports onClose alone, without onReady.
    if (!donationPrompt && donation == nullptr)
        close();
}

void VellSplash::openDonation()
{
    if (donation != nullptr)
        return;
    const auto centre = getScreenBounds().getCentre();
    // The splash stays above every framed window, whatever the window manager does: while the
    // question is open it steps aside. It keeps its window (switching always-on-top would make the
    // window anew and leave its old picture on the screen).
    setVisible(false);
    donation = std::make_unique<VellDonation::Window>([this] { confirmDonation(); });
    // The second placing wins: the question stands where the splash was.
    donation->centreAroundComponent(nullptr, donation->getWidth(), donation->getHeight());
    donation->setCentrePosition(centre);
    donation->setAlwaysOnTop(true);
    donation->setVisible(true);
    donation->toFront(true);
}

void VellSplash::confirmDonation()
{
    // Releasing the window empties donation at once, which lets tick and clicks work again. It
    // travels in a shared_ptr because callAsync takes a std::function, whose captures must be
    // copyable.
    const auto marker = donationMarker();
    marker.getParentDirectory().createDirectory();
    marker.create();
    // The window's own button is still on the stack: it goes once that call has returned.
    if (donation != nullptr)
        juce::MessageManager::callAsync(
            [gone = std::shared_ptr<VellDonation::Window>(donation.release())] {});
    setVisible(true);
    toFront(false);
    if (donationPrompt)
    {
        donationPrompt = false;
        donate.setVisible(false);
        // The 3 s hold counts from the answer; with the old start time the wait would count as
        // elapsed and the splash would fade at once.
        startTime = juce::Time::getMillisecondCounter();
    }
}

juce::String VellSplash::audioSystemBadgeText()
{
    return juce::String::fromUTF8("JACK \xc2\xb7 ALSA");
}

juce::Rectangle<int> VellSplash::audioSystemBadgeArea(int width)
{
    return {(width - 124) / 2, 322, 124, 30};
}

void VellSplash::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const juce::Rectangle<float> frame(2.0f, 2.0f, (float) w - 4.0f, (float) h - 4.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff34343a), 0.0f, 2.0f, juce::Colour(0xff1a1a1e),
                                           0.0f, (float) h - 2.0f, false));
    g.fillRoundedRectangle(frame, 14.0f);
    g.setColour(juce::Colour(0xff55555c));
    g.drawRoundedRectangle(frame, 14.0f, 1.0f);

    if (logo.isValid())
    {
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        // The x position is fixed and centred only for the width of 640: 170 + 300 + 170.
        g.drawImage(logo, juce::Rectangle<float>(170.0f, 4.0f, 300.0f, 300.0f),
                    juce::RectanglePlacement::stretchToFit);
    }

    // Drawn after the logo, whose box reaches down to 304 and so overlaps this one.
    text(g, "64-BIT", {0, 295, w, 25}, juce::Colour(0xffe6e9f0),
         font(25.0f, juce::Font::bold).withExtraKerningFactor(0.18f));
    g.setColour(juce::Colour(0xff8fb4e8).withAlpha(0.75f));
    g.fillRect(w / 2 - 150, 307, 82, 1);
    g.fillRect(w / 2 + 68, 307, 82, 1);

    // The sound servers this build plays through, where the other platforms' builds name their driver.
    {
        const auto badge = audioSystemBadgeArea(w);
        g.setColour(juce::Colour(0xff8fb4e8).withAlpha(0.16f));
        g.fillRoundedRectangle(badge.toFloat(), 6.0f);
        g.setColour(juce::Colour(0xff8fb4e8).withAlpha(0.75f));
        g.drawRoundedRectangle(badge.toFloat().reduced(0.5f), 6.0f, 1.0f);
        text(g, audioSystemBadgeText(), badge, juce::Colour(0xffe6e9f0),
             font(15.0f, juce::Font::bold).withExtraKerningFactor(0.08f));
    }

    if (!revealed)
    {
        text(g, "Built by streamers, for streamers.", {20, 400, w - 40, 36}, juce::Colour(0xffcfd3db),
             font(26.0f, juce::Font::bold));
        text(g, "The pro audio control your stream deserves.", {20, 442, w - 40, 26},
             juce::Colour(0xffe6e9f0), font(17.0f, juce::Font::italic));
    }
    else
    {
        text(g, Lang::tr("Contributor:"), {20, 381, w - 40, 21}, juce::Colour(0xffcfd3db),
             font(17.0f, juce::Font::bold));
        {
            // The clip must end with this block, or the thanks line at 449 would be cut away.
            juce::Graphics::ScopedSaveState clip(g);
            g.reduceClipRegion(20, 403, w - 40, 44);
            const auto now = juce::Time::getMillisecondCounter();
            // 352 pixels at 0.026 per ms take about 13538 ms, so the list rests for some 2000 ms
            // before contributorsMs is up, with the last two names at 403 and 425.
            const float scroll = juce::jmin(352.0f, (float) (now - holdStart) * 0.026f);
            g.setFont(juce::Font(15.0f).withTypefaceStyle("Semibold"));
            for (int i = 0; i < (int) std::size(contributors); ++i)
            {
                const float y = 447.0f - scroll + 22.0f * (float) i;
                if (y + 22.0f < 403.0f || y > 447.0f)
                    continue;
                // Names fade over the 10 pixels next to either edge: at y = 440 the alpha is 7 /
                // 10 = 0.7.
                const float alpha =
                    juce::jlimit(0.0f, 1.0f, juce::jmin(447.0f - y, y + 22.0f - 403.0f) / 10.0f);
                g.setColour(juce::Colour(0xffe6e9f0).withAlpha(alpha));
                g.drawText(contributors[i], juce::Rectangle<float>(20.0f, y, (float) w - 40.0f, 22.0f),
                           juce::Justification::centred);
            }
        }
        text(g, Lang::tr("Thanks to everyone who gave us feedback and suggestions."), {40, 449, w - 80, 18},
             juce::Colour(0xff9aa0ad), font(12.0f, juce::Font::italic));
    }

    text(g,
         Lang::tr("Tessaro Nomi is made by a small team. Please respect our work: use a licensed copy and "
                  "share the download page, not the program file."),
         {40, 470, w - 80, 28}, juce::Colour(0xffb8bdc8), font(11.0f, juce::Font::bold), 2);
    g.setColour(juce::Colour(0xff55555c));
    g.fillRect(w / 2 - 60, 501, 120, 1);

    // TESSARO_VERSION must be a string literal, as it is joined to the text at compile time.
    juce::String version = "Version " TESSARO_VERSION;
    if (aboutMode)
        version << " (" << buildTag() << ")";
    version << "   -   " << Lang::tr("64-bit Audio Engine") << Lang::tr(", 2026, made with JUCE");
    text(g, version, {20, 510, w - 40, 20}, juce::Colour(0xff9aa0ad), font(13.0f, juce::Font::plain));
    text(g, Lang::tr("Tessaro Audio"), {20, 532, w - 40, 22}, juce::Colour(0xffcfd3db),
         font(15.0f, juce::Font::bold));

    const auto notice = juce::Colour(0xff7d8390);
    text(g,
         Lang::tr("VST is a trademark of Steinberg Media Technologies GmbH, registered in Europe and other "
                  "countries."),
         {20, h - 24, w - 40, 14}, notice, font(10.0f, juce::Font::plain));
}
