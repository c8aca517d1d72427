/*
 * Constructs the sketch without running setup and expects no circles.
 */
#include <gtest/gtest.h>
#include "ofApp.h"
TEST(Smoke, Builds) { ofApp a; EXPECT_TRUE(a.circles.empty()); }
