/*
 * Steps an empty world once, checking that it builds and runs.
 */
#include <gtest/gtest.h>
#include "engine/scene/world.hpp"
TEST(Smoke, Builds) { vt::World w; w.Step(0.1f); }
