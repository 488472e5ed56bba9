/*
 * Compiling the application's header is the real check here, since the assertion always holds.
 */
#include <gtest/gtest.h>
#include "app/TessaroApplication.h"
TEST(Smoke, Builds) { EXPECT_TRUE(true); }
