// Registers the main-window entries and the hand-overs of the tow-truck report windows.
#pragma once

void registerTowing();
