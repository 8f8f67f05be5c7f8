// Registers the main-window entries and the hand-overs of the collections, receipts, free and commission invoice windows.
#pragma once

void registerCollections();
