// Registers the main-window entries and the hand-overs of the supplier and purchase windows.
#pragma once

void registerPurchases();
