/*
 * Holds the name lists for new buildings and draws from them. Each Rand function takes one number
 * from U() and hands it with its list to PickName, which turns it into a position. The lists are
 * fixed, so the random sequence is the only state involved.
 */
#include "ui/titles.h"

#include "core/numbers.h"

// The size in the type must match the entries: a missing one would be a null pointer, which cannot
// become a std::string.
const std::array<const char*, 20> ResidenceNames = {
    "Smith",  "Doe",   "Brown", "Jenkins", "Wills",  "Walls",  "O'tool",
    "Xou",    "Chee",  "Xao",   "Davis",   "Connor", "Kramer", "Simpson",
    "Simons", "Marsh", "Jabip", "Benis",   "Miller", "Lundy"};

const std::array<const char*, 14> SmallComNames = {
    "Fixit Shop",   "Pawn Shop",  "Barber Shop",    "GoodWill",      "Kwick-E-Mart",
    "Gun Shop",     "Skate Shop", "Dank Bar",       "Classy Bar",    "Singles Bar",
    "Karate Class", "Local Bank", "Big Corp. Bank", "Hardware Store"};

const std::array<const char*, 12> SmallIndNames = {
    "Semi-Inc",       "Chems-o-Keembo", "UAW Meeting Hall", "Local Warez",
    "Local Factory",  "Pump House",     "Robot Central",    "Simsense Corp.",
    "Small Refinery", "Stadech Tech",   "Locaar Labs",      "Small Arms Inc."};

const std::array<const char*, 9> BigResNames = {
    "Overlook Appartments", "El Cheap-o' Condo'", "Loke's Den Condos",
    "Pent's House",         "Local Appartments",  "Brook's Delta Inn",
    "Sleaze Central",       "Del Boka Vista.",    "Phase 5"};

const std::array<const char*, 9> BigComNames = {
    "CrazyLegs.com",     "Reynold's Appraisal", "Golden Real Estate",
    "FreelanceMerc.com", "ishoponline.com",     "WebServ.com",
    "Mecco Reliance",    "Large Law Firm",      "Phase5.com"};

const std::array<const char*, 9> BigIndNames = {
    "WebServe Tech",  "Mecco Weaps. Plant", "Auto Manufacturer",
    "Large Refinery", "Can Manufacturer",   "ORE Mine",
    "Mecco Tech",     "Mecco S-conductors", "Mecco R-Branch"};

std::string PickName(std::span<const char* const> names, double u) {
    const int n = static_cast<int>(names.size());
    // Without this return an empty list would be read at index -1.
    if (n == 0) return {};
    const int pick = RoundI16(u * n);
    // With 9 names, u = 0.4 gives 3.6, rounded to 4, so names[3]; u = 0.03 rounds to 0 and u =
    // 0.98 to 9, and both take names[8].
    return names[pick >= 1 && pick <= n - 1 ? pick - 1 : n - 1];
}

// U() is drawn as the argument, before PickName looks at the list.
std::string RandResidence() {
    return PickName(ResidenceNames, U());
}
std::string RandSmallCom() {
    return PickName(SmallComNames, U());
}
std::string RandSmallInd() {
    return PickName(SmallIndNames, U());
}
std::string RandBigRes() {
    return PickName(BigResNames, U());
}
std::string RandBigCom() {
    return PickName(BigComNames, U());
}
std::string RandBigInd() {
    return PickName(BigIndNames, U());
}
