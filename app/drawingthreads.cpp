#include "app/drawingthreads.h"

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <pthread.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace {

// How long a thread the pool started may take to begin its first part before its start counts as failed.
constexpr int PoolStartWaitMs = 10000;

// How long the system may take to let go of a thread that ended.
constexpr int ReleaseWaitMs = 2000;

// A thread that runs until it is let go.
struct THeldThread {
    pthread_t Thread{};
    pid_t Id = 0;        // the system's id of the thread, set before Started is released
    QSemaphore Started;  // released once the thread runs
    QSemaphore Go;       // released to let the thread end
};

void* Hold(void* data)
{
    auto& held = *static_cast<THeldThread*>(data);
    held.Id = gettid();
    held.Started.release();
    held.Go.acquire();
    return nullptr;
}

// A thread that was joined still counts against the user's limit on threads until the system has
// released it, a little later; it leaves /proc/self/task only after that. (Without /proc nothing is
// waited for.)
void WaitUntilReleased(pid_t id)
{
    const std::string path = "/proc/self/task/" + std::to_string(id);
    QDeadlineTimer deadline(ReleaseWaitMs);
    while (access(path.c_str(), F_OK) == 0 && !deadline.hasExpired())
        QThread::usleep(200);
}

// The threads of the process, or -1 when /proc cannot tell.
int ThreadsOfProcess()
{
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return -1;
    int count = 0;
    while (const dirent* entry = readdir(tasks))
        count += entry->d_name[0] != '.';
    closedir(tasks);
    return count;
}

// Up to `wanted` threads with stacks of `stackSize` (0: the default, as QThread's), started one after the
// other and all held, until one cannot start: Count() of them can live at once. Each that is let go is
// gone for good, its room free for another thread, when LetOneGo returns.
class THeldThreads {
public:
    THeldThreads(unsigned stackSize, int wanted)
    {
        pthread_attr_t attr;
        if (pthread_attr_init(&attr) != 0)
            return;
        if (stackSize > 0)
            pthread_attr_setstacksize(&attr, stackSize);
        while (Count() < wanted) {
            auto held = std::make_unique<THeldThread>();
            if (pthread_create(&held->Thread, &attr, Hold, held.get()) != 0)
                break;
            held->Started.acquire();
            FThreads.push_back(std::move(held));
        }
        pthread_attr_destroy(&attr);
    }
    ~THeldThreads()
    {
        while (Count() > 0)
            LetOneGo();
    }
    THeldThreads(const THeldThreads&) = delete;
    THeldThreads& operator=(const THeldThreads&) = delete;

    int Count() const { return static_cast<int>(FThreads.size()); }
    void LetOneGo()
    {
        const std::unique_ptr<THeldThread> held = std::move(FThreads.back());
        FThreads.pop_back();
        held->Go.release();
        pthread_join(held->Thread, nullptr);
        WaitUntilReleased(held->Id);
    }

private:
    std::vector<std::unique_ptr<THeldThread>> FThreads;
};

}  // namespace

TDrawingThreads PrepareDrawingThreads(QThreadPool& pool, int wanted)
{
    THeldThreads held(DrawingThreadStack, wanted);
    const int count = held.Count();
    if (count == 0)
        return {};
    pool.setStackSize(DrawingThreadStack);
    pool.setExpiryTimeout(-1);  // kept for good
    pool.setMaxThreadCount(count);
    // Parts that each wait until all have begun, so that each takes a thread of its own; each is given to
    // the pool once the room of a held thread is free. A part that does not begin had its thread's start
    // fail after all (another thread of the user took the room meanwhile): the cap counts it, so the pool
    // still starts no further thread, and the others run the painting.
    auto arrived = std::make_shared<QSemaphore>();
    auto go = std::make_shared<QSemaphore>();
    TDrawingThreads threads;
    for (int i = 0; i < count; ++i) {
        held.LetOneGo();
        const int before = ThreadsOfProcess();
        pool.start([arrived, go] {
            arrived->release();
            go->acquire();
        });
        // A start that failed left no new thread: its part is not waited for.
        const bool started = before < 0 || ThreadsOfProcess() > before || arrived->available() > 0;
        if (started && arrived->tryAcquire(1, PoolStartWaitMs))
            ++threads.Running;
        else
            ++threads.Lost;
    }
    go->release(count);
    return threads;
}

TDrawingThreads PrepareDrawingThreads()
{
    return PrepareDrawingThreads(*QThreadPool::globalInstance(), std::clamp(QThread::idealThreadCount(), 1, 4));
}

bool PrepareBusThread()
{
    {
        // The stack of a thread just ended is kept for the next thread of its size, so Qt's start below
        // finds the room the probe had.
        THeldThreads probe(0, 1);
        if (probe.Count() == 0)
            return false;
    }
    // Looking up a named connection creates Qt's connection manager, which starts its thread, and
    // connects nothing: no name of ours is ever connected.
    [[maybe_unused]] const QDBusConnection none(QStringLiteral("quorlin-start-up"));
    return true;
}

TProgramThreads PrepareProgramThreads()
{
    TProgramThreads threads;
    if (!PrepareBusThread())
        return threads;
    const TDrawingThreads drawing = PrepareDrawingThreads();
    threads.Ready = drawing.Running > 0;
    threads.PoolWaitsForever = drawing.Lost > 0;
    return threads;
}
