#pragma once

#include "app/WindowLayout.h"

/** A window's layout that only counts what a controller asked of it. */
struct CountedLayout : WindowLayout
{
    void layOutAgain() override { ++laidOut; }
    void placeColumnsAgain() override { ++placed; }

    int laidOut = 0, placed = 0;
};
