#include <gtest/gtest.h>

#include "support/Artefacts.h"
#include "webremote/ui/QrView.h"

#include <memory>

namespace
{
/** The white square's left and right margins in the dialog as painted, along the row through its middle. */
std::pair<int, int> codeMargins(juce::AlertWindow& dialog, const juce::String& picture)
{
    const auto image = dialog.createComponentSnapshot(dialog.getLocalBounds(), true, 1.0f);
    saveArtefact(image, picture);
    const int y = dialog.getCustomComponent(0)->getBounds().getCentreY();
    int first = -1, last = -1;
    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt(x, y).getBrightness() > 0.95f)
        {
            first = first < 0 ? x : first;
            last = x;
        }
    return {first, image.getWidth() - 1 - last};
}
} // namespace

TEST(QrViewPlace, TheCodeStandsInTheMiddleOfTheDialogUnderItsCentredText)
{
    // Built as the Web Remote dialog is: its text, Close, the code, then the other buttons.
    juce::AlertWindow dialog("Web Remote",
                             "Web Remote is ON\n\nOpen this address in the browser of the phone (the same "
                             "Wi-Fi):\nhttp://192.168.1.20:33225/\n\nOr scan the QR code with the phone (it "
                             "works for 2 minutes, once).\n\nPIN: 723478\nPhones signed in: 1",
                             juce::MessageBoxIconType::NoIcon);
    dialog.addButton("Close", 0);
    auto view = std::make_unique<QrView>("http://192.168.1.20:33225/?pair=0123456789abcdef0123");
    dialog.addCustomComponent(view.get());
    for (const char* button : {"New code", "Turn off", "New PIN", "Forget phones"})
        dialog.addButton(button, 1);
    ASSERT_GT(dialog.getWidth(), QrView::size + 100) << "a dialog wider than the code";

    const auto [left, right] = codeMargins(dialog, "webremote/dialog-code-place");
    ASSERT_GT(left, 0) << "no code painted";
    EXPECT_NEAR(left, right, 1) << "left " << left << ", right " << right;

    // A dialog made wider keeps it in the middle.
    dialog.setSize(dialog.getWidth() + 120, dialog.getHeight());
    const auto [wideLeft, wideRight] = codeMargins(dialog, "webremote/dialog-code-place-wider");
    EXPECT_NEAR(wideLeft, wideRight, 1) << "left " << wideLeft << ", right " << wideRight;
    dialog.removeCustomComponent(0);
}

// Guards against a light margin of two modules round the symbol, where readers look for four.
TEST(QrViewPlace, TheSymbolStandsCentredInALightMarginOfFourModules)
{
    for (const juce::String text :
         {juce::String("http://10.0.0.2:8787/"),
          juce::String("http://192.168.1.20:33225/?pair=0123456789abcdef0123"),
          "http://172.16.254.199:65535/?pair=" + juce::String::repeatedString("f", 90)})
    {
        SCOPED_TRACE(text.toStdString());
        QrView view(text);
        ASSERT_TRUE(view.code().ok);
        const auto image = view.createComponentSnapshot(view.getLocalBounds(), true, 1.0f);
        // The dark pixels' box: the finder patterns in three corners make it the whole symbol.
        juce::Rectangle<int> dark;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt(x, y).getBrightness() < 0.5f)
                    dark = dark.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                          : dark.getUnion(juce::Rectangle<int>(x, y, 1, 1));
        ASSERT_FALSE(dark.isEmpty()) << "no symbol painted";
        EXPECT_NEAR(dark.getWidth(), dark.getHeight(), 1);
        const float module = (float) dark.getWidth() / (float) view.code().side;
        const int left = dark.getX(), right = image.getWidth() - dark.getRight(), top = dark.getY(),
                  bottom = image.getHeight() - dark.getBottom();
        for (const int margin : {left, right, top, bottom})
            EXPECT_GE((float) margin, 4.0f * module - 1.0f)
                << "margins " << left << " " << right << " " << top << " " << bottom << ", module " << module;
        EXPECT_NEAR(left, right, 1);
        EXPECT_NEAR(top, bottom, 1);
        // The symbol still fills what the margin leaves: modules no smaller than they need to be.
        EXPECT_LE((float) juce::jmin(left, top), 4.0f * module + 2.0f);
    }
}
