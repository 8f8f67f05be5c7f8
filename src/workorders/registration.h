// Registers the main-window entries and the hand-overs of the work-order windows.
#pragma once

void registerWorkOrders();
