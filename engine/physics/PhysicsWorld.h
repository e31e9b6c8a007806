#pragma once
// The run's physics: bodies, volumes, their pairs and events, one per Runtime.
//
// Each fixed step (0.02 scaled seconds; none while the time scale is 0):
//   1. step hooks run (a driving model applies its forces here);
//   2. enabled bodies on active objects are integrated (see PhysicsBody);
//   3. solid volumes of dynamic bodies are pushed out of the solid volumes of other bodies
//      and of body-less objects, by the shortest move on the ground plane; the velocity
//      component into the contact is removed. Two dynamic bodies share the move by mass and
//      go on at one common speed along the contact (momentum kept, no bounce), so a bus
//      shoves a light body along;
//   4. pairs are found, then events are delivered.
//
// Pairs. Two enabled volumes on active objects, of different bodies, at least one of them
// belonging to a body:
//   - a trigger pair while they overlap (true 3D boxes) and at least one is a trigger;
//     OnTriggerEnter when it starts, OnTriggerExit when it ends because they moved apart;
//   - a contact while two solid volumes overlap or touch (within kContactSkin) and at least
//     one belongs to a dynamic body; OnCollisionEnter when it starts, nothing while it lasts.
// Disabling, deactivating or destroying a volume ends its pairs silently, with no exit; if it
// comes back while still overlapping, its pairs start again (with enter events). A pair that
// ends while the boxes still overlap (a body disabled, a trigger flag changed) ends silently.
//
// Events go to the enabled behaviours on the volume's own object and on its body's object
// (once each when that is the same object), with the other volume as argument. A step's
// events are delivered after its pairs are settled: first exits, then enters, then
// collisions, each in the order the volumes were enabled, the earlier-enabled volume's side
// first. Handlers may disable, destroy, enable or move anything: an event side is skipped
// when either volume was disabled, deactivated or destroyed earlier in the delivery, and a
// volume moved by a handler is seen at its new place in the next step.
//
// Broad phase: volumes without a live body sit in a uniform grid on the ground plane, each
// cell listing its volumes' bounds and kind (trigger or solid); the cells near the middle of
// the world are found by column and row in a flat index, those farther out by hashing. Each
// step reads a packed list of what every such volume was filed from (its object's world
// stamp, its box fields and kind) and looks closer only at those where one changed: it
// compares their object's (and, once per group of siblings, their ancestors') local pose and
// re-files those that moved. Volumes of bodies are compared with the grid cells they cover (a
// kinematic body's solids with the triggers alone). After the contacts are resolved, the
// volumes of bodies are chained by cell over the flat index, so that they find each other,
// and rays and queries find them, without looking at every one. A steady step does not
// allocate.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Obb.h"

namespace engine {

class Runtime;
class SceneObject;
class PhysicsBody;
class BoxVolume;
class Transform;

struct RayHit {
  BoxVolume* volume = nullptr;
  float distance = 0;
  Vec3 point;
};

struct RayFilter {
  const PhysicsBody* ignore = nullptr;  // the caster's own body
  bool hitTriggers = false;
};

class PhysicsWorld {
public:
  static constexpr float kContactSkin = 0.01f;   // a resting contact lasts while this close
  static constexpr float kCellSize = 10;         // grid cell edge on the ground plane
  static constexpr int kMaxCellsPerVolume = 64;  // larger volumes are checked by every query
  static constexpr int kSolverPasses = 4;

  // The run's world, created on first use and hooked into the fixed steps.
  static PhysicsWorld& Of(Runtime& runtime);

  explicit PhysicsWorld(Runtime& runtime);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // One fixed step (the runtime's fixed-step hook calls it).
  void Step(float dt);
  // Runs at the start of every step, before bodies move, for the run's lifetime.
  void AddStepHook(std::function<void(float)> hook) { stepHooks_.push_back(std::move(hook)); }

  // The volumes in a pair with this one (trigger pairs and contacts) as of the last step,
  // leaving out any disabled since.
  std::vector<BoxVolume*> Overlapping(const BoxVolume& volume) const;
  // The same, added to `out`: a caller that keeps its list allocates nothing.
  void AddOverlapping(const BoxVolume& volume, std::vector<BoxVolume*>& out) const;
  // What AddOverlapping adds for each volume attached to the body (enabled, on an active
  // object, not being destroyed), in no set order: found from the pairs, not from the body's
  // tree.
  void AddOverlappingBody(const PhysicsBody& body, std::vector<BoxVolume*>& out) const;
  bool AreOverlapping(const BoxVolume& a, const BoxVolume& b) const;
  // The nearest volume along a ray, as the volumes stood at the last step.
  std::optional<RayHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, RayFilter filter = {}) const;
  // The same for several rays along one direction (a car looking ahead from both front
  // corners), with one walk over the grid: hits[i] is what Raycast(origins[i], ...) gives.
  void Raycast(std::span<const Vec3> origins, Vec3 direction, float maxDistance, RayFilter filter,
               std::span<std::optional<RayHit>> hits) const;

  // Registration, from the components' OnEnable and OnDisable.
  void Add(PhysicsBody& body);
  void Remove(PhysicsBody& body);
  void Add(BoxVolume& volume);
  void Remove(BoxVolume& volume);

private:
  // A volume's object and ancestors as last seen, to notice moves and re-parenting.
  struct Link {
    const SceneObject* object = nullptr;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  // Compared bytewise in the step's change check: there must be no padding.
  static_assert(sizeof(Link) == sizeof(std::uintptr_t) + 10 * sizeof(float));
  struct Slot {
    // Looked at every step: kept together at the front.
    BoxVolume* volume = nullptr;          // null: a free slot
    PhysicsBody* body = nullptr;          // the nearest body, live or not
    Link self;                            // the volume's own object as last seen
    const SceneObject* parent = nullptr;  // the first of ancestors, as last seen
    bool seen = false;                    // self, parent and ancestors have been filled in
    bool valid = false;                   // box is made and finite
    bool moving = false;                  // has a live body this step
    bool inGrid = false;
    bool large = false;               // in large_ instead of cells
    bool warned = false;              // a non-finite box has been reported
    mutable std::uint32_t stamp = 0;  // last query that reported it
    int order = -1;                   // its place in moving_, this step
    std::uint64_t serial = 0;         // order of enabling; 0 for a free slot
    Obb box;
    Vec3 lo, hi;                               // world-aligned bounds of box
    int cx0 = 0, cz0 = 0, cx1 = -1, cz1 = -1;  // grid cells, while in the grid
    int mx0 = 0, mz0 = 0, mx1 = -1, mz1 = -1;  // cells it is listed in, while moving
    bool movingLarge = false;                  // in movingLarge_ instead
    std::vector<Link> ancestors;               // parent first
  };
  // A grid volume as its cells list it: a query tests the kind and the bounds without
  // reading the slot, and reports the volume in the first cell that both cover, so it needs
  // no mark either.
  struct Entry {
    Vec3 lo, hi;
    int slot = -1;
    bool trigger = false;
  };
  // What a query looks for: a kinematic car pairs only with triggers, and most rays pass
  // through triggers.
  enum class Among : std::uint8_t { All, Solids, Triggers };
  // A cell's volumes: their slots in the order they were filed (solids are pushed out of in
  // this order), and their bounds with the triggers first.
  struct Filed {
    std::vector<int> filed;
    std::vector<Entry> entries;
    std::size_t triggers = 0;
    void Reserve(std::size_t room) {
      filed.reserve(room);
      entries.reserve(room);
    }
    std::span<const Entry> Of(Among among) const {
      const std::span<const Entry> all(entries);
      return among == Among::All ? all : among == Among::Triggers ? all.first(triggers) : all.subspan(triggers);
    }
    void Add(int slot, const Entry& entry);
    void Drop(int slot);
  };
  // What each step reads of every volume to know that it stayed put, kept apart from the
  // slots: most of the city is looked at through these alone.
  struct Watch {
    const BoxVolume* volume = nullptr;  // null: a free slot
    const Transform* transform = nullptr;
    std::uint64_t worldStamp = 0;  // the object's world stamp when its line was last looked at
    Vec3 center, size;             // the volume's fields when its box was made
    bool filedAsTrigger = false;   // which of a cell's kind lists it is in, while in the grid
    bool still = false;            // filed in the grid, with no body, its line seen
  };
  enum class Kind : std::uint8_t { Trigger, Contact };
  struct Pair {
    std::uint64_t lo = 0, hi = 0;  // serials, lo < hi
    int a = -1, b = -1;            // slots of lo and hi
    Kind kind = Kind::Trigger;
  };
  enum class EventKind : std::uint8_t { Exit, Enter, Collision };
  struct Event {
    EventKind kind;
    Pair pair;
  };

  // What the last full look at a parent's line of ancestors found, within one step; the
  // volumes of sibling objects (enabled one after another) share it.
  struct Memo {
    const SceneObject* parent = nullptr;
    std::size_t depth = 0;
    bool changed = true;
  };

  void Integrate(float dt);
  void UpdateSlot(int index, Memo& memo);
  // A grid volume that nothing moved, resized or destroyed since the last step: most of the
  // city, looked at without a call.
  static bool StaysPut(const Watch& watch);
  static Link LinkOf(const SceneObject& object);
  bool RefreshChain(Slot& slot, Memo& memo, bool& parentsChanged);
  void MakeBox(Slot& slot);
  void Restock();
  void Insert(int index);
  Filed& Cell(int cx, int cz);  // made (or taken from the spares) when missing
  static bool Near(int cx, int cz) {
    return cx >= -kNearCells && cx < kNearCells && cz >= -kNearCells && cz < kNearCells;
  }
  // The cell's lists, if it has any.
  const Filed* CellAt(int cx, int cz) const;
  void Index(int cx, int cz, Filed* cell);
  void Unlink(Slot& slot);
  // The grid cells that bounds on the ground plane cover, first and last column and row.
  struct CellSpan {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    long long Count() const { return static_cast<long long>(x1 - x0 + 1) * (z1 - z0 + 1); }
  };
  static CellSpan CellsOf(Vec3 lo, Vec3 hi);
  // Visits each grid volume of the kind whose bounds meet these, once.
  template <class F>
  void Query(Vec3 lo, Vec3 hi, Among among, F&& visit) const;
  // The same for every kind, in the order a walk over the cells and their volumes as filed
  // first meets each.
  template <class F>
  void QueryAsFiled(Vec3 lo, Vec3 hi, F&& visit) const;
  void SortMoving();
  // Visits each volume of a live body whose cells meet the bounds, once.
  template <class F>
  void QueryMoving(CellSpan cells, F&& visit) const;
  void Resolve();
  // Moves a body out of a contact; with stopInto its velocity into the contact is removed.
  void MoveBody(PhysicsBody& body, Vec3 delta, bool stopInto = true);
  static void ShareMomentum(PhysicsBody& a, PhysicsBody& b, Vec3 normal);
  void FindPairs();
  void Consider(int a, int b);
  void Settle();
  void End(const Pair& pair);
  void Deliver();
  bool Live(int slot, std::uint64_t serial) const;
  void Send(EventKind kind, int self, int other);
  void Warn(PhysicsBody& body, const char* what);
  static constexpr std::size_t kRaysAtOnce = 4;
  void CastTogether(std::span<const Vec3> origins, Vec3 dir, float maxDistance, RayFilter filter,
                    std::span<std::optional<RayHit>> hits) const;

  Runtime& runtime_;
  std::vector<std::function<void(float)>> stepHooks_;
  std::vector<PhysicsBody*> bodies_;
  std::vector<Slot> slots_;
  std::vector<Watch> watch_;  // by slot
  std::vector<int> freeSlots_;
  std::vector<int> moving_;                          // slots with a live body, this step
  std::vector<std::size_t> solids_, dynamicSolids_;  // places in moving_, for Resolve
  std::vector<std::size_t> pairing_;                 // places in moving_, for FindPairs
  // This step's volumes of bodies by cell, over the flat index's ground: a chain of links
  // from each cell's head. Volumes that reach beyond that ground are looked at by every query.
  struct MovingLink {
    int slot = -1;
    int next = -1;
  };
  std::vector<MovingLink> movingLinks_;
  std::vector<int> movingHeads_;     // by place in near_: the first link, or -1
  std::vector<int> movingHeadsSet_;  // places in movingHeads_ set this step
  std::vector<int> movingSmall_;     // volumes in moving_ filed by cell, inside the index or not
  std::vector<int> movingOutside_;   // those of them that reach beyond it
  std::vector<int> movingLarge_;     // volumes in moving_ too large for cells
  std::size_t movingEntries_ = 0;    // cells that the volumes in movingSmall_ cover, together
  using Cells = std::unordered_map<std::uint64_t, Filed>;
  Cells cells_;
  std::vector<Cells::node_type> spareCells_;  // emptied cells, kept for reuse
  Filed large_;
  // The grid's cells near the middle of the world, by column and row over the ground they
  // have covered so far, found without hashing; cells farther out are in cells_ alone.
  static constexpr int kNearCells = 512;  // each way from the origin
  static constexpr int kNearMargin = 8;   // cells the index grows by beyond a new cell
  std::vector<Filed*> near_;
  int nearX0_ = 0, nearZ0_ = 0, nearColumns_ = 0, nearRows_ = 0;
  std::size_t farCells_ = 0;
  std::vector<Pair> pairs_;  // current, sorted by (lo, hi)
  std::vector<Pair> found_;
  std::vector<Event> events_;
  std::uint64_t nextSerial_ = 1;
  mutable std::uint32_t queryStamp_ = 0;
  bool bodiesChanged_ = false;
};

}  // namespace engine
