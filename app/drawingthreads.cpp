#include "app/drawingthreads.h"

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

// Whether a thread with the pool's stack can be started now.
bool CanStartThread()
{
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return false;
    pthread_attr_setstacksize(&attr, DrawingThreadStack);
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
    while (count < wanted && CanStartThread())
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
