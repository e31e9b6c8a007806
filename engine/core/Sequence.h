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
class Sequencer;

// The size of the coroutine frame allocated last on this thread.
std::size_t LastFrameSize();

enum class WaitKind : std::uint8_t { None, Scaled, Realtime, NextFrame, EndOfFrame, Until };

class Sequence {
public:
  struct promise_type {
    Sequence get_return_object() { return Sequence(co::coroutine_handle<promise_type>::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { failure = std::current_exception(); }
    // Frames come from a pool: content starts short sequences every frame of a shower.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    std::size_t frameSize = LastFrameSize();  // set just after the frame's allocation

    Sequencer* sequencer = nullptr;
    WaitKind wait = WaitKind::None;
    double until = 0;
    long long frame = 0;   // frame in which it suspended
    long long serial = 0;  // end-of-frame pass in which it suspended
    std::function<bool()> predicate;
    std::exception_ptr failure;
  };
  using Handle = co::coroutine_handle<promise_type>;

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

// Waits for a time or a frame: what nearly every sequence does, so it carries no predicate.
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

struct UntilAwaiter {
  std::function<bool()> predicate;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

// Resumes after `seconds` of scaled time (stretched by a small time scale, frozen at 0).
inline WaitAwaiter Wait(double seconds) { return {WaitKind::Scaled, seconds}; }
// Resumes after `seconds` of real time, whatever the time scale.
inline WaitAwaiter WaitRealtime(double seconds) { return {WaitKind::Realtime, seconds}; }
inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0}; }
// Resumes after this frame's late updates.
inline WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0}; }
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

  // Called by awaiters: notes the wait in the sequence's own frame, which is in cache.
  void Suspend(Sequence::promise_type& p, WaitKind kind, double seconds) {
    p.wait = kind;
    p.frame = time_.frameCount;
    p.serial = serial_;
    if (kind != WaitKind::Until && p.predicate) p.predicate = nullptr;
    if (kind == WaitKind::Scaled) p.until = time_.time + seconds;
    if (kind == WaitKind::Realtime) p.until = time_.unscaledTime + seconds;
  }

private:
  // What a sequence waits for is copied here from its frame after each resume, so that the
  // frame's scan reads one array, in start order, and touches a coroutine frame only to
  // resume it. What the scan reads comes first.
  struct Running {
    bool stopped = false;
    WaitKind wait = WaitKind::None;
    std::uint32_t slot = 0;
    long long frame = 0;
    double until = 0;
    Behaviour* owner = nullptr;
    Sequence::Handle handle;
    // An end-of-frame wait's pass; any other wait's ticket, which its entries in the index of
    // timed waits carry: they go stale once it waits anew or ends.
    long long mark = 0;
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
    std::string name;
  };
  struct Call {
    Behaviour* owner;
    std::string op;
    double due;
    double rate;  // 0 for a single call
    long long frame;
    bool cancelled = false;
  };

  void MakeRoom(std::size_t sequences);
  void Resume(std::size_t index);
  void Failed(std::size_t index);
  void MarkStopped(Running& r);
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
  std::vector<Call> calls_;
  long long serial_ = 0;
  int resumeDepth_ = 0;
  bool anyStopped_ = false;     // Compact has work
  bool anyEndOfFrame_ = false;  // some sequence may wait for the end of the frame
  // The earliest end of a timed wait, and whether any sequence waits for a frame or a
  // condition, as last noted: a frame before them has nothing to resume.
  double nextScaled_ = 0;
  double nextRealtime_ = 0;
  bool anyEveryFrame_ = true;
};

inline void WaitAwaiter::await_suspend(Sequence::Handle h) const {
  h.promise().sequencer->Suspend(h.promise(), kind, seconds);
}

inline void UntilAwaiter::await_suspend(Sequence::Handle h) {
  h.promise().predicate = std::move(predicate);
  h.promise().sequencer->Suspend(h.promise(), WaitKind::Until, 0);
}

}  // namespace engine
