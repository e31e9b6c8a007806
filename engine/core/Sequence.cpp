#include "engine/core/Sequence.h"

#include <algorithm>
#include <limits>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Sanitizer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Frame times are sums of floats: a wait of 2.5 s at 1/60 s frames must end on frame 150.
constexpr double kTimeSlack = 1e-5;
constexpr double kNever = std::numeric_limits<double>::infinity();
// The index of timed waits is built once this many sequences run and two passes in a row
// found at most one in kQuietShare of them due; a frame in which more than one in kBusyShare
// end drops it again.
constexpr std::size_t kIndexFrom = 256;
constexpr std::size_t kQuietShare = 64;
constexpr std::size_t kBusyShare = 16;
// The array closes its gaps once they are this share of it: a stopped record costs the scan
// one test, moving the records costs a copy each.
constexpr std::size_t kGapShare = 4;

bool Timed(WaitKind kind) { return kind == WaitKind::Scaled || kind == WaitKind::Realtime; }

// Orders a heap so that its front is the earliest wait, the one begun first among equals.
struct Later {
  template <typename D>
  bool operator()(const D& a, const D& b) const {
    return a.until > b.until || (a.until == b.until && a.ticket > b.ticket);
  }
};
}  // namespace

namespace {

// Coroutine frames by size, 64 bytes a class up to 2 KiB; larger frames go to the heap. Frames
// are cut from blocks of several, in address order and each on a cache line of its own, so that
// the frames of sequences started together lie together, as their records do. The game runs
// its sequences on one thread; each thread keeps its own pool all the same. The pool is never
// torn down, so a frame freed late in the process still has somewhere to go.
class FramePool {
public:
  static constexpr std::size_t kGrain = 64;
  static constexpr std::size_t kClasses = 32;
  // Pooled frames start on a cache line: a short sequence's frame then is one line.
  static constexpr std::align_val_t kLine{64};

  // A few free frames in each class a short sequence uses, so that the first start of one
  // in the middle of a level allocates nothing.
  FramePool() {
    for (std::size_t c = 0; c < kStockedClasses; ++c) Reserve((c + 1) * kGrain, kStock);
  }

  void* Take(std::size_t size) {
    const std::size_t c = Class(size);
    if (c >= kClasses) return ::operator new(size);
    if (!free_[c]) Reserve(size, std::max<std::size_t>(1, kBlockBytes / ((c + 1) * kGrain)));
    Free* f = free_[c];
    free_[c] = f->next;
    --freeCount_[c];
    return f;
  }
  void Give(void* frame, std::size_t size) noexcept {
    const std::size_t c = Class(size);
    if (c >= kClasses) return ::operator delete(frame);
    auto* f = static_cast<Free*>(frame);
    f->next = free_[c];
    free_[c] = f;
    ++freeCount_[c];
  }
  // Tops the class of `size` up to `count` free frames, from one block. Blocks are kept for
  // the life of the process, as every pooled frame is.
  void Reserve(std::size_t size, std::size_t count) {
    const std::size_t c = Class(size);
    if (c >= kClasses || freeCount_[c] >= count) return;
    const std::size_t missing = count - freeCount_[c];
    const std::size_t bytes = (c + 1) * kGrain;
    auto* block = static_cast<unsigned char*>(::operator new(missing* bytes, kLine));
    for (std::size_t i = missing; i-- > 0;) Give(block + i * bytes, bytes);  // taken first to last
  }

private:
  struct Free {
    Free* next;
  };
  static std::size_t Class(std::size_t size) { return (std::max<std::size_t>(size, 1) - 1) / kGrain; }
  static constexpr std::size_t kStockedClasses = 16;  // up to 1 KiB
  static constexpr std::size_t kStock = 16;
  static constexpr std::size_t kBlockBytes = 8192;
  Free* free_[kClasses] = {};
  std::size_t freeCount_[kClasses] = {};
};

constexpr bool kPoolFrames = !kAddressSanitizer;  // let the sanitizer see every frame's life

FramePool& Pool() {
  thread_local FramePool pool;
  return pool;
}

thread_local std::size_t lastFreedSize = 0;  // how Reserve learns its sample's size

}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
  return kPoolFrames ? Pool().Take(size) : ::operator new(size);
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  lastFreedSize = size;
  if (kPoolFrames)
    Pool().Give(frame, size);
  else
    ::operator delete(frame);
}

Sequencer::Sequencer(const Time& time, Log& log) : time_(time), log_(log) {
  // Room for what a level runs at once, so that its steady frames do not grow the lists.
  MakeRoom(256);
  calls_.reserve(256);
  callDue_.reserve(256);
}

Sequencer::~Sequencer() {
  for (auto& r : running_)
    if (r.handle) r.handle.destroy();
  for (auto h : ended_) h.destroy();
}

void Sequencer::MakeRoom(std::size_t sequences) {
  // A sequence being resumed may start others: its record moves with the array.
  const auto at = current_ ? current_ - running_.data() : 0;
  running_.reserve(sequences);
  if (current_) current_ = running_.data() + at;
  slots_.reserve(sequences);
  free_.reserve(sequences);
  ended_.reserve(sequences);
  stopped_.reserve(sequences);
  dueNow_.reserve(sequences);
  deferred_.reserve(sequences);
  // Stale waits stay in a heap until they come up or it is rebuilt: room for as many again.
  scaledDue_.reserve(2 * sequences);
  realtimeDue_.reserve(2 * sequences);
}

void Sequencer::Reserve(Sequence sample, std::size_t copies) {
  Sequence::Handle h = sample.Release();
  if (!h) return;
  h.destroy();
  const std::size_t size = lastFreedSize;
  if (kPoolFrames) Pool().Reserve(size, copies);
  MakeRoom(running_.size() + copies);
}

void Sequencer::Start(Behaviour& owner, std::string name, Sequence sequence) {
  Sequence::Handle h = sequence.Release();
  if (!h) return;
  if (!owner.IsActiveAndEnabled()) {
    log_.Warning("sequence \"" + name + "\" not started: " + owner.Object().Name() + " is inactive or disabled");
    h.destroy();
    return;
  }
  h.promise().sequencer = this;
  // Growing every list at once, here, keeps the frames that follow from growing them. Gaps
  // are closed first where they can be: never while a sequence runs or a frame awaits freeing.
  if (running_.size() == running_.capacity() && gaps_ > 0 && resumeDepth_ == 0 && stopped_.empty()) CloseGaps();
  if (running_.size() == running_.capacity()) MakeRoom(2 * running_.size());
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[slot];
  s.index = running_.size();
  s.owner = &owner;
  s.name = std::move(name);
  s.prevOfOwner = -1;
  s.nextOfOwner = owner.firstSequence_;
  if (s.nextOfOwner >= 0) slots_[static_cast<std::size_t>(s.nextOfOwner)].prevOfOwner = static_cast<int>(slot);
  owner.firstSequence_ = static_cast<int>(slot);
  Running& r = running_.emplace_back();
  r.slot = slot;
  r.handle = h;
  const auto outer = current_ ? current_ - running_.data() : -1;  // a sequence may start another
  ++resumeDepth_;
  Resume(running_.size() - 1);
  --resumeDepth_;
  current_ = outer >= 0 ? running_.data() + outer : nullptr;
}

inline void Sequencer::NoteWait(const Running& r) {
  switch (r.wait) {
    case WaitKind::Scaled: nextScaled_ = std::min(nextScaled_, r.until); break;
    case WaitKind::Realtime: nextRealtime_ = std::min(nextRealtime_, r.until); break;
    case WaitKind::NextFrame:
    case WaitKind::Until: anyEveryFrame_ = true; break;
    case WaitKind::EndOfFrame:
    case WaitKind::None: break;
  }
}

// Callers hold the array in place (resumeDepth_) while it runs.
inline void Sequencer::Resume(std::size_t index) {
  current_ = &running_[index];
  current_->handle.resume();
}

void Sequencer::SuspendUntil(std::function<bool()> predicate) {
  Running& r = *current_;
  r.wait = WaitKind::Until;
  r.frame = time_.frameCount;
  slots_[r.slot].predicate = std::move(predicate);
  anyEveryFrame_ = true;
}

// A new timed wait: its earlier entries in the index go stale.
void Sequencer::Index(const Running& r) {
  if (r.stopped) return;
  slots_[r.slot].mark = ++nextTicket_;
  PushDue(r);
}

bool Sequencer::Stale(const Running& r, long long ticket) const {
  return r.stopped || !Timed(r.wait) || slots_[r.slot].mark != ticket;
}

void Sequencer::PushDue(const Running& r) {
  auto& heap = r.wait == WaitKind::Scaled ? scaledDue_ : realtimeDue_;
  if (heap.size() == heap.capacity()) return RebuildIndex();  // drops the stale waits, this one included
  heap.push_back({r.until, slots_[r.slot].mark, r.slot});
  std::push_heap(heap.begin(), heap.end(), Later{});
}

void Sequencer::RebuildIndex() {
  scaledDue_.clear();
  realtimeDue_.clear();
  for (const Running& r : running_) {
    if (r.stopped || !Timed(r.wait)) continue;
    (r.wait == WaitKind::Scaled ? scaledDue_ : realtimeDue_).push_back({r.until, slots_[r.slot].mark, r.slot});
  }
  for (auto* heap : {&scaledDue_, &realtimeDue_}) {
    std::make_heap(heap->begin(), heap->end(), Later{});
    if (2 * heap->size() > heap->capacity()) heap->reserve(2 * heap->size());  // rebuilt at most every so many waits
  }
}

void Sequence::promise_type::unhandled_exception() noexcept {
  if (sequencer) sequencer->Failed(std::current_exception());
}

void Sequencer::Failed(std::exception_ptr failure) noexcept {
  std::string what = "unknown error";
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Running& r = *current_;
  log_.Error("sequence \"" + slots_[r.slot].name + "\" failed: " + what);
  MarkStopped(r);
}

void Sequencer::MarkStopped(Running& r) {
  if (r.stopped) return;
  r.stopped = true;
  anyStopped_ = true;
  stopped_.push_back(static_cast<std::size_t>(&r - running_.data()));
  Slot& s = slots_[r.slot];
  if (s.prevOfOwner >= 0)
    slots_[static_cast<std::size_t>(s.prevOfOwner)].nextOfOwner = s.nextOfOwner;
  else
    s.owner->firstSequence_ = s.nextOfOwner;
  if (s.nextOfOwner >= 0) slots_[static_cast<std::size_t>(s.nextOfOwner)].prevOfOwner = s.prevOfOwner;
  s.prevOfOwner = s.nextOfOwner = -1;
}

void Sequencer::Stop(const Behaviour& owner, std::string_view name) {
  for (int i = owner.firstSequence_; i >= 0;) {
    const Slot& s = slots_[static_cast<std::size_t>(i)];
    i = s.nextOfOwner;
    if (name.empty() || s.name == name) MarkStopped(running_[s.index]);
  }
}

void Sequencer::StopAll(const Behaviour& owner) {
  Stop(owner, {});
  if (!owner.invoked_) return;  // most behaviours never ask for one: a level unloads without scanning for them
  for (std::size_t i = 0; i < calls_.size(); ++i)
    if (calls_[i].owner == &owner) CancelCall(i);
}

void Sequencer::CancelCall(std::size_t index) {
  if (calls_[index].cancelled) return;
  calls_[index].cancelled = true;
  callDue_[index] = kNever;
  ++cancelledCalls_;
}

void Sequencer::DropCancelledCalls() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < calls_.size(); ++i) {
    if (calls_[i].cancelled) continue;
    if (kept != i) {
      calls_[kept] = calls_[i];
      callDue_[kept] = callDue_[i];
    }
    ++kept;
  }
  calls_.resize(kept);
  callDue_.resize(kept);
  cancelledCalls_ = 0;
}

void Sequencer::Hold(const Behaviour& owner) {
  for (int i = owner.firstSequence_; i >= 0; i = slots_[static_cast<std::size_t>(i)].nextOfOwner)
    running_[slots_[static_cast<std::size_t>(i)].index].held = true;
}

int Sequencer::Count(const Behaviour& owner, std::string_view name) const {
  int n = 0;
  for (int i = owner.firstSequence_; i >= 0; i = slots_[static_cast<std::size_t>(i)].nextOfOwner)
    if (name.empty() || slots_[static_cast<std::size_t>(i)].name == name) ++n;
  return n;
}

std::size_t Sequencer::RunningCount() const {
  return static_cast<std::size_t>(
      std::count_if(running_.begin(), running_.end(), [](const Running& r) { return !r.stopped; }));
}

void Sequencer::Invoke(Behaviour& owner, std::string op, double delay, double rate) {
  const OperationInfo* operation = owner.Type().Operation(op);
  if (!operation) {
    log_.Warning("delayed call of unknown operation " + owner.Type().name + "." + op);
    return;
  }
  owner.invoked_ = true;
  const double due = time_.time + std::max(0.0, delay);
  if (calls_.size() == calls_.capacity() && cancelledCalls_ > 0 && !runningCalls_) DropCancelledCalls();
  calls_.push_back({&owner, operation, std::max(0.0, rate), time_.frameCount});
  callDue_.push_back(due);
  nextCall_ = std::min(nextCall_, due);
}

void Sequencer::CancelInvoke(const Behaviour& owner, std::string_view op) {
  for (std::size_t i = 0; i < calls_.size(); ++i)
    if (calls_[i].owner == &owner && (op.empty() || calls_[i].op->name == op)) CancelCall(i);
}

bool Sequencer::IsInvoking(const Behaviour& owner, std::string_view op) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
    return !c.cancelled && c.owner == &owner && (op.empty() || c.op->name == op);
  });
}

void Sequencer::RunDueCalls() {
  // Most frames have no call due: they touch no call at all. A pass notes the earliest due
  // afresh; a call made meanwhile notes its own.
  if (time_.time + kTimeSlack < nextCall_) return;
  nextCall_ = kNever;
  const double now = time_.time + kTimeSlack;
  const std::size_t count = calls_.size();  // calls made now wait for a later frame
  runningCalls_ = true;
  for (std::size_t i = 0; i < count; ++i) {
    const double due = callDue_[i];
    // The owner is looked at last: it is a fetch from memory.
    if (now < due || calls_[i].frame >= time_.frameCount || calls_[i].owner->IsDestroyPending()) {
      nextCall_ = std::min(nextCall_, due);
      continue;
    }
    Behaviour* owner = calls_[i].owner;
    const OperationInfo* op = calls_[i].op;
    if (calls_[i].rate > 0) {
      callDue_[i] = due + calls_[i].rate;
      nextCall_ = std::min(nextCall_, callDue_[i]);
    } else {
      CancelCall(i);
    }
    op->call(*owner, {});  // may make or cancel calls
  }
  runningCalls_ = false;
  if (2 * cancelledCalls_ >= calls_.size()) DropCancelledCalls();
}

bool Sequencer::IsDue(const Running& r) const {
  if (r.frame >= time_.frameCount) return false;  // every wait spans at least one frame
  switch (r.wait) {
    case WaitKind::Scaled: return time_.time + kTimeSlack >= r.until;
    case WaitKind::Realtime: return time_.unscaledTime + kTimeSlack >= r.until;
    case WaitKind::NextFrame: return true;
    case WaitKind::Until: {
      const auto& predicate = slots_[r.slot].predicate;
      return !predicate || predicate();
    }
    case WaitKind::EndOfFrame:
    case WaitKind::None: return false;
  }
  return false;
}

// Takes the due waits off the front of one heap, up to `budget` in all; false past it.
bool Sequencer::Take(std::vector<Due>& heap, double now, std::size_t budget) {
  while (!heap.empty() && heap.front().until <= now) {
    std::pop_heap(heap.begin(), heap.end(), Later{});
    const Due d = heap.back();
    heap.pop_back();
    const std::size_t i = slots_[d.slot].index;
    if (i >= running_.size() || Stale(running_[i], d.ticket)) continue;
    if (running_[i].frame >= time_.frameCount) {
      deferred_.push_back(d);  // began this frame: every wait spans at least one
      continue;
    }
    dueNow_.push_back({i, d.ticket});
    if (dueNow_.size() > budget) return false;
  }
  return true;
}

// Resumes the timed waits that end in this frame, found through the index; false (and the
// index dropped) when too many end for the index to pay.
bool Sequencer::ResumeIndexed() {
  dueNow_.clear();
  deferred_.clear();
  const std::size_t budget = std::max<std::size_t>((running_.size() - gaps_) / kBusyShare, 1);
  if (!Take(scaledDue_, time_.time + kTimeSlack, budget) ||
      !Take(realtimeDue_, time_.unscaledTime + kTimeSlack, budget)) {
    indexed_ = false;
    quietScans_ = 0;
    scaledDue_.clear();
    realtimeDue_.clear();
    return false;
  }
  for (const Due& d : deferred_) PushDue(running_[slots_[d.slot].index]);
  // Start order, as the scan would resume them.
  auto byIndex = [](const DueNow& a, const DueNow& b) { return a.index < b.index; };
  if (!std::is_sorted(dueNow_.begin(), dueNow_.end(), byIndex)) std::sort(dueNow_.begin(), dueNow_.end(), byIndex);
  ++resumeDepth_;  // holds the array in place while it is walked
  for (const DueNow& d : dueNow_) {
    Running& r = running_[d.index];
    if (Stale(r, d.ticket)) continue;  // stopped by one resumed before it
    if (r.held)
      PushDue(r);  // still waiting until its owner goes at the frame's end
    else
      Resume(d.index);
  }
  current_ = nullptr;
  --resumeDepth_;
  return true;
}

void Sequencer::ResumeDue() {
  if (indexed_ && !anyEveryFrame_ && ResumeIndexed()) {
    Compact();
    return;
  }
  // Frames in which no wait can end skip the scan: every timed wait ends at or after the
  // earliest noted, and nothing waits for a frame or a condition.
  if (!indexed_ && !anyEveryFrame_ && time_.time + kTimeSlack < nextScaled_ &&
      time_.unscaledTime + kTimeSlack < nextRealtime_) {
    Compact();
    return;
  }
  // The scan notes every wait afresh; a sequence resumed or started meanwhile notes its own.
  const bool indexed = indexed_;
  nextScaled_ = nextRealtime_ = kNever;
  anyEveryFrame_ = false;
  std::size_t resumed = 0;
  const std::size_t count = running_.size();
  const double now = time_.time + kTimeSlack;  // a frame's time stands still while it runs
  const long long frame = time_.frameCount;
  ++resumeDepth_;  // a predicate may start a sequence: the array stays in place while it is walked
  for (std::size_t i = 0; i < count; ++i) {
    const Running& r = running_[i];
    if (r.stopped) continue;
    // The common timed wait is decided here. A held sequence's predicate is not asked: it may
    // do anything.
    const bool due = r.wait == WaitKind::Scaled ? now >= r.until && r.frame < frame && !r.held : !r.held && IsDue(r);
    if (due) {
      if (r.wait == WaitKind::Until) slots_[r.slot].predicate = nullptr;  // asked for the last time
      Resume(i);
      ++resumed;
    } else {
      NoteWait(r);
    }
  }
  current_ = nullptr;
  --resumeDepth_;
  // Two passes in a row that found few due among many: the index pays from here on.
  const std::size_t live = running_.size() - gaps_;
  if (!indexed && live >= kIndexFrom && resumed * kQuietShare <= live) {
    if (++quietScans_ >= 2) {
      indexed_ = true;
      // Fresh tickets: a mark noted without the index may be an end-of-frame pass.
      for (Running& r : running_)
        if (!r.stopped && Timed(r.wait)) slots_[r.slot].mark = ++nextTicket_;
      RebuildIndex();
    }
  } else if (!indexed) {
    quietScans_ = 0;
  }
  Compact();
}

void Sequencer::ResumeEndOfFrame() {
  ++serial_;
  if (anyEndOfFrame_) {
    anyEndOfFrame_ = false;  // set again by any sequence that waits once more
    const std::size_t count = running_.size();
    ++resumeDepth_;
    for (std::size_t i = 0; i < count; ++i) {
      if (running_[i].stopped || running_[i].wait != WaitKind::EndOfFrame) continue;
      if (slots_[running_[i].slot].mark < serial_)
        Resume(i);
      else
        anyEndOfFrame_ = true;  // began waiting during this pass
    }
    current_ = nullptr;
    --resumeDepth_;
  }
  Compact();
}

void Sequencer::Compact() {
  if (resumeDepth_ > 0 || !anyStopped_) return;  // a running sequence's frame must live on
  anyStopped_ = false;
  // Frees the frames in start order, after the gaps are closed (when they are): freeing runs
  // the locals' destructors, which may start or stop sequences. Many stopped at once (a level
  // unloading) are found, and their gaps closed, in one pass rather than sorted.
  if (stopped_.size() * 8 > running_.size()) {
    CloseGaps();
  } else {
    std::sort(stopped_.begin(), stopped_.end());
    for (std::size_t i : stopped_) Retire(i);
    if (gaps_ * kGapShare >= running_.size()) CloseGaps();
  }
  stopped_.clear();
  for (std::size_t i = 0; i < ended_.size(); ++i) ended_[i].destroy();
  ended_.clear();
}

void Sequencer::Retire(std::size_t index) {
  Running& r = running_[index];
  ended_.push_back(r.handle);
  r.handle = {};
  slots_[r.slot].predicate = nullptr;
  free_.push_back(r.slot);
  ++gaps_;
}

void Sequencer::CloseGaps() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < running_.size(); ++i) {
    Running& r = running_[i];
    if (r.stopped) {
      if (r.handle) Retire(i);
      continue;
    }
    if (kept != i) {
      running_[kept] = r;
      slots_[r.slot].index = kept;
    }
    ++kept;
  }
  running_.resize(kept);
  gaps_ = 0;
}

}  // namespace engine
