#include "app/Theme.h"
#include "app/UpdateCheck.h"

#include <gtest/gtest.h>

// A theme file or an update answer of 60 000 levels is refused before it is read, with the reason.
TEST(OutsideJsonReaders, AThemeOrUpdateAnswerNestedTooDeeplyIsRefusedWithTheReason)
{
    for (const char* level : {"[", "{\"bodyBg\":", "[{\"version\":"})
    {
        const auto text = juce::String::repeatedString(level, 60000);
        juce::String name = "kept", problem;
        EXPECT_TRUE(Theme::fromJson(text, &name, &problem).empty()) << level;
        EXPECT_EQ(name, "kept") << level;
        EXPECT_EQ(problem, "nested deeper than 64 levels") << level;
        EXPECT_FALSE(UpdateCheck::readManifest(text).ok) << level;
    }
    EXPECT_TRUE(UpdateCheck::readManifest(R"({"version": "2.6.0", "notes": "[[[["})").ok);
}
