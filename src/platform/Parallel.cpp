#include "platform/Parallel.h"

#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace zcgl {

namespace {

class Helper : public QRunnable {
public:
    Helper(const std::function<void()>& work, QSemaphore& done) : work_(work), done_(done) { setAutoDelete(false); }
    void run() override
    {
        work_();
        done_.release();
    }

private:
    const std::function<void()>& work_;
    QSemaphore& done_;
};

}  // namespace

int Cores() { return std::max(1, QThreadPool::globalInstance()->maxThreadCount()); }

void ParallelFor(qsizetype count, const std::function<void(qsizetype)>& job)
{
    // The pool's threads outlive the call, so a job run often does not pay for fresh threads
    // each time.
    std::atomic<qsizetype> next{0};
    const std::function<void()> work = [&] {
        for (qsizetype i; (i = next++) < count;)
            job(i);
    };
    QThreadPool* pool = QThreadPool::globalInstance();
    QSemaphore done;
    std::vector<std::unique_ptr<Helper>> helpers;
    for (qsizetype t = 1; t < std::min<qsizetype>(count, Cores()); ++t) {
        helpers.push_back(std::make_unique<Helper>(work, done));
        pool->start(helpers.back().get());
    }
    work();
    // A helper the pool has not started yet is taken back: there is nothing left for it.
    int running = 0;
    for (const auto& helper : helpers)
        running += pool->tryTake(helper.get()) ? 0 : 1;
    done.acquire(running);
}

}  // namespace zcgl
