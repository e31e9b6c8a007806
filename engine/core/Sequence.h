#pragma once
// Timed sequences: C++20 coroutines owned by a behaviour, resumed by the run's sequencer.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Time.h"

namespace engine {

class Behaviour;
class Log;
struct OperationInfo;
class Sequencer;

enum class WaitKind : std::uint8_t { None, Scaled, Realtime, NextFrame, EndOfFrame, Until };

class Sequence {
public:
  struct promise_type;
  using Handle = co::coroutine_handle<promise_type>;

  // Tells the sequencer that the sequence ran to its end; the frame lives on until freed.
  struct EndAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) const noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    EndAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
    // Frames come from a pool: content starts short sequences every frame of a shower.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    // All the frame keeps of the sequencer's: what a sequence waits for goes straight into the
    // sequencer's record of it, so that a short sequence's frame stays small.
    Sequencer* sequencer = nullptr;
  };

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  Handle Release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Waits for a time in one clock: what nearly every sequence does, so it carries no predicate.
template <WaitKind K>
struct TimeAwaiter {
  double seconds = 0;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

template <WaitKind K>
struct FrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct UntilAwaiter {
  std::function<bool()> predicate;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

// Resumes after `seconds` of scaled time (stretched by a small time scale, frozen at 0).
inline TimeAwaiter<WaitKind::Scaled> Wait(double seconds) { return {seconds}; }
// Resumes after `seconds` of real time, whatever the time scale.
inline TimeAwaiter<WaitKind::Realtime> WaitRealtime(double seconds) { return {seconds}; }
inline FrameAwaiter<WaitKind::NextFrame> NextFrame() { return {}; }
// Resumes after this frame's late updates.
inline FrameAwaiter<WaitKind::EndOfFrame> EndOfFrame() { return {}; }
// Resumes on the first frame the predicate holds (checked once per frame).
inline UntilAwaiter Until(std::function<bool()> predicate) { return {std::move(predicate)}; }

// Runs the sequences and delayed calls of a whole run.
class Sequencer {
public:
  Sequencer(const Time& time, Log& log);
  Sequencer(const Sequencer&) = delete;
  Sequencer& operator=(const Sequencer&) = delete;
  ~Sequencer();

  void Start(Behaviour& owner, std::string name, Sequence sequence);
  void Stop(const Behaviour& owner, std::string_view name);  // empty: every sequence
  void StopAll(const Behaviour& owner);                      // sequences and delayed calls
  // The owner is being destroyed: its sequences resume no more, but for end-of-frame waits,
  // and end with it at the frame's end.
  void Hold(const Behaviour& owner);
  int Count(const Behaviour& owner, std::string_view name) const;
  std::size_t RunningCount() const;
  // Makes room for `copies` more sequences like `sample` (which is dropped unstarted), so
  // that starting them later allocates nothing: for content that starts many copies.
  void Reserve(Sequence sample, std::size_t copies);

  void Invoke(Behaviour& owner, std::string op, double delay, double rate);
  void CancelInvoke(const Behaviour& owner, std::string_view op);  // empty: every call
  bool IsInvoking(const Behaviour& owner, std::string_view op) const;

  // Frame phases.
  void RunDueCalls();
  void ResumeDue();
  void ResumeEndOfFrame();

  // Frees the frames of ended sequences; safe whenever no sequence is running.
  void Compact();

  // Called by the awaiters of the sequence being resumed, whose record is in cache.
  template <WaitKind K>
  void Suspend(double seconds);
  void SuspendUntil(std::function<bool()> predicate);
  void Ended() { MarkStopped(*current_); }
  void Failed(std::exception_ptr failure) noexcept;

private:
  // What a sequence waits for, written here by its awaiter, so that the frame's scan reads
  // one array of small records, in start order, and touches a coroutine frame only to resume
  // it. The scan reads nothing else: not the owner, not the slot.
  struct Running {
    bool stopped = false;
    WaitKind wait = WaitKind::None;
    bool held = false;  // its owner is being destroyed: it waits for the frame's end
    std::uint32_t slot = 0;
    long long frame = 0;  // frame in which it began waiting
    double until = 0;
    Sequence::Handle handle;
  };
  struct Due {
    double until;
    long long ticket;
    std::uint32_t slot;
  };
  struct DueNow {
    std::size_t index;
    long long ticket;
  };
  // What stays put while the array above closes its gaps: where the sequence is in it, its
  // owner's other sequences (linked from the owner, so that stopping them scans nothing),
  // and its name. A slot is reused once its sequence is gone.
  struct Slot {
    std::size_t index = 0;
    int prevOfOwner = -1, nextOfOwner = -1;
    Behaviour* owner = nullptr;
    // An end-of-frame wait's pass; any other wait's ticket, which its entries in the index of
    // timed waits carry: they go stale once it waits anew or ends.
    long long mark = 0;
    std::string name;
    std::function<bool()> predicate;  // while it waits for a condition
  };
  struct Call {
    Behaviour* owner;
    const OperationInfo* op;
    double rate;  // 0 for a single call
    long long frame;
    bool cancelled = false;
  };

  void MakeRoom(std::size_t sequences);
  void Resume(std::size_t index);
  void MarkStopped(Running& r);
  void Index(const Running& r);
  void CancelCall(std::size_t index);
  void DropCancelledCalls();
  bool Stale(const Running& r, long long ticket) const;
  bool IsDue(const Running& r) const;
  void NoteWait(const Running& r);
  void PushDue(const Running& r);
  void RebuildIndex();
  bool ResumeIndexed();
  bool Take(std::vector<Due>& heap, double now, std::size_t budget);
  void Retire(std::size_t index);
  void CloseGaps();

  const Time& time_;
  Log& log_;
  std::vector<Running> running_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::vector<Sequence::Handle> ended_;  // frames to free once the array has closed up
  std::vector<std::size_t> stopped_;     // records stopped since the last compaction
  std::size_t gaps_ = 0;                 // stopped records whose frames are already freed
  // Timed waits by due time, one heap a clock. Kept only while few waits end in a frame: when
  // most end together, one pass over the array costs less than taking them out of a heap.
  std::vector<Due> scaledDue_;
  std::vector<Due> realtimeDue_;
  std::vector<Due> deferred_;
  std::vector<DueNow> dueNow_;
  bool indexed_ = false;
  int quietScans_ = 0;
  long long nextTicket_ = 0;
  // Delayed calls in the order made, and beside them when each is due (never once cancelled):
  // a frame in which one is due reads the calls' times, and only the due calls themselves.
  // Cancelled and finished calls stay in place until they are half of them.
  std::vector<Call> calls_;
  std::vector<double> callDue_;
  std::size_t cancelledCalls_ = 0;
  double nextCall_ = 0;        // no call is due before this
  bool runningCalls_ = false;  // the calls stay in place while they are walked
  long long serial_ = 0;
  Running* current_ = nullptr;  // the record of the sequence being resumed
  int resumeDepth_ = 0;
  bool anyStopped_ = false;     // Compact has work
  bool anyEndOfFrame_ = false;  // some sequence may wait for the end of the frame
  // The earliest end of a timed wait, and whether any sequence waits for a frame or a
  // condition, as last noted: a frame before them has nothing to resume.
  double nextScaled_ = 0;
  double nextRealtime_ = 0;
  bool anyEveryFrame_ = true;
};

template <WaitKind K>
inline void Sequencer::Suspend(double seconds) {
  Running& r = *current_;
  r.wait = K;
  r.frame = time_.frameCount;
  if constexpr (K == WaitKind::Scaled) {
    r.until = time_.time + seconds;
    if (r.until < nextScaled_) nextScaled_ = r.until;
  } else if constexpr (K == WaitKind::Realtime) {
    r.until = time_.unscaledTime + seconds;
    if (r.until < nextRealtime_) nextRealtime_ = r.until;
  } else if constexpr (K == WaitKind::NextFrame) {
    anyEveryFrame_ = true;
  } else if constexpr (K == WaitKind::EndOfFrame) {
    slots_[r.slot].mark = serial_;
    anyEndOfFrame_ = true;
  }
  if constexpr (K == WaitKind::Scaled || K == WaitKind::Realtime)
    if (indexed_) Index(r);
}

inline void Sequence::EndAwaiter::await_suspend(Handle h) const noexcept { h.promise().sequencer->Ended(); }

template <WaitKind K>
inline void TimeAwaiter<K>::await_suspend(Sequence::Handle h) const noexcept {
  h.promise().sequencer->Suspend<K>(seconds);
}

template <WaitKind K>
inline void FrameAwaiter<K>::await_suspend(Sequence::Handle h) const noexcept {
  h.promise().sequencer->Suspend<K>(0);
}

inline void UntilAwaiter::await_suspend(Sequence::Handle h) {
  h.promise().sequencer->SuspendUntil(std::move(predicate));
}

}  // namespace engine
