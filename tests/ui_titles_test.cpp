/*
 * Pins how a random draw becomes a building name: PickName scales the draw by the list's length
 * and rounds to the nearest k, where both k = 0 and k = N give the last name. The generators share
 * one random sequence, so the tests that use them call ResetRandom first to get repeatable
 * numbers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "ui/titles.h"

TEST(TitleGenerators, RoundedDrawPicksItsNameAndBothEndsGiveTheLast) {
    const struct {
        double U;
        const char* Name;
    } nine[] = {
        {0.0, "Phase 5"},               // k = 0
        {0.05, "Phase 5"},              // k = round(0.45) = 0
        {0.1, "Overlook Appartments"},  // k = round(0.9) = 1
        {0.5, "Pent's House"},          // k = round(4.5) = 4, the even neighbour
        {0.94, "Del Boka Vista."},      // k = 8
        {0.99, "Phase 5"},              // k = round(8.91) = 9 = N
    };
    for (const auto& c : nine) EXPECT_EQ(PickName(BigResNames, c.U), c.Name) << c.U;

    // Exact ties with N = 20 go to the even k.
    EXPECT_EQ(PickName(ResidenceNames, 0.125), "Doe");  // 2.5 -> 2
    // Both fractions are exact in binary, so the products are true ties. Rounding halves up would
    // turn 2.5 into 3, and rounding them down would turn 7.5 into 7.
    EXPECT_EQ(PickName(ResidenceNames, 0.375), "Xou");  // 7.5 -> 8
}

// The six in turn from a fresh generator, each taking the next number.
TEST(TitleGenerators, OneSeedGivesExactlyTheseNames) {
    ResetRandom();
    // The first two products rule out other roundings: truncation would make 6.54 a 6, and
    // rounding up would make 5.01 a 6.
    EXPECT_EQ(RandResidence(), "O'tool");           // 0.3270184 * 20 = 6.54 -> 7
    EXPECT_EQ(RandSmallCom(), "Kwick-E-Mart");      // 0.3578284 * 14 = 5.01 -> 5
    EXPECT_EQ(RandSmallInd(), "Small Refinery");    // 0.7687140 * 12 = 9.22 -> 9
    EXPECT_EQ(RandBigRes(), "Sleaze Central");      // 0.7288621 * 9 = 6.56 -> 7
    EXPECT_EQ(RandBigCom(), "ishoponline.com");     // 0.5163400 * 9 = 4.65 -> 5
    EXPECT_EQ(RandBigInd(), "Mecco Weaps. Plant");  // 0.1951180 * 9 = 1.76 -> 2
}

TEST(TitleGenerators, EachDrawsOnceFromItsOwnListAndReachesEveryName) {
    const struct {
        std::string (*Generate)();
        std::span<const char* const> Names;
        // Counts towards the 20 bytes checked below: " Residence" takes 10, which leaves a
        // residence name at most 10.
        const char* Suffix;  // what building appends to the name
    } generators[] = {
        {RandResidence, ResidenceNames, " Residence"},
        {RandSmallCom, SmallComNames, ""},
        {RandSmallInd, SmallIndNames, ""},
        {RandBigRes, BigResNames, ""},
        {RandBigCom, BigComNames, ""},
        {RandBigInd, BigIndNames, ""},
    };
    constexpr int Draws = 2000;
    for (const auto& g : generators) {
        ResetRandom();
        std::vector<double> draws;
        for (int i = 0; i < Draws; ++i) draws.push_back(U());
        // Rewinding lets name i be checked against draw i; a generator that took two numbers, or
        // none, would fall out of step.
        ResetRandom();
        std::vector<int> seen(g.Names.size(), 0);
        for (int i = 0; i < Draws; ++i) {
            const std::string name = g.Generate();
            ASSERT_EQ(name, PickName(g.Names, draws[i])) << g.Names[0] << " draw " << i;
            for (size_t n = 0; n < g.Names.size(); ++n) seen[n] += name == g.Names[n];
        }
        for (size_t n = 0; n < g.Names.size(); ++n) {
            EXPECT_GT(seen[n], 0) << g.Names[n];
            // Titles hold 20 bytes; no name may need cutting.
            EXPECT_LE(std::strlen(g.Names[n]) + std::strlen(g.Suffix), 20u) << g.Names[n];
        }
    }
}
