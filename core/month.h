#pragma once

// The city's side of a game month: the counts, crime, every tile's growth and
// the month's step; at the year turn the income and a save. The tile layers
// are not redrawn here: MonthlyUpdate does that after it.
void CityMonth();

// Whether the last year turn's save failed: the player hears of a failure
// once, not every year, and again only after a save went through. Start-up
// clears it.
extern bool YearSaveFailed;
