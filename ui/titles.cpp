#include "ui/titles.h"

std::string RandResidence() { return "Smith"; }
std::string RandSmallCom() { return "Fixit Shop"; }
std::string RandSmallInd() { return "Semi-Inc"; }
std::string RandBigRes() { return "Phase 5"; }
std::string RandBigCom() { return "Phase5.com"; }
std::string RandBigInd() { return "Mecco R-Branch"; }
