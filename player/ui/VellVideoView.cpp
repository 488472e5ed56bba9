/*
 * Opens a video file in a frame player, paints its current picture and forwards the playback calls
 * to it. The view owns at most one player; while it has none, the calls do nothing and the queries
 * return zero, false or an empty rectangle. New pictures are announced by a callback that posts a
 * repaint to the message thread. A shared link and a generation number keep such late repaints
 * from reaching a destroyed view or counting for an earlier video.
 */
#include "player/ui/VellVideoView.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "player/ui/FramePlayer.h"

VellVideoView::VellVideoView() : link(std::make_shared<Link>())
{
    link->view = this;
    setOpaque(true);
}

VellVideoView::~VellVideoView()
{
    {
        // The pointer is cleared before the player goes, so a repaint still waiting in the message
        // queue finds null instead of a view being destroyed.
        const std::lock_guard<std::mutex> hold(link->lock);
        link->view = nullptr;
    }
    shutdown();
}

juce::String VellVideoView::errorTextFor(VideoSourceReader::OpenError error)
{
    using E = VideoSourceReader::OpenError;
    switch (error)
    {
        case E::notFound:
            return Lang::tr("the file was not found");
        case E::accessDenied:
            return Lang::tr("access to the file was denied");
        case E::formatNotSupported:
            return Lang::tr("the video format is not supported");
        case E::noDecoder:
            return Lang::tr("no decoder for this video codec is installed");
        case E::noPicture:
            return Lang::tr("the file holds no picture");
        case E::none:
        case E::other:
            break;
    }
    return Lang::tr("the video could not be decoded");
}

void VellVideoView::shutdown()
{
    // Repaints posted for the previous player carry the old number and are dropped when they
    // arrive.
    ++generation;
    frames_.reset();
}

void VellVideoView::showError(const juce::String& text)
{
    errorText = text;
    if (A11y::screenReaderActive())
        A11y::announce(*this, text, true);
    repaint();
}

void VellVideoView::loadAsync(const juce::URL& url,
                              std::function<void(const juce::URL&, juce::Result)> callback)
{
    errorText = {};
    repaint();
    shutdown();
    const auto path = url.isLocalFile() ? url.getLocalFile().getFullPathName() : url.toString(false);
    // Read after shutdown() has raised the number, so the new player's repaints match until the
    // next load, close or destruction.
    const int made = generation;
    auto player = std::make_unique<FramePlayer>(
        [weak = std::weak_ptr<Link>(link), made]
        {
            juce::MessageManager::callAsync(
                [weak, made]
                {
                    if (auto l = weak.lock())
                    {
                        const std::lock_guard<std::mutex> hold(l->lock);
                        if (l->view != nullptr && l->view->generation == made)
                            l->view->repaint();
                    }
                });
        });
    auto error = VideoSourceReader::OpenError::none;
    // Only local files: a text that is no file names nothing to open.
    if (!juce::File::isAbsolutePath(path) || !player->open(juce::File(path), error))
    {
        const auto reason = errorTextFor(
            error == VideoSourceReader::OpenError::none ? VideoSourceReader::OpenError::notFound : error);
        showError(Lang::tr("This video cannot be shown: ") + reason + ".");
        if (callback)
            callback(url, juce::Result::fail(reason));
        return;
    }
    // The view takes the player over once it has opened. On failure the local pointer destroys it
    // on return and frames_ stays null. In both cases the callback runs before loadAsync()
    // returns, so the caller's state must be ready beforehand.
    frames_ = std::move(player);
    if (callback)
        callback(url, juce::Result::ok());
}

void VellVideoView::close()
{
    shutdown();
    errorText = {};
    repaint();
}

double VellVideoView::position() const
{
    return frames_ != nullptr ? frames_->position() : 0.0;
}

void VellVideoView::seek(double seconds)
{
    if (frames_ != nullptr)
        frames_->seek(seconds);
}

bool VellVideoView::isPlaying() const
{
    return frames_ != nullptr && frames_->isPlaying();
}

void VellVideoView::play()
{
    if (frames_ != nullptr)
        frames_->play();
}

void VellVideoView::pause()
{
    if (frames_ != nullptr)
        frames_->pause();
}

void VellVideoView::setRate(double rate)
{
    if (frames_ != nullptr)
        frames_->setRate(rate);
}

void VellVideoView::setVolume(double) {}

juce::Rectangle<int> VellVideoView::nativeSize() const
{
    return frames_ != nullptr ? frames_->frameSize() : juce::Rectangle<int>();
}

void VellVideoView::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
    // The picture is drawn inside withFrame(), which hands the image to the function for the
    // length of that call; no reference to it is kept here.
    if (frames_ != nullptr)
        frames_->withFrame(
            [&](const juce::Image& image)
            {
                g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
                g.drawImageWithin(image, 0, 0, getWidth(), getHeight(), juce::RectanglePlacement::centred);
            });
    if (errorText.isNotEmpty())
    {
        g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0xd9));
        g.setFont(juce::Font(15.0f));
        g.drawFittedText(errorText, 24, 24, juce::jmax(getWidth() - 48, 0), juce::jmax(getHeight() - 48, 0),
                         juce::Justification::centred, 6);
    }
}
