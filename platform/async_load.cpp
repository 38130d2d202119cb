#include "platform/async_load.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/heap.h"
#include "platform/window_internal.h"

namespace {

enum class JobState { Queued, Decoding, Decoded };

struct Job {
  int handle = -1;
  bool background = false;  // a prefetch: not counted as a pending load
  bool trim = false;        // the heap's free pages handed back (ReturnFreeMemoryBehind)
  std::function<void()> decode;
  std::function<void()> publish;
  JobState state = JobState::Queued;
  int presentsLeft = 0;  // headless
};

// Loader threads: half the cores beside the program's thread, two to four.
int WorkerCount() {
  unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores / 2, 2u, 4u));
}

struct Loader {
  std::mutex m;
  std::condition_variable work;   // a job was queued, or stop
  std::condition_variable done;   // a decode finished
  std::deque<std::shared_ptr<Job>> queue;     // waiting for a worker
  std::vector<std::shared_ptr<Job>> pending;  // not yet published, in request order
  std::vector<std::thread> workers;
  bool stop = false;
  bool asyncOn = false;
  int headlessPresents = 0;
  int nextToken = -2;  // background jobs: -2, -3, ...
};

// Never destroyed: the program may end without ShutdownKit while workers
// wait for jobs, and joinable threads must not be destroyed.
Loader& L() {
  static Loader* loader = new Loader;
  return *loader;
}

void WorkerMain() {
  // Loads run behind the frames: the program's thread keeps the cores it needs.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 5);
  Loader& l = L();
  std::unique_lock<std::mutex> lock(l.m);
  for (;;) {
    l.work.wait(lock, [&] { return l.stop || !l.queue.empty(); });
    if (l.stop) return;
    std::shared_ptr<Job> job = l.queue.front();
    l.queue.pop_front();
    job->state = JobState::Decoding;
    lock.unlock();
    if (job->decode) job->decode();
    lock.lock();
    job->state = JobState::Decoded;
    l.done.notify_all();
  }
}

void StartWorkers() {
  Loader& l = L();
  if (!l.workers.empty()) return;
  l.stop = false;
  for (int i = 0, n = WorkerCount(); i < n; ++i) l.workers.emplace_back(WorkerMain);
}

// Takes `job` out of the pending list and publishes it (program's thread).
// The lock is not held while the job's own code runs.
void Publish(const std::shared_ptr<Job>& job) {
  {
    std::lock_guard<std::mutex> lock(L().m);
    auto& p = L().pending;
    auto it = std::find(p.begin(), p.end(), job);
    if (it == p.end()) return;  // cancelled meanwhile
    p.erase(it);
  }
  if (job->publish) job->publish();
}

std::shared_ptr<Job> FindPending(int handle) {
  for (const auto& job : L().pending)
    if (job->handle == handle) return job;
  return nullptr;
}

// Runs a job's decode on the program's thread when no worker has it yet, or
// waits for the worker that has it.
void CompleteDecode(const std::shared_ptr<Job>& job) {
  Loader& l = L();
  std::unique_lock<std::mutex> lock(l.m);
  if (job->state == JobState::Queued) {
    auto it = std::find(l.queue.begin(), l.queue.end(), job);
    if (it != l.queue.end()) l.queue.erase(it);
    job->state = JobState::Decoding;
    lock.unlock();
    if (job->decode) job->decode();
    lock.lock();
    job->state = JobState::Decoded;
    return;
  }
  l.done.wait(lock, [&] { return job->state == JobState::Decoded; });
}

}  // namespace

bool KitAsyncLoadingOn() { return L().asyncOn; }

void KitAsyncQueue(int handle, std::function<void()> decode, std::function<void()> publish) {
  Loader& l = L();
  bool headless = KitIsHeadless();
  if (!l.asyncOn || (headless && l.headlessPresents <= 0)) {
    if (decode) decode();
    if (publish) publish();
    return;
  }
  auto job = std::make_shared<Job>();
  job->handle = handle;
  job->decode = std::move(decode);
  job->publish = std::move(publish);
  job->presentsLeft = l.headlessPresents;
  std::lock_guard<std::mutex> lock(l.m);
  l.pending.push_back(job);
  if (!headless) {
    StartWorkers();
    l.queue.push_back(job);
    l.work.notify_one();
  }
}

namespace {

// Queues `job` (background work) to a loader thread; its token.
int QueueBackground(const std::shared_ptr<Job>& job) {
  Loader& l = L();
  job->background = true;
  std::lock_guard<std::mutex> lock(l.m);
  job->handle = l.nextToken--;
  if (l.nextToken > -2) l.nextToken = -2;  // after 2^31 tokens; never in practice
  l.pending.push_back(job);
  StartWorkers();
  l.queue.push_back(job);
  l.work.notify_one();
  return job->handle;
}

}  // namespace

int KitAsyncQueueBackground(std::function<void()> decode, std::function<void()> publish) {
  auto job = std::make_shared<Job>();
  job->decode = std::move(decode);
  job->publish = std::move(publish);
  return QueueBackground(job);
}

void ReturnFreeMemoryBehind() {
  if (KitIsHeadless()) {
    ReturnFreeMemory();
    return;
  }
  auto job = std::make_shared<Job>();
  job->trim = true;
  job->decode = [] { ReturnFreeMemory(); };
  QueueBackground(job);
}

bool KitAsyncPending(int handle) {
  std::lock_guard<std::mutex> lock(L().m);
  return FindPending(handle) != nullptr;
}

void KitAsyncFinish(int handle) {
  std::shared_ptr<Job> job;
  {
    std::lock_guard<std::mutex> lock(L().m);
    job = FindPending(handle);
  }
  if (!job) return;
  CompleteDecode(job);
  Publish(job);
}

void KitAsyncCancel(int handle) {
  std::shared_ptr<Job> job;
  {
    std::lock_guard<std::mutex> lock(L().m);
    job = FindPending(handle);
    if (!job) return;
    auto& p = L().pending;
    p.erase(std::find(p.begin(), p.end(), job));
    auto& q = L().queue;
    auto it = std::find(q.begin(), q.end(), job);
    if (it != q.end()) {
      q.erase(it);
      return;
    }
  }
  // A worker is decoding it: wait, so nothing the decode touches goes away
  // under it. The result is dropped.
  std::unique_lock<std::mutex> lock(L().m);
  if (job->state != JobState::Queued)
    L().done.wait(lock, [&] { return job->state == JobState::Decoded; });
}

void KitAsyncPoll(bool present) {
  std::vector<std::shared_ptr<Job>> ready;
  {
    std::lock_guard<std::mutex> lock(L().m);
    bool headless = KitIsHeadless();
    for (const auto& job : L().pending) {
      if (headless) {
        if (present) --job->presentsLeft;
        if (job->presentsLeft <= 0) ready.push_back(job);
      } else if (job->state == JobState::Decoded) {
        ready.push_back(job);
      }
    }
  }
  // In request order, so completion is deterministic headless.
  bool loads = false;
  for (const auto& job : ready) {
    if (job->state != JobState::Decoded) CompleteDecode(job);
    Publish(job);
    loads = loads || !job->trim;
  }
  if (!loads) return;
  bool drained = false;
  {
    std::lock_guard<std::mutex> lock(L().m);
    drained = L().pending.empty();
  }
  // A burst of loads is over: the encoded bytes and decoded pixels its
  // threads freed go back to the system, not to the heap's free lists. The
  // walk over the free pages takes a loader thread tens of milliseconds after
  // a race's loads (the system's page-table work for every page): the
  // program's thread goes on.
  if (drained) ReturnFreeMemoryBehind();
}

int KitAsyncPendingCount() {
  std::lock_guard<std::mutex> lock(L().m);
  int n = 0;
  for (const auto& job : L().pending) n += job->background ? 0 : 1;
  return n;
}

int KitAsyncBackgroundCount() {
  std::lock_guard<std::mutex> lock(L().m);
  int n = 0;
  for (const auto& job : L().pending) n += job->background ? 1 : 0;
  return n;
}

void KitAsyncSetHeadlessPresents(int presents) { L().headlessPresents = std::max(presents, 0); }

void KitAsyncShutdown() {
  Loader& l = L();
  std::vector<std::shared_ptr<Job>> jobs;
  {
    std::lock_guard<std::mutex> lock(l.m);
    l.stop = true;
    l.queue.clear();
    jobs.swap(l.pending);
  }
  l.work.notify_all();
  for (auto& t : l.workers) t.join();
  l.workers.clear();
  std::lock_guard<std::mutex> lock(l.m);
  l.stop = false;
  l.asyncOn = false;
}

// ---- the game's operations ---------------------------------------------------------

int SetAsyncLoading(int on) {
  L().asyncOn = on != 0;
  return 0;
}

int GetAsyncLoading() { return L().asyncOn ? 1 : 0; }

int GetPendingAsyncLoadCount() {
  KitAsyncPoll(false);
  return KitAsyncPendingCount();
}

int IsHandleLoading(int handle) {
  if (KitHandleType(handle) == HandleType::None) return -1;
  KitAsyncPoll(false);
  return KitAsyncPending(handle) ? 1 : 0;
}
