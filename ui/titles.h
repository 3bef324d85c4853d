// Random names for new zones and big buildings.
#pragma once

#include <array>
#include <span>
#include <string>

extern const std::array<const char*, 20> ResidenceNames;  // family names
extern const std::array<const char*, 14> SmallComNames;
extern const std::array<const char*, 12> SmallIndNames;
extern const std::array<const char*, 9> BigResNames;
extern const std::array<const char*, 9> BigComNames;
extern const std::array<const char*, 9> BigIndNames;

// The name a draw u in [0, 1) picks from a list of N names: k = round(u * N),
// name k for k in 1..N-1, the last name for k = 0 and k = N (two half steps,
// so every name has the same chance).
std::string PickName(std::span<const char* const> names, double u);

// Each returns one name of its list and draws exactly one random number.
std::string RandResidence();
std::string RandSmallCom();
std::string RandSmallInd();
std::string RandBigRes();
std::string RandBigCom();
std::string RandBigInd();
