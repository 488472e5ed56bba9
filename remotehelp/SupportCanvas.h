#pragma once

#include "remotehelp/SupportActions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace VeyraSupport
{
/** The picture area of the remote support window: shows the windows the other computer shares, fitted or
    at their real size, with a title bar over each titled window and the other computer's pointer as a
    ring; turns the helper's mouse, wheel and keys into input events aimed at one surface and clicks and
    drags on title bars into close and move commands. It owns no connection: it pulls the newest picture
    when it paints and hands what it produces to the client's actions. Thread: message. */
class Canvas : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit Canvas(Actions& actions);

    struct Placement
    {
        float offsetX = 0.0f, offsetY = 0.0f, scale = 1.0f;
    };

    struct TitleHit
    {
        int id = -1;
        bool onClose = false;
        bool mayMove = false;
        int x = 0, y = 0;
    };

    /** Where the picture lies in the canvas for its size and the last picture. */
    Placement placement() const;
    /** The title band under a canvas point, if one is there and not hidden by a window in front. */
    TitleHit titleHit(juce::Point<float> point) const;
    /** Sends a move (1), press (2) or release (3) to the surface under the event, or to the one the
        press began on. */
    void sendMouse(int kind, const juce::MouseEvent& e, bool withButtons);

    void paint(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed(const juce::KeyPress& key) override;

    /** The height of a title bar in the other computer's pixels. */
    static constexpr int titleHeight = 28;

    bool oneToOne = false;
    bool showPointer = true;
    bool moving = false;
    int moveSurface = -1;
    int moveStartX = 0, moveStartY = 0;
    float moveScale = 1.0f;
    Actions& actions;
    /** The last painted picture without its pixels. */
    Picture view;
    struct CachedImage
    {
        juce::Image image;
        int serial = 0;
    };
    std::map<int, CachedImage> images;
    float panX = 0.0f, panY = 0.0f;
    float panStartX = 0.0f, panStartY = 0.0f;
    int capturedSurface = -1;
    bool panning = false;

private:
    VeyraHelp::InputEvent eventFor(int kind, const juce::ModifierKeys& mods) const;
    bool overTitle(juce::Point<float> point) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Canvas)
};
} // namespace VeyraSupport
