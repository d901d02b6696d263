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
//
// A thread the pool fails to start stays counted as busy for good: its part never runs, and the
// application object, which waits at its end until the pool has no busy thread, waits for ever. So the
// pool is asked only for threads known to fit: as many threads as are wanted are first started together
// and held, which finds how many can live at once (a limit on threads counts every thread of the user,
// so one started and ended at a time says nothing), and each is handed over to the pool only once the
// system has let go of it.
#pragma once

class QThreadPool;

// The stack of each drawing thread: small, as the painting parts need little, and a small one is easier
// to find room for.
inline constexpr unsigned DrawingThreadStack = 256 * 1024;

// What PrepareDrawingThreads left in the pool.
struct TDrawingThreads {
    int Running = 0;  // threads kept for the painting
    int Lost = 0;     // starts that failed after all (taken by another thread of the user meanwhile)
};

// Starts up to `wanted` threads of the pool and keeps them, capping the pool at as many as could be held
// at once. With no thread to be had the pool is left as it was and nothing runs: the program cannot
// paint safely.
TDrawingThreads PrepareDrawingThreads(QThreadPool& pool, int wanted);
// The same for the pool Qt's painting uses, with as many threads as the machine has cores (at most 4).
TDrawingThreads PrepareDrawingThreads();

// Qt makes its D-Bus connections (the session bus, which the accessibility bridge asks for when the first
// label gets its text on an X display) in a thread of their own, started when a connection is first asked
// for; the asking thread then waits for it without end, also when it could not be started. So that this
// wait never comes, PrepareBusThread starts that thread now, before the drawing threads and the windows
// take their room, and only after a thread of the size it gets (the default) was seen to start and the
// system had let go of it again: a failed start would leave every later connection waiting. Answers
// false, with Qt left as it was, when no such thread can be started.
bool PrepareBusThread();

// The threads start-up needs: the D-Bus connection thread first, then the drawing threads.
struct TProgramThreads {
    bool Ready = false;  // all could be had; otherwise the program cannot run safely and should stop
    // The global pool counts a failed start as busy: the application object would wait for it at its
    // end for ever, so the process must end without destroying it.
    bool PoolWaitsForever = false;
};
TProgramThreads PrepareProgramThreads();
