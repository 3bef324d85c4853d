/*
 * Gives MonthlyUpdate an empty body, so a call changes no state.
 */
#include "core/monthly.h"

void MonthlyUpdate() {}
