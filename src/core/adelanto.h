// Work of the start-up done ahead, while the main thread checks the file and builds the main window.
#pragma once

#include <functional>

// Runs the task on one thread kept for such work, after the tasks given before it (one thread: its fonts and
// memory are made once, and what the main window needs first is ready first).
void adelantar(std::function<void()> tarea);
