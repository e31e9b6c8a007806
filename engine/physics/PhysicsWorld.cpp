#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

namespace {

constexpr std::size_t kCellStock = 256;                     // spare grid cells kept
constexpr std::size_t kSlotStock = 64;                      // free volume slots kept
constexpr std::uint64_t kStockKey = 0x7fffffff7fffffffULL;  // no cell: cells lie within ±1e6
constexpr std::size_t kCellBuckets = 8192;
constexpr std::size_t kListRoom = 1024;    // volumes, pairs and events a step has room for
constexpr std::size_t kCellRoom = 16;      // volumes a spare cell has room for
constexpr std::size_t kCellSlack = 8;      // volumes that may enter a cell before it grows (cars, people)
constexpr std::size_t kAncestorRoom = 16;  // parents of a volume a spare slot has room for

// Far-off or broken coordinates land in the outermost cells rather than overflowing.
int FarCellOf(float q) { return static_cast<int>(std::clamp(std::floor(q), -1.0e6f, 1.0e6f)); }

[[gnu::always_inline]] inline int CellOf(float coordinate) {
  const float q = coordinate / PhysicsWorld::kCellSize;
  if (!(q > -1.0e6f && q < 1.0e6f)) return FarCellOf(q);
  // The floor of a number this small, without a library call.
  const int truncated = static_cast<int>(q);
  return truncated - (static_cast<float>(truncated) > q ? 1 : 0);
}

std::uint64_t CellKey(int cx, int cz) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32) | static_cast<std::uint32_t>(cz);
}

bool BoundsOverlap(Vec3 alo, Vec3 ahi, Vec3 blo, Vec3 bhi) {
  return alo.x <= bhi.x && blo.x <= ahi.x && alo.y <= bhi.y && blo.y <= ahi.y && alo.z <= bhi.z && blo.z <= ahi.z;
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A mass the step can use: bad values count as 1 (Integrate reports them).
float UsableMass(const PhysicsBody& body) { return body.mass > 0 && std::isfinite(body.mass) ? body.mass : 1.0f; }

bool PairLess(std::uint64_t alo, std::uint64_t ahi, std::uint64_t blo, std::uint64_t bhi) {
  return alo != blo ? alo < blo : ahi < bhi;
}

}  // namespace

PhysicsWorld& PhysicsWorld::Of(Runtime& runtime) {
  if (PhysicsWorld* existing = runtime.Service<PhysicsWorld>()) return *existing;
  auto world = std::make_shared<PhysicsWorld>(runtime);
  PhysicsWorld* raw = world.get();
  runtime.SetService(std::move(world));
  runtime.AddFixedStepHook([raw](float dt) { raw->Step(dt); });
  return *raw;
}

PhysicsWorld::PhysicsWorld(Runtime& runtime) : runtime_(runtime) {
  cells_.max_load_factor(4);
  cells_.rehash(kCellBuckets);
  spareCells_.reserve(kCellStock);
  large_.Reserve(kCellRoom);
  slots_.reserve(kListRoom);
  watch_.reserve(kListRoom);
  freeSlots_.reserve(kListRoom);
  moving_.reserve(kListRoom);
  solids_.reserve(kListRoom);
  dynamicSolids_.reserve(kListRoom);
  pairing_.reserve(kListRoom);
  movingLinks_.reserve(4 * kListRoom);
  movingHeadsSet_.reserve(4 * kListRoom);
  movingSmall_.reserve(kListRoom);
  movingOutside_.reserve(kListRoom);
  movingLarge_.reserve(kListRoom);
  pairs_.reserve(kListRoom);
  found_.reserve(kListRoom);
  events_.reserve(kListRoom);
}

// --- registration -------------------------------------------------------------------------

void PhysicsWorld::Add(PhysicsBody& body) {
  if (std::find(bodies_.begin(), bodies_.end(), &body) == bodies_.end()) bodies_.push_back(&body);
  bodiesChanged_ = true;
}

void PhysicsWorld::Remove(PhysicsBody& body) {
  std::erase(bodies_, &body);
  for (Slot& s : slots_)
    if (s.body == &body) {
      s.body = nullptr;
      s.moving = false;
    }
  bodiesChanged_ = true;
}

void PhysicsWorld::Add(BoxVolume& volume) {
  if (volume.slot_ >= 0) return;
  int index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<int>(slots_.size());
    slots_.emplace_back();
    watch_.emplace_back();
  }
  Slot& s = slots_[static_cast<std::size_t>(index)];
  std::vector<Link> ancestors = std::move(s.ancestors);  // kept for its room
  ancestors.clear();
  ancestors.reserve(kAncestorRoom);  // a volume moved deeper during play keeps its line in place
  s = Slot{};
  s.ancestors = std::move(ancestors);
  s.volume = &volume;
  s.body = volume.AttachedBody();
  Watch& w = watch_[static_cast<std::size_t>(index)];
  w = Watch{};
  w.volume = &volume;
  w.transform = &volume.GetTransform();
  s.serial = nextSerial_++;
  volume.slot_ = index;
}

void PhysicsWorld::Remove(BoxVolume& volume) {
  const int index = volume.slot_;
  if (index < 0) return;
  Slot& s = slots_[static_cast<std::size_t>(index)];
  const std::uint64_t serial = s.serial;
  Unlink(s);
  // Its pairs end here, silently; queued events for it are skipped by their serial.
  std::erase_if(pairs_, [serial](const Pair& p) { return p.lo == serial || p.hi == serial; });
  std::erase(moving_, index);
  s.volume = nullptr;
  s.body = nullptr;
  s.serial = 0;
  s.valid = false;
  s.moving = false;
  watch_[static_cast<std::size_t>(index)] = Watch{};
  freeSlots_.push_back(index);
  volume.slot_ = -1;
}

// --- the step -----------------------------------------------------------------------------

// Grid cells are made as volumes move into new ground and handed back as they empty, and
// volumes enabled during play take free slots: a stock of both, topped up when it runs low
// (which is while the level loads), keeps the steps of play from allocating.
void PhysicsWorld::Restock() {
  if (spareCells_.size() < kCellStock / 2) {
    for (std::size_t i = spareCells_.size(); i < kCellStock; ++i) {
      Cells::node_type node = cells_.extract(cells_.emplace(kStockKey, Filed()).first);
      node.mapped().Reserve(kCellRoom);
      spareCells_.push_back(std::move(node));
    }
  }
  if (freeSlots_.size() < kSlotStock / 2) {
    for (std::size_t i = freeSlots_.size(); i < kSlotStock; ++i) {
      freeSlots_.push_back(static_cast<int>(slots_.size()));
      slots_.emplace_back().ancestors.reserve(kAncestorRoom);
      watch_.emplace_back();
    }
  }
}

void PhysicsWorld::Step(float dt) {
  Restock();
  for (std::size_t i = 0; i < stepHooks_.size(); ++i) stepHooks_[i](dt);
  if (bodiesChanged_) {
    bodiesChanged_ = false;
    for (std::size_t i = 0; i < slots_.size(); ++i)
      if (Slot& s = slots_[i]; s.volume) {
        PhysicsBody* body = s.volume->AttachedBody();
        if (body == s.body) continue;
        s.body = body;
        watch_[i].still = false;
      }
  }
  Integrate(dt);
  moving_.clear();
  Memo memo;
  // Filing volumes enables none: no slot is added during the scan.
  Watch* const watch = watch_.data();
  const std::size_t count = watch_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Watch& w = watch[i];
    if (!w.volume || (w.still && StaysPut(w))) continue;
    UpdateSlot(static_cast<int>(i), memo);
    const Slot& s = slots_[i];
    w.still = s.inGrid && !s.body && s.seen;
  }
  assert(watch_.data() == watch && watch_.size() == count);
  Resolve();
  SortMoving();
  FindPairs();
  Settle();
  Deliver();
}

void PhysicsWorld::Warn(PhysicsBody& body, const char* what) {
  if (body.warned_) return;
  body.warned_ = true;
  runtime_.GetLog().Warning(std::string("physics body on ") + body.Object().Path() + ": " + what);
}

void PhysicsWorld::Integrate(float dt) {
  for (PhysicsBody* b : bodies_) {
    if (!b->IsActiveAndEnabled()) continue;
    if (b->isKinematic) {
      b->velocity = {};
      b->angularVelocity = 0;
      b->force_ = {};
      continue;
    }
    const float mass = UsableMass(*b);
    if (mass != b->mass) Warn(*b, "mass must be a positive number; 1 is used");
    float drag = b->drag;
    if (!(drag >= 0) || !std::isfinite(drag)) {
      Warn(*b, "drag must be a number of 0 or more; 0 is used");
      drag = 0;
    }
    const float damping = std::max(0.0f, 1.0f - drag * dt);
    Vec3 v = (b->velocity + b->force_ * (dt / mass)) * damping;
    float spin = b->angularVelocity * damping;
    b->force_ = {};
    v.y = 0;  // driving stays on the ground plane
    if (!Finite(v) || !std::isfinite(spin)) {
      Warn(*b, "velocity or force is not a finite number; the body is stopped");
      v = {};
      spin = 0;
    }
    b->velocity = v;
    Transform& t = b->GetTransform();
    if (v.x != 0 || v.z != 0) t.SetPosition(t.Position() + v * dt);
    if (!b->freezeRotation) {
      b->angularVelocity = spin;
      if (spin != 0) t.SetRotation(Quat::AngleAxis(spin * dt, {0, 1, 0}) * t.Rotation());
    }
  }
}

PhysicsWorld::Link PhysicsWorld::LinkOf(const SceneObject& o) {
  static_assert(sizeof(Link) == sizeof(void*) + 10 * sizeof(float), "compared bitwise: no padding");
  const Transform& t = o.GetTransform();
  return {&o, t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
}

// Whether the volume's object or one of its ancestors moved, turned, scaled or changed
// parent since the last step. Compared bitwise: cheap, and a NaN compares equal to itself.
bool PhysicsWorld::RefreshChain(Slot& s, Memo& memo, bool& parentsChanged) {
  const SceneObject& self = s.volume->Object();
  bool changed = false;
  const Link now = LinkOf(self);
  if (std::memcmp(&s.self, &now, sizeof(Link)) != 0) {  // NOLINT(bugprone-suspicious-memory-comparison)
    s.self = now;
    changed = true;
  }
  const SceneObject* parent = self.Parent();
  if (s.seen && s.parent == parent && parent == memo.parent && s.ancestors.size() == memo.depth && !memo.changed)
    return changed;
  s.seen = true;
  s.parent = parent;

  bool lineChanged = false;
  std::size_t k = 0;
  for (const SceneObject* o = parent; o; o = o->Parent(), ++k) {
    const Link link = LinkOf(*o);
    if (k == s.ancestors.size()) {
      s.ancestors.push_back(link);
      lineChanged = parentsChanged = true;
      continue;
    }
    Link& old = s.ancestors[k];
    if (std::memcmp(&old, &link, sizeof(Link)) == 0) continue;  // NOLINT(bugprone-suspicious-memory-comparison)
    if (old.object != o) parentsChanged = true;
    lineChanged = true;
    old = link;
  }
  if (k != s.ancestors.size()) {
    s.ancestors.resize(k);
    lineChanged = parentsChanged = true;
  }
  // A sibling's snapshot of this line is as old as this one was: it gets the same answer.
  memo = {parent, k, lineChanged || parentsChanged};
  return changed || lineChanged;
}

void PhysicsWorld::MakeBox(Slot& s) {
  const BoxVolume& v = *s.volume;
  s.box = v.WorldBox();
  // As Min() and Max(), with the box's reach along each world axis worked out once, and
  // without multiplying by the zeros of that axis (the same sums for a finite box).
  const Obb& b = s.box;
  const Vec3 reach{
      b.half.x * std::fabs(b.axis[0].x) + b.half.y * std::fabs(b.axis[1].x) + b.half.z * std::fabs(b.axis[2].x),
      b.half.x * std::fabs(b.axis[0].y) + b.half.y * std::fabs(b.axis[1].y) + b.half.z * std::fabs(b.axis[2].y),
      b.half.x * std::fabs(b.axis[0].z) + b.half.y * std::fabs(b.axis[1].z) + b.half.z * std::fabs(b.axis[2].z)};
  s.lo = s.box.center - reach;
  s.hi = s.box.center + reach;
  Watch& w = watch_[static_cast<std::size_t>(&s - slots_.data())];
  w.center = v.center;
  w.size = v.size;
  s.valid = s.box.Finite() && Finite(s.lo) && Finite(s.hi);
  if (!s.valid && !s.warned) {
    s.warned = true;
    runtime_.GetLog().Warning("box volume on " + v.Object().Path() +
                              " has a position, rotation or size that is not a finite number; it is ignored");
  }
}

// As UpdateSlot would find a still volume: no new world stamp and the same box fields.
inline bool PhysicsWorld::StaysPut(const Watch& w) {
  const BoxVolume& v = *w.volume;
  // Bitwise is cheaper; a field that differs only so (-0 for +0) gets the full look.
  return !v.IsDestroyPending() && w.transform->WorldStamp() == w.worldStamp &&
         std::memcmp(&v.center, &w.center, sizeof(Vec3)) == 0 &&  // NOLINT(bugprone-suspicious-memory-comparison)
         std::memcmp(&v.size, &w.size, sizeof(Vec3)) == 0 &&      // NOLINT(bugprone-suspicious-memory-comparison)
         v.isTrigger == w.filedAsTrigger;
}

void PhysicsWorld::UpdateSlot(int index, Memo& memo) {
  Slot& s = slots_[static_cast<std::size_t>(index)];
  if (!s.volume) return;
  BoxVolume& v = *s.volume;
  if (v.IsDestroyPending()) {  // destroyed this frame; its OnDisable comes at the frame's end
    Unlink(s);
    s.valid = false;
    s.moving = false;
    return;
  }
  bool parentsChanged = false;
  bool moved = false;
  // The stamp is unchanged while nothing above the volume moved: no need to walk its line.
  Watch& w = watch_[static_cast<std::size_t>(index)];
  if (const std::uint64_t stamp = v.GetTransform().WorldStamp(); !s.seen || stamp != w.worldStamp) {
    moved = RefreshChain(s, memo, parentsChanged);
    w.worldStamp = stamp;
  }
  if (parentsChanged) s.body = v.AttachedBody();
  s.moving = s.body && s.body->IsActiveAndEnabled();
  if (s.moving) {
    Unlink(s);
    MakeBox(s);
    if (s.valid) moving_.push_back(index);
    return;
  }
  if (s.inGrid && !moved && v.center == w.center && v.size == w.size && v.isTrigger == w.filedAsTrigger) return;
  Unlink(s);
  MakeBox(s);
  if (s.valid) Insert(index);
}

// --- the grid -----------------------------------------------------------------------------

void PhysicsWorld::Insert(int index) {
  Slot& s = slots_[static_cast<std::size_t>(index)];
  s.cx0 = CellOf(s.lo.x);
  s.cz0 = CellOf(s.lo.z);
  s.cx1 = CellOf(s.hi.x);
  s.cz1 = CellOf(s.hi.z);
  const long long cells = static_cast<long long>(s.cx1 - s.cx0 + 1) * (s.cz1 - s.cz0 + 1);
  s.inGrid = true;
  s.large = cells > kMaxCellsPerVolume;
  const bool trigger = watch_[static_cast<std::size_t>(index)].filedAsTrigger = s.volume->isTrigger;
  const Entry entry{s.lo, s.hi, index, trigger};
  if (s.large) {
    large_.Add(index, entry);
    return;
  }
  for (int cx = s.cx0; cx <= s.cx1; ++cx)
    for (int cz = s.cz0; cz <= s.cz1; ++cz) Cell(cx, cz).Add(index, entry);
}

void PhysicsWorld::Filed::Add(int slot, const Entry& entry) {
  // A list that fills up gets room to spare, for what moves into the cell later.
  if (filed.size() + kCellSlack >= filed.capacity()) Reserve(2 * filed.size() + kCellRoom);
  filed.push_back(slot);
  entries.push_back(entry);
  if (!entry.trigger) return;
  std::swap(entries[triggers], entries.back());  // in place of the first solid
  ++triggers;
}

void PhysicsWorld::Filed::Drop(int slot) {
  if (auto it = std::find(filed.begin(), filed.end(), slot); it != filed.end()) {
    *it = filed.back();
    filed.pop_back();
  }
  auto it = std::find_if(entries.begin(), entries.end(), [slot](const Entry& e) { return e.slot == slot; });
  if (it == entries.end()) return;
  if (it->trigger) {  // the last trigger fills its place, the last entry that one's
    *it = entries[triggers - 1];
    entries[triggers - 1] = entries.back();
    --triggers;
  } else {
    *it = entries.back();
  }
  entries.pop_back();
}

PhysicsWorld::Filed& PhysicsWorld::Cell(int cx, int cz) {
  const std::uint64_t key = CellKey(cx, cz);
  if (auto it = cells_.find(key); it != cells_.end()) return it->second;
  Filed* cell;
  if (spareCells_.empty()) {
    cell = &cells_[key];
  } else {
    auto node = std::move(spareCells_.back());
    spareCells_.pop_back();
    node.key() = key;
    cell = &cells_.insert(std::move(node)).position->second;  // a node keeps its place in memory
  }
  cell->Reserve(kCellRoom);
  Index(cx, cz, cell);
  return *cell;
}

void PhysicsWorld::Index(int cx, int cz, Filed* cell) {
  if (!Near(cx, cz)) {
    if (cell)
      ++farCells_;
    else
      --farCells_;
    return;
  }
  if (cx < nearX0_ || cx >= nearX0_ + nearColumns_ || cz < nearZ0_ || cz >= nearZ0_ + nearRows_) {
    assert(cell);  // every near cell lies inside the index
    // Grown while the level is filed, and by a margin, so that play seldom grows it.
    const bool empty = nearColumns_ == 0;
    // Half again as large each time: a level filed cell by cell rebuilds it a few times only.
    const int mx = kNearMargin + nearColumns_ / 2, mz = kNearMargin + nearRows_ / 2;
    const int x0 = std::max(-kNearCells, std::min(empty ? cx : nearX0_, cx - mx));
    const int z0 = std::max(-kNearCells, std::min(empty ? cz : nearZ0_, cz - mz));
    const int x1 = std::min(kNearCells, std::max(empty ? cx + 1 : nearX0_ + nearColumns_, cx + mx + 1));
    const int z1 = std::min(kNearCells, std::max(empty ? cz + 1 : nearZ0_ + nearRows_, cz + mz + 1));
    const std::size_t rows = static_cast<std::size_t>(z1 - z0);
    auto moved = [&](std::size_t place) {  // the same cell's place in the grown index
      const std::size_t x = place / static_cast<std::size_t>(nearRows_),
                        z = place % static_cast<std::size_t>(nearRows_);
      return (x + static_cast<std::size_t>(nearX0_ - x0)) * rows + z + static_cast<std::size_t>(nearZ0_ - z0);
    };
    std::vector<Filed*> grown(static_cast<std::size_t>(x1 - x0) * rows, nullptr);
    std::vector<int> heads(grown.size(), -1);
    for (std::size_t place = 0; place < near_.size(); ++place) {
      grown[moved(place)] = near_[place];
      heads[moved(place)] = movingHeads_[place];
    }
    for (int& place : movingHeadsSet_) place = static_cast<int>(moved(static_cast<std::size_t>(place)));
    near_ = std::move(grown);
    movingHeads_ = std::move(heads);
    nearX0_ = x0, nearZ0_ = z0, nearColumns_ = x1 - x0, nearRows_ = z1 - z0;
  }
  near_[static_cast<std::size_t>(cx - nearX0_) * static_cast<std::size_t>(nearRows_) +
        static_cast<std::size_t>(cz - nearZ0_)] = cell;
}

inline const PhysicsWorld::Filed* PhysicsWorld::CellAt(int cx, int cz) const {
  const int x = cx - nearX0_, z = cz - nearZ0_;
  if (x >= 0 && x < nearColumns_ && z >= 0 && z < nearRows_)
    return near_[static_cast<std::size_t>(x) * static_cast<std::size_t>(nearRows_) + static_cast<std::size_t>(z)];
  if (farCells_ == 0 || Near(cx, cz)) return nullptr;
  auto it = cells_.find(CellKey(cx, cz));
  return it == cells_.end() ? nullptr : &it->second;
}

void PhysicsWorld::Unlink(Slot& s) {
  if (!s.inGrid) return;
  s.inGrid = false;
  const int index = static_cast<int>(&s - slots_.data());
  if (s.large) {
    large_.Drop(index);
    return;
  }
  for (int cx = s.cx0; cx <= s.cx1; ++cx)
    for (int cz = s.cz0; cz <= s.cz1; ++cz)
      if (auto it = cells_.find(CellKey(cx, cz)); it != cells_.end()) {
        it->second.Drop(index);
        if (it->second.filed.empty() && spareCells_.size() < spareCells_.capacity()) {
          Index(cx, cz, nullptr);
          spareCells_.push_back(cells_.extract(it));
        }
      }
}

// In the order a walk over the cells first meets each volume: the large ones, then by
// column and row.
template <class F>
void PhysicsWorld::Query(Vec3 lo, Vec3 hi, Among among, F&& visit) const {
  for (const Entry& e : large_.Of(among))
    if (BoundsOverlap(lo, hi, e.lo, e.hi)) visit(e.slot);
  const int cx0 = CellOf(lo.x), cz0 = CellOf(lo.z), cx1 = CellOf(hi.x), cz1 = CellOf(hi.z);
  const long long cells = static_cast<long long>(cx1 - cx0 + 1) * (cz1 - cz0 + 1);
  if (cells > static_cast<long long>(slots_.size())) {  // a huge query: every volume is cheaper
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      const Slot& s = slots_[i];
      const bool trigger = watch_[i].filedAsTrigger;
      if (!s.inGrid || s.large || (among == Among::Solids && trigger) || (among == Among::Triggers && !trigger))
        continue;
      if (BoundsOverlap(lo, hi, s.lo, s.hi)) visit(static_cast<int>(i));
    }
    return;
  }
  for (int cx = cx0; cx <= cx1; ++cx)
    for (int cz = cz0; cz <= cz1; ++cz) {
      const Filed* cell = CellAt(cx, cz);
      if (!cell) continue;
      // Listed here and in the query's first column and row, or in its own first cell.
      for (const Entry& e : cell->Of(among))
        if ((cx == cx0 || CellOf(e.lo.x) == cx) && (cz == cz0 || CellOf(e.lo.z) == cz) &&
            BoundsOverlap(lo, hi, e.lo, e.hi))
          visit(e.slot);
    }
}

template <class F>
void PhysicsWorld::QueryAsFiled(Vec3 lo, Vec3 hi, F&& visit) const {
  auto meets = [&](int index) {
    const Slot& s = slots_[static_cast<std::size_t>(index)];
    return BoundsOverlap(lo, hi, s.lo, s.hi);
  };
  for (int index : large_.filed)
    if (meets(index)) visit(index);
  const int cx0 = CellOf(lo.x), cz0 = CellOf(lo.z), cx1 = CellOf(hi.x), cz1 = CellOf(hi.z);
  const long long cells = static_cast<long long>(cx1 - cx0 + 1) * (cz1 - cz0 + 1);
  if (cells > static_cast<long long>(slots_.size())) {  // a huge query: every volume is cheaper
    for (std::size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].inGrid && !slots_[i].large && meets(static_cast<int>(i))) visit(static_cast<int>(i));
    return;
  }
  for (int cx = cx0; cx <= cx1; ++cx)
    for (int cz = cz0; cz <= cz1; ++cz) {
      const Filed* cell = CellAt(cx, cz);
      if (!cell) continue;
      for (int index : cell->filed) {
        const Slot& s = slots_[static_cast<std::size_t>(index)];
        if (std::max(s.cx0, cx0) == cx && std::max(s.cz0, cz0) == cz && meets(index)) visit(index);
      }
    }
}

void PhysicsWorld::SortMoving() {
  for (int place : movingHeadsSet_) movingHeads_[static_cast<std::size_t>(place)] = -1;
  movingHeadsSet_.clear();
  movingLinks_.clear();
  movingSmall_.clear();
  movingOutside_.clear();
  movingLarge_.clear();
  movingEntries_ = 0;
  for (std::size_t i = 0; i < moving_.size(); ++i) {
    const int index = moving_[i];
    Slot& s = slots_[static_cast<std::size_t>(index)];
    s.order = static_cast<int>(i);
    const CellSpan span = CellsOf(s.lo, s.hi);
    s.mx0 = span.x0, s.mz0 = span.z0, s.mx1 = span.x1, s.mz1 = span.z1;
    s.movingLarge = span.Count() > kMaxCellsPerVolume;
    if (s.movingLarge) {
      movingLarge_.push_back(index);
      continue;
    }
    movingSmall_.push_back(index);
    movingEntries_ += static_cast<std::size_t>(span.Count());
    if (span.x0 < nearX0_ || span.x1 >= nearX0_ + nearColumns_ || span.z0 < nearZ0_ || span.z1 >= nearZ0_ + nearRows_) {
      movingOutside_.push_back(index);
      continue;
    }
    for (int cx = span.x0; cx <= span.x1; ++cx)
      for (int cz = span.z0; cz <= span.z1; ++cz) {
        const std::size_t place = static_cast<std::size_t>(cx - nearX0_) * static_cast<std::size_t>(nearRows_) +
                                  static_cast<std::size_t>(cz - nearZ0_);
        int& head = movingHeads_[place];
        if (head < 0) movingHeadsSet_.push_back(static_cast<int>(place));
        movingLinks_.push_back({index, head});
        head = static_cast<int>(movingLinks_.size() - 1);
      }
  }
}

PhysicsWorld::CellSpan PhysicsWorld::CellsOf(Vec3 lo, Vec3 hi) {
  return {CellOf(lo.x), CellOf(lo.z), CellOf(hi.x), CellOf(hi.z)};
}

template <class F>
void PhysicsWorld::QueryMoving(CellSpan span, F&& visit) const {
  ++queryStamp_;
  auto once = [&](int index) {
    const Slot& s = slots_[static_cast<std::size_t>(index)];
    if (s.stamp == queryStamp_) return;
    s.stamp = queryStamp_;
    visit(index);
  };
  for (int index : movingLarge_) once(index);
  if (span.Count() > static_cast<long long>(movingEntries_)) {  // a huge query: every volume is cheaper
    for (int index : movingSmall_) once(index);
    return;
  }
  for (int index : movingOutside_) once(index);
  const int x0 = std::max(span.x0 - nearX0_, 0), x1 = std::min(span.x1 - nearX0_, nearColumns_ - 1);
  const int z0 = std::max(span.z0 - nearZ0_, 0), z1 = std::min(span.z1 - nearZ0_, nearRows_ - 1);
  for (int x = x0; x <= x1; ++x)
    for (int z = z0; z <= z1; ++z)
      for (int link = movingHeads_[static_cast<std::size_t>(x) * static_cast<std::size_t>(nearRows_) +
                                   static_cast<std::size_t>(z)];
           link >= 0; link = movingLinks_[static_cast<std::size_t>(link)].next)
        once(movingLinks_[static_cast<std::size_t>(link)].slot);
}

// --- contacts -----------------------------------------------------------------------------

// Two dynamic bodies that meet go on at one common speed along the contact, as a bump that
// does not bounce: a light body is shoved along, a heavy one barely slows.
void PhysicsWorld::ShareMomentum(PhysicsBody& a, PhysicsBody& b, Vec3 normal) {
  const float va = Dot(a.velocity, normal), vb = Dot(b.velocity, normal);
  if (va >= vb) return;  // already parting
  const float ma = UsableMass(a), mb = UsableMass(b);
  const float common = (ma * va + mb * vb) / (ma + mb);
  a.velocity += normal * (common - va);
  b.velocity += normal * (common - vb);
}

void PhysicsWorld::MoveBody(PhysicsBody& body, Vec3 delta, bool stopInto) {
  Transform& t = body.GetTransform();
  t.SetPosition(t.Position() + delta);
  for (int m : moving_) {
    Slot& s = slots_[static_cast<std::size_t>(m)];
    if (s.body != &body) continue;
    s.box.center += delta;
    s.lo += delta;
    s.hi += delta;
  }
  if (!stopInto) return;
  const Vec3 n = Normalized(delta);
  const float into = Dot(body.velocity, n);
  if (into < 0) body.velocity -= n * into;
}

void PhysicsWorld::Resolve() {
  // The solid volumes of bodies (places in moving_, in its order) and the dynamic ones among
  // them: two kinematic volumes never push each other, so most pairs of cars are not looked at.
  solids_.clear();
  dynamicSolids_.clear();
  for (std::size_t i = 0; i < moving_.size(); ++i) {
    const Slot& s = slots_[static_cast<std::size_t>(moving_[i])];
    if (s.volume->isTrigger) continue;
    solids_.push_back(i);
    if (!s.body->isKinematic) dynamicSolids_.push_back(i);
  }
  for (int pass = 0; pass < kSolverPasses; ++pass) {
    bool pushed = false;
    for (std::size_t i : dynamicSolids_) {
      Slot& A = slots_[static_cast<std::size_t>(moving_[i])];
      QueryAsFiled(A.lo, A.hi, [&](int b) {
        const Slot& B = slots_[static_cast<std::size_t>(b)];
        if (B.volume->isTrigger || !B.volume->IsActiveAndEnabled() || !Overlaps(A.box, B.box)) return;
        const Vec3 push = GroundPushOut(A.box, B.box);
        if (push.x == 0 && push.z == 0) return;
        MoveBody(*A.body, push);
        pushed = true;
      });
    }
    // Each pair once, in moving_'s order, the earlier one first.
    auto pair = [&](std::size_t i, std::size_t j) {
      Slot& A = slots_[static_cast<std::size_t>(moving_[i])];
      Slot& B = slots_[static_cast<std::size_t>(moving_[j])];
      if (A.body == B.body) return;
      const bool dynA = !A.body->isKinematic, dynB = !B.body->isKinematic;
      if (!BoundsOverlap(A.lo, A.hi, B.lo, B.hi) || !Overlaps(A.box, B.box)) return;
      const Vec3 push = GroundPushOut(A.box, B.box);
      if (push.x == 0 && push.z == 0) return;
      // The heavier body gives way less; a kinematic one not at all.
      float shareA = dynA ? 1.0f : 0.0f;
      if (dynA && dynB) {
        const float ma = UsableMass(*A.body), mb = UsableMass(*B.body);
        shareA = mb / (ma + mb);
      }
      PhysicsBody& bodyA = *A.body;
      PhysicsBody& bodyB = *B.body;
      if (dynA && dynB) {
        MoveBody(bodyA, push * shareA, false);
        MoveBody(bodyB, push * (shareA - 1), false);
        ShareMomentum(bodyA, bodyB, Normalized(push));
      } else {
        if (shareA > 0) MoveBody(bodyA, push * shareA);
        if (shareA < 1) MoveBody(bodyB, push * (shareA - 1));
      }
      pushed = true;
    };
    for (std::size_t a = 0; a < solids_.size(); ++a) {
      const std::size_t i = solids_[a];
      if (!slots_[static_cast<std::size_t>(moving_[i])].body->isKinematic) {
        for (std::size_t b = a + 1; b < solids_.size(); ++b) pair(i, solids_[b]);
      } else {
        for (std::size_t j : dynamicSolids_)
          if (j > i) pair(i, j);
      }
    }
    if (!pushed) break;
  }
}

// --- pairs and events ---------------------------------------------------------------------

void PhysicsWorld::Consider(int a, int b) {
  const Slot& A = slots_[static_cast<std::size_t>(a)];
  const Slot& B = slots_[static_cast<std::size_t>(b)];
  if (!B.valid || !B.volume->IsActiveAndEnabled()) return;
  if (B.moving && A.body == B.body) return;  // one body's own volumes never pair
  const bool trigger = A.volume->isTrigger || B.volume->isTrigger;
  if (trigger) {
    if (!Overlaps(A.box, B.box)) return;
  } else {
    const bool dynA = !A.body->isKinematic;
    const bool dynB = B.moving && !B.body->isKinematic;
    if (!dynA && !dynB) return;
    if (!Overlaps(A.box, B.box, kContactSkin)) return;
  }
  Pair p;
  p.kind = trigger ? Kind::Trigger : Kind::Contact;
  if (A.serial < B.serial) {
    p.lo = A.serial, p.hi = B.serial, p.a = a, p.b = b;
  } else {
    p.lo = B.serial, p.hi = A.serial, p.a = b, p.b = a;
  }
  found_.push_back(p);
}

void PhysicsWorld::FindPairs() {
  found_.clear();
  const Vec3 skin{kContactSkin, kContactSkin, kContactSkin};
  for (int a : moving_) {
    const Slot& A = slots_[static_cast<std::size_t>(a)];
    // A kinematic solid pairs with no solid of the grid.
    const Among among = !A.volume->isTrigger && A.body->isKinematic ? Among::Triggers : Among::All;
    Query(A.lo - skin, A.hi + skin, among, [&](int b) { Consider(a, b); });
  }
  // A kinematic solid pairs only with triggers and dynamic solids, which are few: those it
  // looks at directly, without a walk over the cells.
  pairing_.clear();
  for (std::size_t i = 0; i < moving_.size(); ++i) {
    const Slot& s = slots_[static_cast<std::size_t>(moving_[i])];
    if (s.volume->isTrigger || !s.body->isKinematic) pairing_.push_back(i);
  }
  // Each pair of bodies' volumes once, the earlier in moving_ first.
  for (std::size_t i = 0; i < moving_.size(); ++i) {
    const int a = moving_[i];
    const Slot& A = slots_[static_cast<std::size_t>(a)];
    const Vec3 lo = A.lo - skin, hi = A.hi + skin;
    if (!A.volume->isTrigger && A.body->isKinematic) {
      for (std::size_t j : pairing_) {
        const Slot& B = slots_[static_cast<std::size_t>(moving_[j])];
        if (j > i && BoundsOverlap(lo, hi, B.lo, B.hi)) Consider(a, moving_[j]);
      }
      continue;
    }
    QueryMoving(CellsOf(lo, hi), [&](int b) {
      const Slot& B = slots_[static_cast<std::size_t>(b)];
      if (B.order > A.order && BoundsOverlap(lo, hi, B.lo, B.hi)) Consider(a, b);
    });
  }
  std::sort(found_.begin(), found_.end(),
            [](const Pair& x, const Pair& y) { return PairLess(x.lo, x.hi, y.lo, y.hi); });
}

void PhysicsWorld::End(const Pair& p) {
  if (p.kind != Kind::Trigger) return;
  const Slot& A = slots_[static_cast<std::size_t>(p.a)];
  const Slot& B = slots_[static_cast<std::size_t>(p.b)];
  if (!A.volume || !B.volume || !A.valid || !B.valid) return;
  if (!A.volume->IsActiveAndEnabled() || !B.volume->IsActiveAndEnabled()) return;
  if (Overlaps(A.box, B.box)) return;  // it ended for another reason than moving apart
  events_.push_back({EventKind::Exit, p});
}

void PhysicsWorld::Settle() {
  events_.clear();
  std::size_t i = 0, j = 0;
  while (i < pairs_.size() || j < found_.size()) {
    if (j == found_.size() || (i < pairs_.size() && PairLess(pairs_[i].lo, pairs_[i].hi, found_[j].lo, found_[j].hi))) {
      End(pairs_[i++]);
      continue;
    }
    const Pair& now = found_[j++];
    if (i < pairs_.size() && pairs_[i].lo == now.lo && pairs_[i].hi == now.hi) {
      const Pair& before = pairs_[i++];
      if (before.kind == now.kind) continue;  // it goes on
      End(before);
    }
    events_.push_back({now.kind == Kind::Trigger ? EventKind::Enter : EventKind::Collision, now});
  }
  pairs_.swap(found_);
  std::sort(events_.begin(), events_.end(), [](const Event& x, const Event& y) {
    if (x.kind != y.kind) return x.kind < y.kind;
    return PairLess(x.pair.lo, x.pair.hi, y.pair.lo, y.pair.hi);
  });
}

bool PhysicsWorld::Live(int slot, std::uint64_t serial) const {
  const Slot& s = slots_[static_cast<std::size_t>(slot)];
  return s.serial == serial && s.volume && s.volume->IsActiveAndEnabled();
}

void PhysicsWorld::Send(EventKind kind, int self, int other) {
  BoxVolume& volume = *slots_[static_cast<std::size_t>(self)].volume;
  BoxVolume& argument = *slots_[static_cast<std::size_t>(other)].volume;
  const Slot& s = slots_[static_cast<std::size_t>(self)];
  SceneObject* objects[2] = {&volume.Object(), nullptr};
  if (s.moving && s.body && &s.body->Object() != objects[0]) objects[1] = &s.body->Object();
  for (SceneObject* object : objects) {
    if (!object) continue;
    const auto& components = object->Components();
    const std::size_t count = components.size();  // behaviours added by a handler wait
    for (std::size_t k = 0; k < count && k < components.size(); ++k) {
      Behaviour* b = components[k].get();
      if (!b->IsActiveAndEnabled()) continue;
      switch (kind) {
        case EventKind::Exit: b->OnTriggerExit(argument); break;
        case EventKind::Enter: b->OnTriggerEnter(argument); break;
        case EventKind::Collision: b->OnCollisionEnter(argument); break;
      }
    }
  }
}

void PhysicsWorld::Deliver() {
  // Handlers may enable volumes (slots_ may grow) or disable them: work by index and serial.
  for (std::size_t e = 0; e < events_.size(); ++e) {
    const Event ev = events_[e];
    const Pair& p = ev.pair;
    if (!Live(p.a, p.lo) || !Live(p.b, p.hi)) continue;
    Send(ev.kind, p.a, p.b);
    if (!Live(p.a, p.lo) || !Live(p.b, p.hi)) continue;
    Send(ev.kind, p.b, p.a);
  }
  events_.clear();
}

// --- queries ------------------------------------------------------------------------------

std::vector<BoxVolume*> PhysicsWorld::Overlapping(const BoxVolume& volume) const {
  std::vector<BoxVolume*> out;
  AddOverlapping(volume, out);
  return out;
}

void PhysicsWorld::AddOverlapping(const BoxVolume& volume, std::vector<BoxVolume*>& out) const {
  if (volume.slot_ < 0) return;
  const std::uint64_t serial = slots_[static_cast<std::size_t>(volume.slot_)].serial;
  for (const Pair& p : pairs_) {
    int other = -1;
    if (p.lo == serial) other = p.b;
    if (p.hi == serial) other = p.a;
    if (other < 0) continue;
    BoxVolume* v = slots_[static_cast<std::size_t>(other)].volume;
    if (v && v->IsActiveAndEnabled() && volume.IsActiveAndEnabled()) out.push_back(v);
  }
}

void PhysicsWorld::AddOverlappingBody(const PhysicsBody& body, std::vector<BoxVolume*>& out) const {
  auto side = [&](int self, std::uint64_t serial, int other) {
    const Slot& s = slots_[static_cast<std::size_t>(self)];
    const BoxVolume* v = s.volume;
    if (!v || s.serial != serial || v->IsDestroyPending() || !v->IsActiveAndEnabled()) return;
    if (v->AttachedBody() != &body) return;
    BoxVolume* o = slots_[static_cast<std::size_t>(other)].volume;
    if (o && o->IsActiveAndEnabled()) out.push_back(o);
  };
  for (const Pair& p : pairs_) {
    side(p.a, p.lo, p.b);
    side(p.b, p.hi, p.a);
  }
}

bool PhysicsWorld::AreOverlapping(const BoxVolume& a, const BoxVolume& b) const {
  const auto list = Overlapping(a);
  return std::find(list.begin(), list.end(), &b) != list.end();
}

std::optional<RayHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RayFilter filter) const {
  std::optional<RayHit> hit;
  Raycast(std::span<const Vec3>(&origin, 1), direction, maxDistance, filter, std::span(&hit, 1));
  return hit;
}

void PhysicsWorld::Raycast(std::span<const Vec3> origins, Vec3 direction, float maxDistance, RayFilter filter,
                           std::span<std::optional<RayHit>> hits) const {
  assert(hits.size() >= origins.size());
  for (std::optional<RayHit>& hit : hits) hit.reset();
  const Vec3 dir = Normalized(direction);
  if ((dir.x == 0 && dir.y == 0 && dir.z == 0) || !(maxDistance > 0)) return;  // Normalized gives 0 or unit length
  maxDistance = std::min(maxDistance, 1.0e6f);
  for (std::size_t first = 0; first < origins.size(); first += kRaysAtOnce) {
    const std::size_t count = std::min(kRaysAtOnce, origins.size() - first);
    CastTogether(origins.subspan(first, count), dir, maxDistance, filter, hits.subspan(first, count));
  }
}

// Each ray sees exactly the volumes its own walk would have looked at: grid volumes whose
// bounds meet its own bounds, and bodies' volumes in the cells it covers.
void PhysicsWorld::CastTogether(std::span<const Vec3> origins, Vec3 dir, float maxDistance, RayFilter filter,
                                std::span<std::optional<RayHit>> hits) const {
  struct Ray {
    Vec3 origin, lo, hi;
    CellSpan cells;  // that its walk over bodies' volumes covers
    bool everyBody;  // that walk would have looked at every one
    std::uint64_t bestSerial;
  };
  std::array<Ray, kRaysAtOnce> rays;
  std::size_t count = 0;
  std::array<std::size_t, kRaysAtOnce> hitOf{};
  // A grazing hit may lie a rounding error outside the box's bounds: the cells looked at for
  // bodies reach a little further.
  const Vec3 margin{0.01f, 0.01f, 0.01f};
  Vec3 lo, hi;
  CellSpan bodyCells;  // all the rays' (the cells of the bounds of all their bounds)
  for (std::size_t i = 0; i < origins.size(); ++i) {
    const Vec3 origin = origins[i];
    if (!Finite(origin)) continue;
    const Vec3 end = origin + dir * maxDistance;
    Ray& r = rays[count];
    r.origin = origin;
    r.lo = {std::min(origin.x, end.x), std::min(origin.y, end.y), std::min(origin.z, end.z)};
    r.hi = {std::max(origin.x, end.x), std::max(origin.y, end.y), std::max(origin.z, end.z)};
    r.cells = CellsOf(r.lo - margin, r.hi + margin);
    r.everyBody = r.cells.Count() > static_cast<long long>(movingEntries_);
    r.bestSerial = 0;
    const CellSpan& c = r.cells;
    bodyCells = count == 0 ? c
                           : CellSpan{std::min(bodyCells.x0, c.x0), std::min(bodyCells.z0, c.z0),
                                      std::max(bodyCells.x1, c.x1), std::max(bodyCells.z1, c.z1)};
    lo = count == 0 ? r.lo : Vec3{std::min(lo.x, r.lo.x), std::min(lo.y, r.lo.y), std::min(lo.z, r.lo.z)};
    hi = count == 0 ? r.hi : Vec3{std::max(hi.x, r.hi.x), std::max(hi.y, r.hi.y), std::max(hi.z, r.hi.z)};
    hitOf[count++] = i;
  }
  if (count == 0) return;
  auto test = [&](const Slot& s, std::size_t k) {
    Ray& r = rays[k];
    const auto d = RayDistance(s.box, r.origin, dir, maxDistance);
    if (!d) return;
    std::optional<RayHit>& best = hits[hitOf[k]];
    if (best && (*d > best->distance || (*d == best->distance && s.serial > r.bestSerial))) return;
    best = RayHit{s.volume, *d, r.origin + dir * *d};
    r.bestSerial = s.serial;
  };
  // The cheap checks first.
  auto candidate = [&](const Slot& s) {
    if (!s.volume || !s.valid) return false;
    if (filter.ignore && s.body == filter.ignore && s.moving) return false;
    if (s.volume->isTrigger && !filter.hitTriggers) return false;
    return s.volume->IsActiveAndEnabled();
  };
  Query(lo, hi, filter.hitTriggers ? Among::All : Among::Solids, [&](int index) {
    const Slot& s = slots_[static_cast<std::size_t>(index)];
    if (!candidate(s)) return;
    for (std::size_t k = 0; k < count; ++k)
      if (BoundsOverlap(rays[k].lo, rays[k].hi, s.lo, s.hi)) test(s, k);
  });
  QueryMoving(bodyCells, [&](int index) {
    const Slot& s = slots_[static_cast<std::size_t>(index)];
    if (!candidate(s)) return;
    for (std::size_t k = 0; k < count; ++k) {
      const Ray& r = rays[k];
      const CellSpan& c = r.cells;
      if (s.movingLarge || r.everyBody || (s.mx0 <= c.x1 && c.x0 <= s.mx1 && s.mz0 <= c.z1 && c.z0 <= s.mz1))
        test(s, k);
    }
  });
}

}  // namespace engine
