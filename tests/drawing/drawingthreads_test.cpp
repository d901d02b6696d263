// Painting and the session bus when no thread can be started: Qt's raster painting and image conversions
// hand large work to the global thread pool and wait for it, and Qt makes its D-Bus connections in a thread
// of their own and waits for it. This program replaces pthread_create, so that a test can make every
// thread start fail (as under a limit on threads or an address space that is full), allow only so many
// threads at once (a limit on threads) or only so many more starts; it runs in a process of its own.
#include "app/drawingthreads.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<bool> FailThreads{false};
// Starts that may still succeed; -1: any number.
std::atomic<int> StartsLeft{-1};
// The threads living at once, of those started while a limit was set, and the limit; null: none.
struct TLiveThreads {
    int Limit = 0;
    std::atomic<int> Count{0};
};
std::shared_ptr<TLiveThreads> LiveLimit;
std::mutex LiveLimitLock;

struct TCountedStart {
    void* (*Run)(void*);
    void* Arg;
    std::shared_ptr<TLiveThreads> Live;
};

void* RunCounted(void* data)
{
    const std::unique_ptr<TCountedStart> start(static_cast<TCountedStart*>(data));
    struct TEnd {
        TLiveThreads& Live;
        ~TEnd() { --Live.Count; }
    } end{*start->Live};
    return start->Run(start->Arg);
}

}  // namespace

// Every thread start of the process comes here, Qt's included.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*run)(void*), void* arg)
{
    using TCreate = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real = reinterpret_cast<TCreate>(dlsym(RTLD_NEXT, "pthread_create"));
    if (FailThreads.load())
        return EAGAIN;
    int left = StartsLeft.load();
    while (left > 0 && !StartsLeft.compare_exchange_weak(left, left - 1))
        continue;
    if (left == 0)
        return EAGAIN;
    std::shared_ptr<TLiveThreads> live;
    {
        const std::lock_guard<std::mutex> lock(LiveLimitLock);
        live = LiveLimit;
    }
    if (!live)
        return real(thread, attr, run, arg);
    if (++live->Count > live->Limit) {
        --live->Count;
        return EAGAIN;
    }
    auto* start = new TCountedStart{run, arg, live};
    const int result = real(thread, attr, RunCounted, start);
    if (result != 0) {
        --live->Count;
        delete start;
    }
    return result;
}

namespace {

// Fails threads from here to the end of the scope.
struct TNoThreads {
    TNoThreads() { FailThreads = true; }
    ~TNoThreads() { FailThreads = false; }
};

// Up to the end of the scope, at most `limit` threads started in it live at once, as under a limit on
// the user's threads: a start while that many live fails.
struct TThreadLimit {
    explicit TThreadLimit(int limit)
    {
        auto live = std::make_shared<TLiveThreads>();
        live->Limit = limit;
        const std::lock_guard<std::mutex> lock(LiveLimitLock);
        LiveLimit = std::move(live);
    }
    ~TThreadLimit()
    {
        const std::lock_guard<std::mutex> lock(LiveLimitLock);
        LiveLimit.reset();
    }
};

// Up to the end of the scope, `starts` more threads start and every start after them fails, as when
// another thread of the user takes what room is left.
struct TStartsLeft {
    explicit TStartsLeft(int starts) { StartsLeft = starts; }
    ~TStartsLeft() { StartsLeft = -1; }
};

// A pool whose failed starts stay counted as busy waits for them for ever when destroyed: such pools are
// kept to the end of the program.
QThreadPool& KeptPool()
{
    static auto* pools = new std::vector<std::unique_ptr<QThreadPool>>;
    return *pools->emplace_back(std::make_unique<QThreadPool>());
}

// Drawing that Qt splits across the pool: a gradient fill of many rows, a conversion and a smooth
// scaling of a large image. Answers a pixel of each, so that the work is seen to be done.
std::array<QRgb, 3> DrawLargeImages()
{
    QImage image(1200, 900, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        QLinearGradient gradient(0, 0, 0, 900);
        gradient.setColorAt(0, Qt::red);
        gradient.setColorAt(1, Qt::blue);
        p.fillRect(image.rect(), gradient);
    }
    const QImage converted = image.convertToFormat(QImage::Format_RGBA64);
    const QImage scaled = image.scaled(700, 500, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {image.pixel(600, 10), converted.pixel(600, 890), scaled.pixel(350, 250)};
}

int Argc = 1;
char Arg0[] = "drawingthreads_tests";
char* Argv[] = {Arg0, nullptr};

}  // namespace

// Runs work in a child process with Qt as it comes and no thread to be had from the start of the work on;
// expects the work still to wait after 3 s. (Were it to end, Qt would not wait for a thread there and the
// tests with prepared threads would prove nothing.)
void ExpectWaitForEverInChild(const std::function<void()>& work)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        QGuiApplication app(Argc, Argv);
        FailThreads = true;
        const char began = 'b';
        (void)!write(fds[1], &began, 1);  // the work begins
        work();
        _exit(0);
    }
    close(fds[1]);
    char began = 0;
    EXPECT_EQ(read(fds[0], &began, 1), 1) << "the child reached the work";
    close(fds[0]);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 30 && done == 0; ++i) {
        usleep(100 * 1000);
        done = waitpid(child, &status, WNOHANG);
    }
    EXPECT_EQ(done, 0) << "the work should still be waiting for its thread";
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
}

TEST(DrawingThreads, WithoutPreparedThreadsQtsPaintingWaitsForEver)
{
    ExpectWaitForEverInChild([] { DrawLargeImages(); });
}

TEST(DrawingThreads, WithoutThePreparedBusThreadTheSessionBusWaitsForEver)
{
    ExpectWaitForEverInChild([] { QDBusConnection::sessionBus(); });
}

TEST(DrawingThreads, APoolThatCannotStartAThreadIsLeftAlone)
{
    // With no thread to be had, nothing is asked of the pool and the program is told so.
    QThreadPool pool;
    {
        TNoThreads none;
        const TDrawingThreads threads = PrepareDrawingThreads(pool, 4);
        EXPECT_EQ(threads.Running, 0);
        EXPECT_EQ(threads.Lost, 0);
    }
    EXPECT_EQ(pool.activeThreadCount(), 0);
    // A pool whose threads could be started runs its work with them.
    EXPECT_EQ(PrepareDrawingThreads(pool, 2).Running, 2);
    QSemaphore ran;
    pool.start([&ran] { ran.release(); });
    EXPECT_TRUE(ran.tryAcquire(1, 10000));
}

TEST(DrawingThreads, UnderALimitOnThreadsThePoolGetsTheThreadsThatLiveAtOnceAndEnds)
{
    // A limit on threads counts the threads that live at once: threads started and ended one at a time
    // pass it however many are asked for. The pool gets as many threads as fit together, each of which
    // runs, and none of its starts fails, so the pool still ends (as the application object waits for it
    // to at its end).
    for (int limit = 1; limit <= 6; ++limit) {
        SCOPED_TRACE(std::to_string(limit) + " threads at once");
        const int expected = std::min(limit, 4);
        QThreadPool pool;
        {
            TThreadLimit threadLimit(limit);
            const TDrawingThreads threads = PrepareDrawingThreads(pool, 4);
            EXPECT_EQ(threads.Running, expected);
            EXPECT_EQ(threads.Lost, 0);
            EXPECT_EQ(pool.maxThreadCount(), expected);
            // More parts than threads, each waiting until all threads run one: they all run.
            QSemaphore begun;
            QSemaphore ran;
            for (int i = 0; i < 2 * expected; ++i)
                pool.start([&begun, &ran, expected] {
                    begun.release();
                    if (begun.tryAcquire(expected, 10000))
                        begun.release(expected);
                    ran.release();
                });
            EXPECT_TRUE(ran.tryAcquire(2 * expected, 20000));
        }
        EXPECT_TRUE(pool.waitForDone(20000)) << "a start the pool counts as busy was left";
    }
}

TEST(DrawingThreads, StartsThatFailAfterTheThreadsWereHeldAreToldAsLost)
{
    // Another thread of the user may take the room between a held thread's end and the pool's start: the
    // pool then counts that start as busy for good, which the program must know.
    struct TCase {
        int Starts;  // thread starts that succeed, the held ones first
        int Running;
        int Lost;
    };
    const TCase cases[] = {{1, 0, 1}, {3, 0, 3}, {4, 0, 4}, {5, 1, 3}, {7, 3, 1}, {8, 4, 0}, {12, 4, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Starts) + " starts");
        QThreadPool& pool = KeptPool();
        TDrawingThreads threads;
        {
            TStartsLeft starts(c.Starts);
            threads = PrepareDrawingThreads(pool, 4);
        }
        EXPECT_EQ(threads.Running, c.Running);
        EXPECT_EQ(threads.Lost, c.Lost);
    }
}

TEST(DrawingThreads, PreparedThreadsDrawWhenNoThreadCanBeStarted)
{
    // The program's start prepares the pool; later no thread can be started, as when a load has taken
    // the address space. The drawing ends, and draws what it draws without the failure.
    QGuiApplication app(Argc, Argv);
    ASSERT_GE(PrepareDrawingThreads().Running, 1);
    const std::array<QRgb, 3> expected = DrawLargeImages();
    alarm(60);  // a drawing that waits for ever ends the test program instead
    std::array<QRgb, 3> drawn{};
    {
        TNoThreads none;
        drawn = DrawLargeImages();
        drawn = DrawLargeImages();  // again, with the pool's threads busy and idle in turn
    }
    alarm(0);
    EXPECT_EQ(drawn, expected);
}

TEST(DrawingThreads, ThePreparedBusThreadServesTheSessionBusWhenNoThreadCanBeStarted)
{
    // No session bus to be found: asking for it ends at once, with a connection or without.
    const QByteArray noBus = "unix:path=/nonexistent/quorlin-no-bus";
    const QByteArray before = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const bool hadBus = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", noBus);
    QGuiApplication app(Argc, Argv);
    // With no thread to be had, Qt is left as it was: its connection thread is not asked for.
    {
        TNoThreads none;
        EXPECT_FALSE(PrepareBusThread());
    }
    // Started while threads can be had, the connection thread serves the bus later, when none can.
    ASSERT_TRUE(PrepareBusThread());
    alarm(60);  // a wait for a thread that never started ends the test program instead
    {
        TNoThreads none;
        const QDBusConnection bus = QDBusConnection::sessionBus();
        EXPECT_FALSE(bus.isConnected());
    }
    alarm(0);
    if (hadBus)
        qputenv("DBUS_SESSION_BUS_ADDRESS", before);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}
