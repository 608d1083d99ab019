#include "link/bounded_call_linux.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace {

extern "C" void Wake(int) {}

// The wake-up's handling, installed while any thread of the process needs
// it and the old handling back once none does: threads of several uploads
// wait at once, and one that ends must not take the handler from under
// another's timer (a real-time signal's default is to end the process).
// This thread's mask is back on every way out.
class TWakeSignal {
 public:
  explicit TWakeSignal(int signo) : signo_(signo) {
    {
      const std::lock_guard lock(mutex_);
      if (users_ == 0) {
        struct sigaction wake {};
        wake.sa_handler = Wake;
        sigemptyset(&wake.sa_mask);
        wake.sa_flags = 0;  // no SA_RESTART: the call must come back with EINTR
        installed_ = ::sigaction(signo_, &wake, &previous_) == 0;
      }
      if (installed_) ++users_;
      counted_ = installed_;
    }
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signo_);
    ::pthread_sigmask(SIG_UNBLOCK, &set, &mask_);
  }
  ~TWakeSignal() {
    ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    const std::lock_guard lock(mutex_);
    if (counted_ && --users_ == 0) {
      ::sigaction(signo_, &previous_, nullptr);
      installed_ = false;
    }
  }
  TWakeSignal(const TWakeSignal&) = delete;
  TWakeSignal& operator=(const TWakeSignal&) = delete;

  bool Installed() const { return counted_; }

 private:
  static inline std::mutex mutex_;
  static inline int users_ = 0;
  static inline bool installed_ = false;
  static inline struct sigaction previous_ {};

  int signo_;
  sigset_t mask_{};
  bool counted_ = false;
};

}  // namespace

int CallWithin(std::chrono::milliseconds limit, const std::function<int()>& call) {
  // The first real-time signal glibc leaves free; nothing else here uses it.
  const int signo = SIGRTMIN;
  const TWakeSignal wake(signo);
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = signo;
  event._sigev_un._tid = ::gettid();
  timer_t timer{};
  if (!wake.Installed() || ::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) return -1;
  const long long ns = std::chrono::nanoseconds(limit).count();
  itimerspec when{};
  when.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
  when.it_value.tv_nsec = ns > 0 ? static_cast<long>(ns % 1000000000) : 1;
  int rc = -1;
  int err = 0;
  bool expired = false;
  if (::timer_settime(timer, 0, &when, nullptr) != 0) {
    err = errno;
  } else {
    for (;;) {
      rc = call();
      err = errno;
      if (rc == 0 || err != EINTR) break;
      itimerspec left{};
      expired = ::timer_gettime(timer, &left) == 0 && left.it_value.tv_sec == 0 && left.it_value.tv_nsec == 0;
      if (expired) break;
    }
  }
  ::timer_delete(timer);
  errno = expired ? ETIMEDOUT : err;
  return rc;
}
