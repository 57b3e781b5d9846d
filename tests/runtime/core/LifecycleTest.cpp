#include <gtest/gtest.h>

#include "rt/Engine.hpp"

TEST(Smoke, Builds) {
    rt::Engine e;
    e.step();
    EXPECT_EQ(e.world().frameCount(), 1);
}
