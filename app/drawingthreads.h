// The threads Qt waits for: the painting threads and the D-Bus connection thread.
//
// The raster paint engine splits a large fill across the global thread pool, and QImage splits large
// conversions and smooth scaling the same way; the painting thread then waits until every part is done.
// The pool starts its threads when work comes and retires them after 30 s without work, so a window
// painted late in a load that took most of the memory asks for a new thread; when it cannot be started
// (no room for its stack, a limit on threads) its part never runs and the painting thread waits for ever.
// PrepareDrawingThreads therefore starts the pool's threads once, at program start, keeps them for good,
// and caps the pool at them: from then on painting queues its parts for threads that exist and never
// waits for one that has to be started.
#pragma once

class QThreadPool;

// Starts up to `wanted` threads of the pool and keeps them; answers how many run. Each is tried first
// with a thread of its own that ends at once, so that the pool is not asked for one that cannot start
// (a thread the pool fails to start would keep a part of the painting for ever). With 0 the pool was
// left as it was: the program cannot paint safely.
int PrepareDrawingThreads(QThreadPool& pool, int wanted);
// The same for the pool Qt's painting uses, with as many threads as the machine has cores (at most 4).
int PrepareDrawingThreads();

// Qt makes its D-Bus connections (the session bus, which the accessibility bridge asks for when the first
// label gets its text on an X display) in a thread of their own, started when a connection is first asked
// for; the asking thread then waits for it without end, also when it could not be started. So that this
// wait never comes, PrepareBusThread starts that thread now, before the drawing threads and the windows
// take their room, and only after a thread of the size it gets (the default) was seen to start: a failed
// start would leave every later connection waiting. Answers false, with Qt left as it was, when no such
// thread can be started.
bool PrepareBusThread();

// The threads start-up needs: the D-Bus connection thread first, then the drawing threads. Answers false
// when any could not be had: the program cannot run safely and should stop.
bool PrepareProgramThreads();
