// Work of the start-up done ahead, while the main thread checks the file and builds the main window.
#pragma once

#include <functional>

// The threads kept for such work. The fonts have one of their own: the first text measured or drawn reads every
// font of the machine (several milliseconds, under a lock that every other text waits for), and it is read there
// while the main thread checks the file, not when the main window measures its first caption.
enum class AheadThread { Work, Fonts };

// Runs the task on the thread given, after the tasks given to it before (one thread for each: its fonts and memory
// are made once, and what the main window needs first is ready first).
void runAhead(std::function<void()> tarea, AheadThread hilo = AheadThread::Work);

// Waits until that thread has done every task given to it, those its tasks give it meanwhile too.
void waitForThread(AheadThread hilo = AheadThread::Work);

// Reads the machine's fonts on their thread; the program calls it as soon as its application object exists.
void readFontsAhead();

// Makes ready, on the work thread after what was asked of it before, the memory the start-up is about to use: the
// main window's picture on the screen and what its controls and the file's first reading take. A page of memory
// used for the first time costs the thread that touches it a trip through the system (some 10 µs each on a virtual
// machine, where the main window's first paint touched about 800); touched there first, it costs the main thread
// nothing. It is done a little at a time, so that what is asked of that thread meanwhile is not held up. The
// start-up calls it once, before it makes the main window; where the memory cannot be prepared so, it does nothing.
void prepareMemoryAhead();
