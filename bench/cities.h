// The cities the benchmarks measure, shared by the native benchmarks and the
// WebAssembly figures (bench/wasm/main.cpp), so both time the same work.
#pragma once

#include <string>

// A city with something of every kind on every cell, and the cursor on the
// map; built once per program.
void BuildBusyCity();
// Starts the game with its save file at savePath and covers the map.
void StartBuiltCity(const std::string& savePath);
