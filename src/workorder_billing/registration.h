// Registers the main-window entries and the hand-overs of the work-order list and its invoicing windows.
#pragma once

void registerWorkOrderBilling();
