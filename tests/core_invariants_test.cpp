// The city's own rule check: quiet over what play may do, and naming the
// first rule that a planted fault breaks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "core/invariants.h"
#include "core/state.h"
#include "game/monthly.h"
#include "tests/fixtures.h"

namespace {

struct CityRules : ::testing::Test {
    TempDir dir;
    void SetUp() override {
        FreshStart(dir);
        Money = 5000000;
        MarkCity();
    }
};

// A residential 2 x 2 building at (col, row), as a press would leave it.

}  // namespace

TEST_F(CityRules, WhatPlayDoesBreaksNoRule) {
    const std::function<void()> moves[] = {
        [] {  // a house bought
            Map(3, 4).Kind = 0;
            Money -= 90000;
        },
        [] {  // a building and a crossing bought in one step
            PlaceBuilding(10, 10);
            Map(0, 0).Kind = KindCrossing;
            Money -= 300000 + 2000;
        },
        [] {  // the building bulldozed for its anchor's land value
            Map(10, 10).LandValue = 777;
            MarkCity();
            for (auto [c, r] : {std::pair{10, 10}, {11, 10}, {10, 11}, {11, 11}}) {
                Map(c, r).Kind = KindFree;
            }
            Money += 777;
        },
        [] {  // free land may hold any growth; trees are free
            Map(5, 5).Growth = 3000;
            Map(6, 6).Kind = 33;
        },
        [] {  // the year turns and books its income
            Month = 12;
            MonthlyUpdate();
        },
    };
    for (const auto& move : moves) {
        move();
        EXPECT_EQ(BrokenCityRule(), "") << "year " << Year;
    }
    EXPECT_EQ(Year, 1901);
}

TEST_F(CityRules, APlantedFaultIsNamed) {
    struct Fault {
        std::function<void()> plant;
        std::string named;
    };
    const Fault faults[] = {
        {[] { Map(3, 4).Kind = 37; }, "kind 37 at (3,4)"},
        {[] { Map(0, 24).Kind = -1; }, "kind -1 at (0,24)"},
        {[] { Map(28, 0).Kind = 21; }, "anchor (28,0) lacks its part (29,0)"},
        {[] {
             PlaceBuilding(4, 4);
             Map(4, 5).Title.Assign("Somewhere else");
         },
         "anchor (4,4) lacks its part (4,5)"},
        {[] {
             PlaceBuilding(4, 4);
             Map(5, 5).Kind = KindFree;
         },
         "anchor (4,4) lacks its part (5,5)"},
        {[] { Map(7, 7).Kind = KindStructure; }, "structure part (7,7) has 0 anchors"},
        {[] {
             Map(7, 7).Kind = 34;
             Map(7, 7).Growth = 101;
         },
         "growth 101 at (7,7)"},
        {[] {
             Map(2, 3).Kind = 0;
             Map(2, 3).Growth = -101;
         },
         "growth -101 at (2,3)"},
        {[] { Money -= 1; }, "money 5000000 became 4999999, not 5000000"},
        {[] { Map(2, 2).Kind = 14; }, "money 5000000 became 5000000, not 4998000"},
        {[] {
             Year += 1;
             IncomeThisYear.reset();
         },
         "the year turned but no income was booked"},
        {[] {
             Year += 1;
             IncomeThisYear = 250;
         },
         "money 5000000 became 5000000, not 5000250"},
    };
    for (const Fault& f : faults) {
        TempDir each;
        FreshStart(each);
        Money = 5000000;
        MarkCity();
        f.plant();
        EXPECT_EQ(BrokenCityRule(), f.named);
    }
}

TEST_F(CityRules, EachCheckJudgesTheStepsSinceTheLast) {
    Money -= 10;
    EXPECT_NE(BrokenCityRule(), "");
    EXPECT_EQ(BrokenCityRule(), "");
}
