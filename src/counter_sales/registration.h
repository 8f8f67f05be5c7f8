// Registers the main-window entries and the hand-overs of the counter-sale windows.
#pragma once

void registerCounterSales();
