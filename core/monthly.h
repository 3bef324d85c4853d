#pragma once

// One game month (TILEDATAUPDATE); at the year turn the income and a save.
void MonthlyUpdate();
