#pragma once

#include <vector>

class ChannelStrip;

/** While it lives, the strips given show a bypass of the insert slot that the model sets without a
    word: the user's own switch, slot menu or effect window asked for it and speaks for itself, and the
    strips that the model spreads it to only show it. Thread: message */
class QuietInsertBypass
{
public:
    QuietInsertBypass(const std::vector<ChannelStrip*>& strips, int slot);
    ~QuietInsertBypass();
    QuietInsertBypass(const QuietInsertBypass&) = delete;
    QuietInsertBypass& operator=(const QuietInsertBypass&) = delete;

private:
    std::vector<ChannelStrip*> hushed;
    int slot;
};
