/*
 * Stores the mark as a component property and looks for it up the parent chain, so children added
 * later are covered.
 */
#include "remotehelp/RemoteView.h"

void RemoteView::exclude(juce::Component& component)
{
    component.getProperties().set(noRemoteProperty, true);
}

bool RemoteView::isExcluded(const juce::Component* component)
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if ((bool) c->getProperties().getWithDefault(noRemoteProperty, false))
            return true;
    return false;
}
