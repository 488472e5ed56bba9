// The strip's icon: setting it (the name may follow), the icon picker and the icon menu.
#include "strip/ChannelStrip.h"

#include "app/A11y.h"
#include "app/ChannelIcons.h"
#include "app/GlassPopup.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "strip/IconPicker.h"

namespace
{
// Changes channel icons from the picker and from the menu's paste and delete, which all go through
// applyIcon to the model, while setIcon changes what one strip itself holds. Icon 0 means none,
// and a name the user chose is kept when the icon changes. The copied icon lies in the model, so
// strips of the same mixer share it.
constexpr int iconSection = 8;

/** The icon goes to every selected channel, shown or held alone, when the strip's channel is selected
    among several; else to its channel. A name that is still the default or the old icon's follows. */
void applyIcon(ChannelStrip& strip, int id)
{
    auto& model = strip.mixerModel();
    model.setChannelsIcon(model.selectionOrChannel((int) strip.getType(), strip.getNumber()), id,
                          [](MixerModel::ChannelKey channel, int icon)
                          {
                              // Tells the model which name goes with an icon; without an icon it
                              // is the default name for the channel's type and number. setIcon
                              // follows the same rule.
                              return icon <= 0 ? ChannelStrip::defaultName((ChannelType) channel.first,
                                                                           channel.second)
                                               : ChannelIcons::name(icon);
                          });
}
} // namespace

void ChannelStrip::setIcon(int number)
{
    const auto defaultTitle = defaultName(getType(), getNumber());
    // Must be worked out before icon is overwritten, as it compares with the old icon's name. A
    // strip still named after its old icon takes the new name; one renamed "Lead Vox" keeps it.
    const bool nameFollows = name == defaultTitle || (icon > 0 && name == ChannelIcons::name(icon));
    // Negative numbers are stored as 0, no icon.
    icon = juce::jmax(0, number);
    if (nameFollows)
        setName(number <= 0 ? defaultTitle : ChannelIcons::name(number));
    reportChannelState();
    repaint(iconArea());
}

juce::Rectangle<int> ChannelStrip::iconArea() const noexcept
{
    return sectionRect(iconSection);
}

void ChannelStrip::showIconPicker()
{
    // The picker may still be open when the strip goes; a choice made then is dropped.
    juce::Component::SafePointer<ChannelStrip> self(this);
    auto picker = std::make_unique<IconPicker>(*this, mixer.iconFavourites(),
                                               [self](int id)
                                               {
                                                   if (auto* strip = self.getComponent())
                                                       applyIcon(*strip, id);
                                               });
    GlassPopup::launch(std::move(picker), localAreaToGlobal(iconArea()), this);
}

// Ids 1 to 3 are matched by handleIconMenuItem and must change together with it. The section items
// start at iconSectionBase in both places.
juce::PopupMenu ChannelStrip::iconMenu() const
{
    juce::PopupMenu menu;
    menu.addItem(1, Lang::tr("Copy Icon"), icon > 0);
    menu.addItem(2, Lang::tr("Paste Icon"), mixer.model().iconClipboard() > 0);
    menu.addItem(3, Lang::tr("Delete Icon"), icon > 0);
    addSectionItems(mixer, menu, iconElement, iconSectionBase);
    addChannelMenuItems(mixer, menu);
    return menu;
}

void ChannelStrip::showIconMenu()
{
    // A target of one pixel opens the menu at the popup point rather than along the icon's edge.
    const auto at = A11y::popupPoint().roundToInt();
    iconMenu().showMenuAsync(juce::PopupMenu::Options()
                                 .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight())
                                 .withTargetScreenArea({at.x, at.y, 1, 1}),
                             [self = juce::Component::SafePointer<ChannelStrip>(this)](int result)
                             {
                                 if (auto* strip = self.getComponent(); strip != nullptr && result != 0)
                                     strip->handleIconMenuItem(result);
                             });
}

// Returns true when the id was one of this menu's, even if nothing changed, and false for an
// unknown id.
bool ChannelStrip::handleIconMenuItem(int result)
{
    if (handleChannelMenuItems(result) || handleSectionItems(mixer, result, iconElement, iconSectionBase))
        return true;
    switch (result)
    {
        case 1:
            mixer.model().iconClipboard() = icon;
            A11y::announce(*this, Lang::tr("Icon copied"), false);
            return true;
        case 2:
            // Checked again here, since this can be called without the menu that greys out the
            // item. With nothing copied, no icon is changed and nothing is announced.
            if (mixer.model().iconClipboard() > 0)
            {
                applyIcon(*this, mixer.model().iconClipboard());
                A11y::announce(*this, Lang::tr("Icon pasted"), false);
            }
            return true;
        case 3:
            // Goes to the whole selection as a paste does, and a name that came from the icon
            // falls back to the default.
            applyIcon(*this, 0);
            A11y::announce(*this, Lang::tr("Icon deleted"), false);
            return true;
        default:
            return false;
    }
}
