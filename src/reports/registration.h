// What the reports library gives the rest of the program at start-up: the engine behind the report launchers
// and the main window's listing entries.
#pragma once

void registerReports();
