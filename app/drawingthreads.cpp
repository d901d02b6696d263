#include "app/drawingthreads.h"

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <pthread.h>

namespace {

// Small: the painting parts need little stack, and a small one is easier to find room for.
constexpr unsigned DrawingThreadStack = 256 * 1024;

void* Nothing(void*)
{
    return nullptr;
}

// Whether a thread with a stack of that size (0: the default, as QThread's) can be started now.
bool CanStartThread(unsigned stackSize)
{
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return false;
    if (stackSize > 0)
        pthread_attr_setstacksize(&attr, stackSize);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attr, Nothing, nullptr) == 0;
    pthread_attr_destroy(&attr);
    if (started)
        pthread_join(thread, nullptr);
    return started;
}

}  // namespace

int PrepareDrawingThreads(QThreadPool& pool, int wanted)
{
    int count = 0;
    while (count < wanted && CanStartThread(DrawingThreadStack))
        ++count;
    if (count == 0)
        return 0;
    pool.setStackSize(DrawingThreadStack);
    pool.setExpiryTimeout(-1);  // kept for good
    pool.setMaxThreadCount(count);
    // Parts that each wait until all have begun, so that each takes a thread of its own. A thread that
    // failed to start after all leaves its part unrun: the others stop waiting after a while, and the
    // cap counts it, so the pool still starts no further thread.
    auto arrived = std::make_shared<QSemaphore>();
    auto go = std::make_shared<QSemaphore>();
    for (int i = 0; i < count; ++i)
        pool.start([arrived, go] {
            arrived->release();
            go->tryAcquire(1, 2000);
        });
    const bool all = arrived->tryAcquire(count, 2000);
    go->release(count);
    if (!all) {
        const int running = arrived->available();
        return running;
    }
    return count;
}

int PrepareDrawingThreads()
{
    return PrepareDrawingThreads(*QThreadPool::globalInstance(), std::clamp(QThread::idealThreadCount(), 1, 4));
}

bool PrepareBusThread()
{
    // The stack of a thread just ended is kept for the next thread of its size, so Qt's start below finds
    // the room the probe had.
    if (!CanStartThread(0))
        return false;
    // Looking up a named connection creates Qt's connection manager, which starts its thread, and
    // connects nothing: no name of ours is ever connected.
    [[maybe_unused]] const QDBusConnection none(QStringLiteral("quorlin-start-up"));
    return true;
}

bool PrepareProgramThreads()
{
    return PrepareBusThread() && PrepareDrawingThreads() > 0;
}
