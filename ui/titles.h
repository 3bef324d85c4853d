#pragma once

#include <string>

// Each returns one name of its list and draws exactly one random number.
std::string RandResidence();
std::string RandSmallCom();
std::string RandSmallInd();
std::string RandBigRes();
std::string RandBigCom();
std::string RandBigInd();
