#include "core/savefile.h"

std::string SaveFilePath = "save.bin";

bool SaveCity(std::string*) { return true; }
void LoadCity() {}
