/*
 * Runs the game's rigid bodies, colliders, wheels and ray queries on Bullet. Registering a
 * component or changing a shape mostly sets a flag; Rebuild does the placing later, at the next
 * step, query or count. FixedStep holds the order that matters: place colliders, take in moves
 * made by the game, apply queued forces, run the wheels, step Bullet, write poses back, then send
 * contact events. Each body remembers the pose last exchanged with its transform, and a difference
 * from it is read as a move by the game.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsMemory.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"

namespace eng {

using namespace physics_detail;

namespace {

// Solid contacts closer than this count as touching (Bullet keeps points a little apart).
constexpr float kContactSlop = 0.01f;
// Rays longer than this are cut here (an "infinite" ray still needs an end point).
constexpr float kMaxRayLength = 1.0e6f;
// Used for a collider without a material, so it has friction 0.6 and no bounce, the defaults of
// the struct.
const PhysicMaterial kDefaultMaterial;

// Exact on purpose: the poses compared with it were stored as read from the transform, so an
// untouched transform compares equal and even a tiny move by the game shows. Poses recomputed
// through an inverse may round differently and use Near instead.
bool SameExact(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool SameExact(const Quaternion& a, const Quaternion& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
// The limit is on the squared distance, so 1e-10 means 0.00001 units.
bool Near(const Vector3& a, const Vector3& b) { return (a - b).sqrMagnitude() < 1e-10f; }
// The absolute value is needed because q and -q are the same rotation but have a dot product of
// -1.
bool Near(const Quaternion& a, const Quaternion& b) { return std::fabs(Quaternion::Dot(a, b)) > 1.0f - 1e-7f; }
Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxComp(const Vector3& v) { return std::max(v.x, std::max(v.y, v.z)); }
bool Finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
bool Finite(const btTransform& t) {
  btQuaternion q = t.getRotation();
  return Finite(t.getOrigin()) && std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
         std::isfinite(q.w());
}
float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

std::string NameOf(const Component* c) { return c && c->gameObject() ? c->gameObject()->name() : std::string("?"); }

// Collision objects carry an ObjectTag in their user pointer, while shapes carry a ColliderEntry.
// Both come back as void pointers, so mixing them up would compile and read the wrong type.
const ObjectTag* TagOf(const btCollisionObject* o) { return static_cast<const ObjectTag*>(o->getUserPointer()); }

// The collider a contact point or hit belongs to: a body's compound names its child by index.
ColliderEntry* EntryFor(const btCollisionObject* o, int index) {
  // A collider's own object answers at once, so a triangle number passed as index does no harm
  // there. For a body's compound the index is a position in children, which RecomputeBody adds to
  // the compound in the same order. Without a usable index a body with one child is still
  // unambiguous; with several the answer is null.
  const ObjectTag* tag = TagOf(o);
  if (!tag) return nullptr;
  if (tag->collider) return tag->collider;
  if (!tag->body) return nullptr;
  const auto& kids = tag->body->children;
  if (index >= 0 && index < static_cast<int>(kids.size())) return kids[static_cast<size_t>(index)];
  return kids.size() == 1 ? kids[0] : nullptr;
}

// A trigger riding on a body has its own object, so its body is reached through the collider. Null
// means the object is static.
BodyEntry* BodyOf(const ObjectTag* tag) { return tag->body ? tag->body : (tag->collider ? tag->collider->body : nullptr); }

// For a compound the wrapper holds the child shape, whose user pointer names the collider. While a
// triangle mesh is tested the wrapper may hold a single temporary triangle with no user pointer;
// the object's tag then gives the collider.
const PhysicMaterial& MaterialOf(const btCollisionObjectWrapper* w) {
  const auto* e = static_cast<const ColliderEntry*>(w->getCollisionShape()->getUserPointer());
  if (!e) e = TagOf(w->getCollisionObject()) ? TagOf(w->getCollisionObject())->collider : nullptr;
  if (e && e->collider && e->collider->sharedMaterial()) return *e->collider->sharedMaterial();
  return kDefaultMaterial;
}

// Two touching surfaces use the average of their friction and bounce.
bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                    const btCollisionObjectWrapper* w1, int, int) {
  // Frictions 0.6 and 0.2 give 0.4; bounces 0 and 0.5 give 0.25. Bullet itself would multiply the
  // values. It calls this for objects flagged CF_CUSTOM_MATERIAL_CALLBACK, so AttachOwn and
  // ApplyBodySettings both have to set that flag.
  const PhysicMaterial& a = MaterialOf(w0);
  const PhysicMaterial& b = MaterialOf(w1);
  cp.m_combinedFriction = std::max(0.0f, (a.dynamicFriction + b.dynamicFriction) * 0.5f);
  cp.m_combinedRestitution = std::clamp((a.bounciness + b.bounciness) * 0.5f, 0.0f, 1.0f);
  return true;
}

// Children of a body's compound obey the layer matrix one by one.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
  // A shape that names no collider is let through here; Contacts tests the layers once more before
  // it reports a pair.
  const auto* a = static_cast<const ColliderEntry*>(s0->getUserPointer());
  const auto* b = static_cast<const ColliderEntry*>(s1->getUserPointer());
  if (!a || !b || !a->world) return true;
  return a->world->LayersCollide(a->layer, b->layer);
}

}  // namespace

// Which pairs of Bullet objects may meet at all: two static things never do, nor the parts
// of one body; solids need a moving (non-kinematic) body; triggers need a body on one side.
static bool PairAllowed(const btCollisionObject* o0, const btCollisionObject* o1) {
  // An object without a tag was not made by this world's registration and meets nothing.
  const ObjectTag* a = TagOf(o0);
  const ObjectTag* b = TagOf(o1);
  if (!a || !b) return false;
  BodyEntry* ba = BodyOf(a);
  BodyEntry* bb = BodyOf(b);
  if (!ba && !bb) return false;
  if (ba && ba == bb) return false;
  const bool ta = a->collider && a->collider->trigger;
  const bool tb = b->collider && b->collider->trigger;
  // Two solids where neither can be pushed, such as a kinematic body against a wall, are refused
  // since the solver could do nothing with them. With a trigger on one side a kinematic body is
  // enough, because just the overlap matters.
  if (!ta && !tb) {
    const bool da = a->body && !a->body->rb->isKinematic();
    const bool db = b->body && !b->body->rb->isKinematic();
    if (!da && !db) return false;
  }
  // Layers are settled here when each object stands for one collider. A compound may mix layers,
  // so for it the decision is left to ChildPairAllowed and to Contacts, which know the child.
  if (a->collider && b->collider) {
    const ColliderEntry* ea = a->collider;
    if (!ea->world->LayersCollide(ea->layer, b->collider->layer)) return false;
  }
  return true;
}

namespace {

// With this callback set, Bullet asks it about a new overlapping pair instead of comparing the
// group and mask numbers given when the objects were added. The pair then stays in the cache, so a
// change of layer or kind has no effect on it until Refresh makes Bullet find the pairs again.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    return PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                       static_cast<const btCollisionObject*>(p1->m_clientObject));
  }
};

// A query's view of the world: which colliders it may see.
struct QueryFilter {
  int mask = ~0;
  bool triggers = true;
  const BodyEntry* ignoreBody = nullptr;
  bool Accepts(const ColliderEntry* e) const {
    if (!e || !e->collider) return false;
    if (ignoreBody && e->body == ignoreBody) return false;
    // Read from the object and not from the entry's copy, so a layer changed since the last step
    // already counts for the query.
    const int layer = e->collider->gameObject()->layer();
    if (!(mask & (1 << layer))) return false;
    if (e->collider->isTrigger() && !triggers) return false;
    return true;
  }
  bool AcceptsObject(const btCollisionObject* o) const {
    const ObjectTag* tag = TagOf(o);
    if (!tag) return false;
    // A compound is let through whole, because its children may differ in layer. Each child hit is
    // put to Accepts later.
    if (tag->body) return tag->body != ignoreBody;
    return Accepts(tag->collider);
  }
};

// A hit as the collectors gather it, before ToHit makes a RaycastHit of it. The fraction is the
// share of the cast's length, 0 at the start and 1 at the end.
struct QueryHit {
  ColliderEntry* entry;
  float fraction;
  btVector3 point;
  btVector3 normal;
};

// Exact ray against a box in its own frame (Bullet's iterative convex ray cast is only
// good to a few centimetres on long road slabs, and the wheels stand on such slabs). False
// when the ray misses or starts inside: a ray does not hit a box from within.
bool RayBox(const btTransform& box, const btVector3& half, const btVector3& from, const btVector3& to,
            float& fraction, btVector3& normal) {
  // In the box's frame the ray lies between a pair of faces for t from t0 to t1, and it is inside
  // the box where the three spans overlap. With half = 1, a ray from x = -3 to x = 1 has d = 4, so
  // t0 = 0.5 and t1 = 1: it enters the -x face half way along.
  const btTransform inv = box.inverse();
  const btVector3 a = inv * from;
  const btVector3 d = inv.getBasis() * (to - from);
  float tMin = 0, tMax = 1;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces the ray is either between them all the way or misses the box,
    // and dividing by d would blow up.
    if (std::fabs(d[i]) < 1e-12f) {
      if (a[i] < -half[i] || a[i] > half[i]) return false;
      continue;
    }
    float t0 = (-half[i] - a[i]) / d[i];
    float t1 = (half[i] - a[i]) / d[i];
    float s = -1;
    // Going in the negative direction the ray enters at the positive face, so the two times swap
    // and the normal points the positive way.
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    // The face crossed last on the way in is the one that is hit, so the latest entry time also
    // decides the axis of the normal.
    if (t0 > tMin) {
      tMin = t0;
      axis = i;
      sign = s;
    }
    tMax = std::min(tMax, t1);
    if (tMin > tMax) return false;
  }
  if (axis < 0) return false;  // starts inside
  btVector3 local(0, 0, 0);
  local[axis] = sign;
  normal = box.getBasis() * local;
  fraction = tMin;
  return true;
}

// Ray against a sphere; false when it misses or starts inside.
bool RaySphere(const btVector3& center, float radius, const btVector3& from, const btVector3& to, float& fraction,
               btVector3& normal) {
  const btVector3 d = to - from;
  const btVector3 m = from - center;
  // Putting from + d * t into the sphere's equation gives a*t*t + 2*b*t + c = 0. A ray 4 long
  // aimed at the centre of a unit sphere 3 away has a = 16, b = -12, c = 8; disc is 16 and t = (12
  // - 4) / 16 = 0.5, a hit after 2 units.
  const float a = d.dot(d);
  const float b = m.dot(d);
  const float c = m.dot(m) - radius * radius;
  // c is zero or less when the start is on or inside the sphere, and a is zero for a ray without
  // length, which would divide by zero below.
  if (c <= 0 || a <= 0) return false;
  const float disc = b * b - a * c;
  if (disc < 0) return false;
  const float t = (-b - std::sqrt(disc)) / a;
  if (t < 0 || t > 1) return false;
  fraction = t;
  normal = (m + d * t).normalized();
  return true;
}

// Boxes and spheres are answered exactly here: Bullet's iterative convex ray cast is only
// good to centimetres on long road slabs, and now and then misses one, which a wheel
// standing on it cannot afford.
bool Analytic(const btCollisionShape* s) {
  return s->getShapeType() == BOX_SHAPE_PROXYTYPE || s->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
}

// Call it just for shapes that Analytic accepts, since anything that is not a box is cast to a
// sphere. Bullet keeps a box's half extents with the margin taken off; the version with margin
// gives back the full size.
bool RayShape(const btCollisionShape* s, const btTransform& pose, const btVector3& from, const btVector3& to,
              float& fraction, btVector3& normal) {
  if (s->getShapeType() == BOX_SHAPE_PROXYTYPE)
    return RayBox(pose, static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin(), from, to, fraction, normal);
  return RaySphere(pose.getOrigin(), static_cast<const btSphereShape*>(s)->getRadius(), from, to, fraction, normal);
}

// Hits reach the list by two routes: boxes and spheres through Exact, called from needsCollision,
// and other shapes through Bullet's own cast and addSingleResult. Both push in whatever order
// objects are visited, so the list is unsorted and the callers pick or sort.
struct RayCollector : btCollisionWorld::RayResultCallback {
  QueryFilter filter;
  btVector3 from, to;
  std::vector<QueryHit>* hits = nullptr;  // the world's kept buffer

  void Exact(const btCollisionShape* s, const btTransform& pose, ColliderEntry* e) const {
    float f;
    btVector3 n;
    if (!filter.Accepts(e) || !RayShape(s, pose, from, to, f, n)) return;
    btVector3 p;
    p.setInterpolate3(from, to, f);
    hits->push_back({e, f, p, n});
  }
  // Bullet asks this for an object whose bounds the ray meets, and the exact tests are done on the
  // spot. False then keeps Bullet's own cast away from an object already answered. A compound that
  // also holds other shapes must still go on to that cast.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!filter.AcceptsObject(o)) return false;
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->isCompound()) {
      const auto* comp = static_cast<const btCompoundShape*>(shape);
      bool others = false;
      for (int i = 0; i < comp->getNumChildShapes(); ++i) {
        const btCollisionShape* child = comp->getChildShape(i);
        if (Analytic(child))
          Exact(child, o->getWorldTransform() * comp->getChildTransform(i), EntryFor(o, i));
        else
          others = true;
      }
      return others;
    }
    if (Analytic(shape)) {
      Exact(shape, o->getWorldTransform(), EntryFor(o, -1));
      return false;
    }
    return true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound Bullet puts the child's number in m_triangleIndex; for a mesh it is a
    // triangle.
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const btCollisionShape* shape = r.m_collisionObject->getCollisionShape();
    if (shape->isCompound()) {
      const auto* comp = static_cast<const btCompoundShape*>(shape);
      if (index >= 0 && index < comp->getNumChildShapes() && Analytic(comp->getChildShape(index)))
        return m_closestHitFraction;  // answered exactly already
    }
    ColliderEntry* e = EntryFor(r.m_collisionObject, index);
    // Tested again for the child itself, as needsCollision let a compound through without looking
    // at the layers of its children.
    if (!filter.Accepts(e)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    btVector3 p;
    p.setInterpolate3(from, to, r.m_hitFraction);
    hits->push_back({e, r.m_hitFraction, p, n});
    m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction;  // keep going: every hit is wanted, filtering comes after
  }
};

// Gathers the hits of a swept shape, with Bullet casting against boxes and spheres too. The
// closest fraction is returned unchanged so farther hits still come in: SphereCast throws away
// those at the very start, and a nearest-only search could end with nothing but one of them.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  QueryFilter filter;
  std::vector<QueryHit> hits;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.AcceptsObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderEntry* e = EntryFor(r.m_hitCollisionObject, index);
    if (!filter.Accepts(e)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({e, r.m_hitFraction, r.m_hitPointLocal, n});
    return m_closestHitFraction;
  }
};

struct PairKey {
  int a, b;
  bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
};

// Refs, because game code may destroy a collider after the step that recorded the pair; they are
// tested before use. The range first and count points into stepPoints and holds just until the
// next step refills that list.
struct PairState {
  PairKey key;
  Ref<Collider> a, b;  // a has the lower instance id
  bool trigger = false;
  int first = 0, count = 0;  // its points in the step's point list, oriented for a
  Vector3 impulse;           // on a
};

// One touching point as the manifolds give it, before the points are grouped by pair.
struct RawContact {
  PairKey key;
  int seq;  // manifold order, kept within a pair
  Collider* a;
  Collider* b;
  bool trigger;
  ContactPoint point;
  Vector3 impulse;
};

struct ContactEvent {
  int kind;   // 0 enter, 1 stay, 2 exit
  int index;  // into the step's pairs (enter, stay) or the leaving pairs (exit)
};

}  // namespace

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld* o) : owner(o), dispatcher(&config) {
    // Also what links the pool (and its set-up before main) into every program with physics.
    static const bool pooled = physics_memory::ServesBullet();
    (void)pooled;
    // These callbacks are globals in Bullet, shared by all worlds of the process. That works
    // because the functions keep no state and reach the right world through the collider's entry.
    gContactAddedCallback = &OnContactAdded;
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    world->getPairCache()->setOverlapFilterCallback(&filter);
    // Bullet then updates the bounds of active objects only. Anything static or asleep that gets
    // moved needs updateSingleAabb by hand, or the broad phase would go on looking for it at the
    // old place.
    world->setForceUpdateAllAabbs(false);
  }
  ~Impl() {
    // Bodies and objects first, then the shapes they point at.
    for (auto& b : bodies)
      if (b->inWorld) world->removeRigidBody(b->body.get());
    for (auto& c : colliders)
      if (c->object && c->placement == Placement::OwnObject) world->removeCollisionObject(c->object.get());
    world.reset();
  }

  PhysicsWorld* owner;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter filter;
  // Declared after the configuration, dispatcher, broad phase and solver it is built on, since it
  // keeps pointers to them and must go before they do.
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  // Held by pointer so an entry keeps its address while the list grows: components, tags, shapes
  // and bodies all point at entries.
  std::vector<std::unique_ptr<ColliderEntry>> colliders;  // registration order
  std::vector<std::unique_ptr<BodyEntry>> bodies;
  // Some collider may need a new shape, body or kind of placement. Rebuild clears the flag and
  // looks at all colliders.
  bool structureDirty = false;
  std::vector<PairState> contacts;  // the pairs touching after the last step, by key
  // The step's contact work, kept between steps so a step allocates nothing once warm.
  std::vector<RawContact> raw;
  // May hold more entries than the step has pairs. Contacts fills it from the front and does not
  // shrink it, so its size is not the number of pairs.
  std::vector<PairState> stepPairs;
  std::vector<ContactPoint> stepPoints;
  std::vector<PairState> leaving;
  std::vector<ContactEvent> events;
  Collision collision;

  // ---- shapes ----
  void BuildShape(ColliderEntry* e);
  Bounds ShapeVolume(ColliderEntry* e, float& volume, Vector3& centerLocal) const;
  // ---- placement ----
  BodyEntry* FindOwner(Collider* c) const;
  void Rebuild();
  void Detach(ColliderEntry* e);
  void AttachOwn(ColliderEntry* e);
  void RemoveOwnObject(ColliderEntry* e);
  void WakeTouching(btCollisionObject* o);
  void RecomputeBody(BodyEntry* b);
  void AddBodyToWorld(BodyEntry* b);
  void RemoveBodyFromWorld(BodyEntry* b);
  void ApplyBodySettings(BodyEntry* b);
  btTransform BulletPose(BodyEntry* b, const Vector3& pos, const Quaternion& rot) const;
  // Bullet drops the object's broad-phase proxy with its pairs and contact points and makes a new
  // one, so PairAllowed is asked afresh. Objects that are not in the world have no proxy and are
  // left alone.
  void Refresh(btCollisionObject* o) {
    if (o->getBroadphaseHandle()) world->refreshBroadphaseProxy(o);
  }
  // ---- the step ----
  void SyncIn();
  bool TakeBodyPose(BodyEntry* b);
  void ApplyPending(float dt);
  void RunWheels(float dt);
  void SyncOut();
  void Contacts();
  void Dispatch(const PairState& p, int kind);  // 0 enter, 1 stay, 2 exit
  template <class F>
  void Deliver(Collider* self, F&& call);
  // ---- queries ----
  // Fills `hits` (cleared first). The queries share the kept buffers below: a query runs no
  // game code, so none runs inside another.
  void RayHits(const Vector3& origin, const Vector3& dir, float length, const QueryFilter& f,
               std::vector<QueryHit>& hits);
  std::vector<QueryHit> rayHits;
  bool aabbsStale = false;  // bodies moved by the last step, bounds not yet told
  // The first query after a step pays for the update and later ones return at once. Without it a
  // ray could pass through a body whose new position lies outside its old bounds.
  void FreshAabbs() {
    if (!aabbsStale) return;
    aabbsStale = false;
    world->updateAabbs();
  }
  std::vector<const ColliderEntry*> raySeen;
  bool ClosestRay(const Vector3& origin, const Vector3& dir, float length, const QueryFilter& f, QueryHit& out);
  RaycastHit ToHit(const QueryHit& h, const Vector3& origin, float length) const;
};

// ---- shapes --------------------------------------------------------------------------------

void PhysicsWorld::Impl::BuildShape(ColliderEntry* e) {
  // The collider must be detached first, as an object or compound may still point at the old
  // shape. The shape goes before the mesh because a triangle-mesh shape refers to it.
  e->shape.reset();
  e->mesh.reset();
  e->shapeDirty = false;
  Collider* c = e->collider;
  const Vector3 scale = Abs(c->transform()->lossyScale());
  // Kept with its sign, unlike the scale above, because SyncIn compares it exactly with the
  // transform's scale to tell when the shape is out of date.
  e->builtScale = c->transform()->lossyScale();
  switch (c->shapeKind()) {
    case Collider::ShapeKind::Box: {
      const Vector3 half = Vector3::Scale(Abs(static_cast<BoxCollider*>(c)->size()), scale) * 0.5f;
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // Thin boxes (planes) must not lose their margin inside themselves.
      float margin = std::max(0.0f, std::min(0.04f, 0.5f * std::min(half.x, std::min(half.y, half.z))));
      // A slab 0.02 thick has a half height of 0.01 and gets a margin of 0.005, while a unit cube
      // gets the upper limit of 0.04. Bullet keeps the outer size when the margin of a box
      // changes.
      box->setMargin(margin);
      e->shape = std::move(box);
      break;
    }
    case Collider::ShapeKind::Sphere: {
      // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 2, 1)
      // becomes 1. The lower limit keeps a scale of zero from making a sphere without size.
      float r = static_cast<SphereCollider*>(c)->radius() * MaxComp(scale);
      e->shape = std::make_unique<btSphereShape>(std::max(r, 1e-4f));
      break;
    }
    case Collider::ShapeKind::Capsule: {
      auto* cap = static_cast<CapsuleCollider*>(c);
      float r, halfLen;
      cap->ScaledSize(scale, r, halfLen);
      r = std::max(r, 1e-4f);
      // Bullet measures a capsule's length between the centres of its round ends, hence twice the
      // half length with the radius left out.
      if (cap->direction() == 0)
        e->shape = std::make_unique<btCapsuleShapeX>(r, 2 * halfLen);
      else if (cap->direction() == 2)
        e->shape = std::make_unique<btCapsuleShapeZ>(r, 2 * halfLen);
      else
        e->shape = std::make_unique<btCapsuleShape>(r, 2 * halfLen);
      break;
    }
    case Collider::ShapeKind::Mesh: {
      auto* mc = static_cast<MeshCollider*>(c);
      // The signed scale is used here, so a negative axis mirrors the mesh instead of being lost.
      const Vector3 s = c->transform()->lossyScale();
      const auto& v = mc->vertices();
      const auto& tri = mc->triangles();
      const bool onBody = FindOwner(c) != nullptr;
      // Bullet's triangle-mesh shape is meant for geometry that does not move and has no inside. A
      // mesh on a body or used as a trigger therefore becomes its convex hull, even when it was
      // not marked convex.
      if (mc->convex() || onBody || c->isTrigger()) {
        if (v.empty()) break;
        auto hull = std::make_unique<btConvexHullShape>();
        // False puts off recalculating the bounds until all points are in; otherwise each point
        // added would go over the whole hull again.
        for (const Vector3& p : v) hull->addPoint(ToBt(Vector3::Scale(p, s)), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        e->shape = std::move(hull);
      } else {
        if (tri.size() < 3) break;
        e->mesh = std::make_unique<btTriangleMesh>();
        // Takes the indices three at a time, as positions in the vertex list; one or two left over
        // at the end are ignored.
        for (size_t i = 0; i + 2 < tri.size(); i += 3)
          e->mesh->addTriangle(ToBt(Vector3::Scale(v[static_cast<size_t>(tri[i])], s)),
                               ToBt(Vector3::Scale(v[static_cast<size_t>(tri[i + 1])], s)),
                               ToBt(Vector3::Scale(v[static_cast<size_t>(tri[i + 2])], s)));
        // The shape reads the triangles from e->mesh and makes no copy, so the mesh has to live as
        // long as the shape does.
        auto shape = std::make_unique<btBvhTriangleMeshShape>(e->mesh.get(), true);
        shape->setMargin(0.01f);
        e->shape = std::move(shape);
      }
      break;
    }
    case Collider::ShapeKind::Wheel:
      break;
  }
  // This is how MaterialOf and ChildPairAllowed get from a child shape to its collider. It has to
  // be set again for each new shape.
  if (e->shape) e->shape->setUserPointer(e);
}

// Volume and centre (in the body's local space) of a collider, for the automatic centre of mass.
Bounds PhysicsWorld::Impl::ShapeVolume(ColliderEntry* e, float& volume, Vector3& center) const {
  // Gives RecomputeBody the weight and position of one collider. A mesh counts with the volume of
  // its bounding box, an estimate that is good enough for weighting. The bounds returned are
  // filled in for meshes alone.
  Collider* c = e->collider;
  const Vector3 scale = Abs(c->transform()->lossyScale());
  Bounds local;
  switch (c->shapeKind()) {
    case Collider::ShapeKind::Box: {
      Vector3 size = Vector3::Scale(Abs(static_cast<BoxCollider*>(c)->size()), scale);
      volume = size.x * size.y * size.z;
      break;
    }
    case Collider::ShapeKind::Sphere: {
      float r = static_cast<SphereCollider*>(c)->radius() * MaxComp(scale);
      volume = 4.18879f * r * r * r;
      break;
    }
    case Collider::ShapeKind::Capsule: {
      float r, h;
      static_cast<CapsuleCollider*>(c)->ScaledSize(scale, r, h);
      // A sphere of radius r plus a cylinder of length 2h: pi * r * r * (4/3 * r + 2 * h).
      volume = Mathf::PI * r * r * (1.33333f * r + 2 * h);
      break;
    }
    case Collider::ShapeKind::Mesh: {
      const auto& v = static_cast<MeshCollider*>(c)->vertices();
      if (!v.empty()) {
        local = Bounds(Vector3::Scale(v[0], scale), {});
        for (const Vector3& p : v) local.Encapsulate(Vector3::Scale(p, scale));
      }
      Vector3 s = local.size();
      volume = s.x * s.y * s.z;
      break;
    }
    case Collider::ShapeKind::Wheel:
      volume = 0;
      break;
  }
  // The mesh bounds were gathered in scaled coordinates, so the scale is divided out again before
  // TransformPoint applies it. The lower limit avoids dividing by a scale of zero.
  Vector3 localCenter = c->shapeKind() == Collider::ShapeKind::Mesh
                            ? Vector3{local.center.x / std::max(scale.x, 1e-6f), local.center.y / std::max(scale.y, 1e-6f),
                                      local.center.z / std::max(scale.z, 1e-6f)}
                            : c->shapeCenter();
  Vector3 world = c->transform()->TransformPoint(localCenter);
  center = e->body ? e->body->rb->transform()->InverseTransformPoint(world) : world;
  return local;
}

// ---- placement -----------------------------------------------------------------------------

BodyEntry* PhysicsWorld::Impl::FindOwner(Collider* c) const {
  // Walks from the collider's own object up to the root and takes the nearest body that is
  // registered with a world. A Rigidbody without an entry is passed over, so the collider may then
  // belong to one further up.
  for (Transform* t = c->transform(); t; t = t->parent())
    if (auto* rb = t->gameObject()->GetComponent<Rigidbody>())
      if (rb->entry()) return rb->entry();
  return nullptr;
}

// Returns at once when nothing changed, so steps, queries and counts can all call it first. Poses
// are not its business: a collider that was merely moved is picked up by SyncIn.
void PhysicsWorld::Impl::Rebuild() {
  if (!structureDirty) return;
  structureDirty = false;
  for (auto& up : colliders) {
    ColliderEntry* e = up.get();
    Collider* c = e->collider;
    BodyEntry* owner = FindOwner(c);
    // A trigger keeps an object of its own even on a body, since a compound is one object and
    // CF_NO_CONTACT_RESPONSE applies to the whole of it. A solid without a body is static.
    Placement want = c->shapeKind() == Collider::ShapeKind::Wheel
                         ? Placement::Wheel
                         : (c->isTrigger() || !owner ? Placement::OwnObject : Placement::CompoundChild);
    // An entry that is already right is skipped, so one changed collider does not rebuild the
    // shapes of all the others.
    const bool same = e->placement == want && e->body == owner && !e->shapeDirty && e->trigger == c->isTrigger();
    if (same) continue;
    // Has to come before the body, trigger flag and shape are replaced, because it undoes the old
    // placement and needs the old values for that.
    Detach(e);
    e->body = owner;
    e->trigger = c->isTrigger();
    e->layer = c->gameObject()->layer();
    if (want == Placement::Wheel) {
      e->placement = Placement::Wheel;
      if (owner) {
        owner->wheels.push_back(e);
        // A car on wheels never falls asleep under its driver.
        owner->body->setActivationState(DISABLE_DEACTIVATION);
      }
      continue;
    }
    BuildShape(e);
    // A mesh without usable points has no shape. It stays at Placement::None, outside the world,
    // and is tried again at the next rebuild.
    if (!e->shape) continue;
    if (want == Placement::CompoundChild) {
      owner->children.push_back(e);
      owner->compoundDirty = true;
      e->placement = Placement::CompoundChild;
    } else {
      AttachOwn(e);
    }
  }
  // New children just mark their body, so a compound that gains ten colliders in one pass is put
  // together once.
  for (auto& b : bodies)
    if (b->compoundDirty) RecomputeBody(b.get());
}

void PhysicsWorld::Impl::Detach(ColliderEntry* e) {
  switch (e->placement) {
    case Placement::CompoundChild:
      if (e->body) {
        auto& kids = e->body->children;
        kids.erase(std::remove(kids.begin(), kids.end(), e), kids.end());
        // The compound must never keep a shape that is about to go.
        RecomputeBody(e->body);
      }
      break;
    case Placement::OwnObject:
      RemoveOwnObject(e);
      break;
    case Placement::Wheel:
      if (e->body) {
        auto& w = e->body->wheels;
        w.erase(std::remove(w.begin(), w.end(), e), w.end());
      }
      break;
    case Placement::None:
      break;
  }
  e->placement = Placement::None;
}

void PhysicsWorld::Impl::AttachOwn(ColliderEntry* e) {
  Collider* c = e->collider;
  e->object = std::make_unique<btCollisionObject>();
  e->object->setCollisionShape(e->shape.get());
  e->object->setUserPointer(&e->tag);
  int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  // A trigger still gets contact points, which Contacts turns into events, but the solver pushes
  // nothing because of them.
  if (e->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  e->object->setCollisionFlags(flags);
  e->pos = c->transform()->TransformPoint(c->shapeCenter());
  e->rot = c->transform()->rotation();
  e->object->setWorldTransform(ToBt(e->pos, e->rot));
  world->addCollisionObject(e->object.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
  // Static geometry is only looked at when something moving comes near; a trigger riding on
  // a body moves with it every step.
  e->object->forceActivationState(e->body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  e->placement = Placement::OwnObject;
}

void PhysicsWorld::Impl::WakeTouching(btCollisionObject* o) {
  // Call it before the object is moved or removed: the neighbours are found through the contact
  // manifolds, and those go with the object. A body asleep on top would otherwise stay hanging in
  // the air after its support is gone.
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getBody0() == o) const_cast<btCollisionObject*>(m->getBody1())->activate(true);
    if (m->getBody1() == o) const_cast<btCollisionObject*>(m->getBody0())->activate(true);
  }
}

void PhysicsWorld::Impl::RemoveOwnObject(ColliderEntry* e) {
  if (!e->object) return;
  WakeTouching(e->object.get());
  world->removeCollisionObject(e->object.get());
  e->object.reset();
}

btTransform PhysicsWorld::Impl::BulletPose(BodyEntry* b, const Vector3& pos, const Quaternion& rot) const {
  // Bullet puts a body's origin at its centre of mass, the engine at the transform's position.
  // With an offset of (0, -0.5, 0) and no rotation, a transform at height 2 becomes a Bullet pose
  // at 1.5. SyncOut does the reverse.
  return ToBt(pos + rot * b->comOffset, rot);
}

void PhysicsWorld::Impl::RecomputeBody(BodyEntry* b) {
  b->compoundDirty = false;
  Rigidbody* rb = b->rb;
  Transform* t = rb->transform();
  btCompoundShape* comp = b->compound.get();
  while (comp->getNumChildShapes() > 0) comp->removeChildShapeByIndex(comp->getNumChildShapes() - 1);

  // Centre of mass: the one set by the game, else the volume-weighted centre of the solids.
  if (rb->comSet_) {
    b->com = rb->com_;
  } else {
    float total = 0;
    Vector3 sum, plain;
    // Only solids are in children, so triggers and wheels do not shift the centre of mass.
    for (ColliderEntry* e : b->children) {
      float v = 0;
      Vector3 c;
      ShapeVolume(e, v, c);
      total += v;
      sum += c * v;
      plain += c;
    }
    // A volume of 1 at x = 0 and one of 3 at x = 4 give 12 / 4 = 3. When the volumes are next to
    // nothing the plain average of the centres is used, and a body without colliders gets its own
    // origin.
    if (total > 1e-9f)
      b->com = sum / total;
    else
      b->com = b->children.empty() ? Vector3{} : plain / static_cast<float>(b->children.size());
  }
  // An interpolated body's transform shows a pose up to a step old; unless the game moved it,
  // the body is rebuilt where it was simulated to, or it would lose that step's ground.
  const bool shownByWorld =
      b->inWorld && SameExact(t->position(), b->syncedPos) && SameExact(t->rotation(), b->syncedRot);
  const Vector3 pos = shownByWorld ? b->curPos : t->position();
  const Quaternion rot = shownByWorld ? b->curRot : t->rotation();
  b->syncedScale = t->lossyScale();
  // The centre of mass is stored unscaled, while BulletPose needs it in world units before
  // rotation: (0, -0.5, 0) at scale 2 becomes (0, -1, 0).
  b->comOffset = Vector3::Scale(b->syncedScale, b->com);
  const btTransform pose = BulletPose(b, pos, rot);
  // The colliders hang off the transform as it stands: their places relative to the body come
  // from its shown pose.
  const Vector3 shownPos = t->position();
  const Quaternion shownRot = t->rotation();
  const btTransform inv = BulletPose(b, shownPos, shownRot).inverse();
  const Quaternion invRb = Quaternion::Inverse(shownRot);
  for (ColliderEntry* e : b->children) {
    Collider* c = e->collider;
    const Vector3 cp = c->transform()->TransformPoint(c->shapeCenter());
    const Quaternion cr = c->transform()->rotation();
    // The child's place in the compound is relative to the centre of mass. The pose kept in the
    // entry is relative to the transform's origin, because that is what SyncIn works out to see
    // whether the child has moved on its body.
    comp->addChildShape(inv * ToBt(cp, cr), e->shape.get());
    e->pos = invRb * (cp - shownPos);
    e->rot = invRb * cr;
    e->layer = c->gameObject()->layer();
  }
  comp->recalculateLocalAabb();
  // When the transform still shows what the world wrote, the simulated pose and the remembered one
  // stay as they are. Overwriting them would break the interpolation under way.
  if (!shownByWorld) {
    b->syncedPos = b->curPos = pos;
    b->syncedRot = b->curRot = rot;
  }
  btRigidBody* body = b->body.get();
  body->setWorldTransform(pose);
  // Both poses have to change together: Bullet derives a kinematic body's velocity from the
  // difference between them, and a rebuild must not look like motion.
  body->setInterpolationWorldTransform(pose);
  // Comes after the children are in place, as the inertia is calculated from the compound.
  ApplyBodySettings(b);
  if (b->inWorld) {
    world->updateSingleAabb(body);
    Refresh(body);  // child indices changed: old contacts must go
  }
}

void PhysicsWorld::Impl::ApplyBodySettings(BodyEntry* b) {
  Rigidbody* rb = b->rb;
  btRigidBody* body = b->body.get();
  int flags = body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  flags &= ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (rb->isKinematic()) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // Setting a mass of zero makes Bullet flag the body as static. The collision flags are
    // therefore written after the mass, which leaves it kinematic.
    body->setMassProps(0, btVector3(0, 0, 0));
    body->setCollisionFlags(flags);
    body->setActivationState(DISABLE_DEACTIVATION);
  } else {
    // The starting value is the inertia of a unit cube, a sixth of the mass on each axis, so 6 kg
    // gives 1. It is kept for a body without solid colliders, which could not turn at all with an
    // inertia of zero.
    btVector3 inertia(rb->mass() / 6.0f, rb->mass() / 6.0f, rb->mass() / 6.0f);
    if (b->compound->getNumChildShapes() > 0) b->compound->calculateLocalInertia(rb->mass(), inertia);
    body->setMassProps(rb->mass(), inertia);
    body->setCollisionFlags(flags);
    // A body with wheels stays awake. One that has just stopped being kinematic needs the forced
    // call to be able to sleep again, since Bullet's plain setter does not leave
    // DISABLE_DEACTIVATION.
    if (!b->wheels.empty())
      body->setActivationState(DISABLE_DEACTIVATION);
    else if (body->getActivationState() == DISABLE_DEACTIVATION)
      body->forceActivationState(ACTIVE_TAG);
  }
  // Bullet's world-space inertia depends on the values just set and on the rotation; EffectiveMass
  // reads it during the wheel pass.
  body->updateInertiaTensor();
  const auto c = rb->constraints();
  using RC = RigidbodyConstraints;
  // A factor of zero on an axis makes Bullet drop the forces and impulses along it, which is how a
  // frozen axis is held.
  body->setLinearFactor(btVector3(HasFlag(c, RC::FreezePositionX) ? 0 : 1, HasFlag(c, RC::FreezePositionY) ? 0 : 1,
                                  HasFlag(c, RC::FreezePositionZ) ? 0 : 1));
  body->setAngularFactor(btVector3(HasFlag(c, RC::FreezeRotationX) ? 0 : 1, HasFlag(c, RC::FreezeRotationY) ? 0 : 1,
                                   HasFlag(c, RC::FreezeRotationZ) ? 0 : 1));
  if (rb->useGravity()) {
    // The flag decides whether Bullet overwrites this body's gravity when it is added or when the
    // world's gravity changes. Gravity is stored as a force, so it is set after the mass.
    body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(ToBt(owner->gravity()));
  } else {
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  }
  body->setDamping(0, 0);  // drag is applied the engine's way in ApplyPending
  // A body slower than 0.1 units and 0.1 radians per second may fall asleep once it has stayed so
  // for Bullet's waiting time.
  body->setSleepingThresholds(0.1f, 0.1f);
}

void PhysicsWorld::Impl::AddBodyToWorld(BodyEntry* b) {
  if (b->inWorld) return;
  world->addRigidBody(b->body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  b->inWorld = true;
  ApplyBodySettings(b);  // adding resets gravity
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyEntry* b) {
  if (!b->inWorld) return;
  WakeTouching(b->body.get());
  world->removeRigidBody(b->body.get());
  b->inWorld = false;
}

// ---- the step ------------------------------------------------------------------------------

bool PhysicsWorld::Impl::TakeBodyPose(BodyEntry* b) {
  Transform* t = b->rb->transform();
  const Vector3 pos = t->position();
  const Quaternion rot = t->rotation();
  // Both sides were read from the transform, so equality means that nobody has written to it since
  // the world last did. Returning here keeps resting bodies asleep.
  if (SameExact(pos, b->syncedPos) && SameExact(rot, b->syncedRot)) return false;
  // Moved by the game: the body is placed there, keeping its velocity.
  btTransform pose = BulletPose(b, pos, rot);
  b->body->setWorldTransform(pose);
  b->body->setInterpolationWorldTransform(pose);
  b->body->activate(true);
  b->syncedPos = b->curPos = pos;
  b->syncedRot = b->curRot = rot;
  if (b->inWorld) world->updateSingleAabb(b->body.get());
  return true;
}

void PhysicsWorld::Impl::SyncIn() {
  for (auto& up : bodies) {
    BodyEntry* b = up.get();
    Transform* t = b->rb->transform();
    // The children's shapes are built to scale, so a new body scale puts all of them out of date.
    if (!SameExact(t->lossyScale(), b->syncedScale)) {
      for (ColliderEntry* e : b->children) e->shapeDirty = true;
      structureDirty = true;
      continue;  // the rebuild takes the new pose as well
    }
    TakeBodyPose(b);
    const Vector3 pos = b->syncedPos;
    const Quaternion rot = b->syncedRot;
    const Quaternion invRb = Quaternion::Inverse(rot);
    for (ColliderEntry* e : b->children) {
      Collider* c = e->collider;
      if (c->gameObject()->layer() != e->layer) {
        e->layer = c->gameObject()->layer();
        // Pairs were accepted or refused by the old layer, so they have to be found again.
        Refresh(b->body.get());
      }
      if (!SameExact(c->transform()->lossyScale(), e->builtScale)) {
        e->shapeDirty = true;
        structureDirty = true;
        continue;
      }
      // A collider on the body's own object cannot drift relative to the body.
      if (c->transform() == t) continue;
      const Vector3 rp = invRb * (c->transform()->TransformPoint(c->shapeCenter()) - pos);
      const Quaternion rr = invRb * c->transform()->rotation();
      // These poses went through an inverse and may round differently each time. An exact
      // comparison would rebuild the compound at nearly every step while the body turns.
      if (!Near(rp, e->pos) || !Near(rr, e->rot)) b->compoundDirty = true;
    }
    if (b->compoundDirty) RecomputeBody(b);
  }
  for (auto& up : colliders) {
    ColliderEntry* e = up.get();
    if (e->placement != Placement::OwnObject) continue;
    Collider* c = e->collider;
    Transform* t = c->transform();
    if (c->gameObject()->layer() != e->layer) {
      e->layer = c->gameObject()->layer();
      Refresh(e->object.get());
    }
    if (!SameExact(t->lossyScale(), e->builtScale)) {
      e->shapeDirty = true;
      structureDirty = true;
      continue;
    }
    const Vector3 pos = t->TransformPoint(c->shapeCenter());
    const Quaternion rot = t->rotation();
    // No tolerance is needed here, since an untouched transform gives the same numbers again. A
    // static collider that did not move costs nothing more.
    if (SameExact(pos, e->pos) && SameExact(rot, e->rot)) continue;
    if (!e->body) WakeTouching(e->object.get());  // what rested on it must notice
    e->pos = pos;
    e->rot = rot;
    e->object->setWorldTransform(ToBt(pos, rot));
    // The object is usually asleep as far as Bullet is concerned, so Bullet would not update its
    // bounds by itself.
    world->updateSingleAabb(e->object.get());
  }
  // Does something just when a changed scale was found above; other structural changes were dealt
  // with before this pass.
  Rebuild();
}

void PhysicsWorld::Impl::ApplyPending(float dt) {
  for (auto& up : bodies) {
    BodyEntry* b = up.get();
    Rigidbody* rb = b->rb;
    btRigidBody* body = b->body.get();
    // The end of the last step is the start of this one. PreUpdate blends between the two, and
    // SyncOut falls back to this pose when the simulation breaks down.
    b->prevPos = b->curPos;
    b->prevRot = b->curRot;
    if (rb->isKinematic()) {
      if (b->hasMovePos || b->hasMoveRot) {
        // The body sweeps to the target; Bullet derives its velocity from the move.
        Vector3 p = b->hasMovePos ? b->movePos : b->curPos;
        Quaternion q = b->hasMoveRot ? b->moveRot : b->curRot;
        // The interpolation pose is left where it was on purpose. Bullet compares the two over the
        // step to get the velocity with which the body pushes others aside.
        body->setWorldTransform(BulletPose(b, p, q));
      }
    } else {
      if (b->hasMovePos || b->hasMoveRot) {
        Vector3 p = b->hasMovePos ? b->movePos : b->curPos;
        Quaternion q = b->hasMoveRot ? b->moveRot : b->curRot;
        btTransform pose = BulletPose(b, p, q);
        body->setWorldTransform(pose);
        // For a dynamic body the move is a jump: both poses are set, and the velocity it had
        // carries on unchanged.
        body->setInterpolationWorldTransform(pose);
      }
      const bool pushed = b->force.sqrMagnitude() > 0 || b->torque.sqrMagnitude() > 0 || b->impulse.sqrMagnitude() > 0 ||
                          b->angularImpulse.sqrMagnitude() > 0 || b->deltaV.sqrMagnitude() > 0 ||
                          b->deltaW.sqrMagnitude() > 0 || b->angularAccel.sqrMagnitude() > 0;
      // Forces of zero must not wake the body, or it could never sleep.
      if (pushed) {
        body->activate(true);
        body->applyCentralForce(ToBt(b->force));
        body->applyTorque(ToBt(b->torque));
        body->applyCentralImpulse(ToBt(b->impulse));
        body->applyTorqueImpulse(ToBt(b->angularImpulse));
        // Read after the impulses, which change the velocity at once, so that both add up. The
        // queued velocity changes ignore mass; the factor drops their part along frozen axes. An
        // angular acceleration becomes a change of velocity by multiplying with dt.
        btVector3 v = body->getLinearVelocity() + ToBt(b->deltaV) * body->getLinearFactor();
        btVector3 w = body->getAngularVelocity() + ToBt(b->deltaW + b->angularAccel * dt) * body->getAngularFactor();
        body->setLinearVelocity(v);
        body->setAngularVelocity(w);
      }
      // Drag the engine's way: a share of the velocity per second.
      if (body->isActive()) {
        // With a drag of 0.5 and dt = 0.02 the body keeps 0.99 of its velocity per step. The lower
        // limit of zero keeps a large drag from reversing the motion.
        btVector3 v = body->getLinearVelocity() * std::max(0.0f, 1.0f - rb->drag() * dt);
        btVector3 w = body->getAngularVelocity() * std::max(0.0f, 1.0f - rb->angularDrag() * dt);
        // Also clears velocity that a now frozen axis still had from before it was frozen.
        v *= body->getLinearFactor();
        w *= body->getAngularFactor();
        const float maxW = rb->maxAngularVelocity();
        if (w.length2() > maxW * maxW) w *= maxW / w.length();
        body->setLinearVelocity(v);
        body->setAngularVelocity(w);
      }
    }
    // After pushes and drag but before the solver: Dispatch uses this to report how fast two
    // bodies met, not how they move once the contact is resolved.
    b->preVel = FromBt(body->getLinearVelocity());
    b->preAngVel = FromBt(body->getAngularVelocity());
    // Whatever was queued counts for one step. It is cleared for kinematic bodies too, so it does
    // not pile up and burst out when they turn dynamic.
    b->force = b->torque = b->impulse = b->angularImpulse = b->deltaV = b->deltaW = b->angularAccel = Vector3{};
  }
}

void PhysicsWorld::Impl::SyncOut() {
  for (auto& up : bodies) {
    BodyEntry* b = up.get();
    Rigidbody* rb = b->rb;
    btRigidBody* body = b->body.get();
    // Remembered before the flags are cleared, since a kinematic body is written back further down
    // only if it had a target.
    const bool moved = b->hasMovePos || b->hasMoveRot;
    b->hasMovePos = b->hasMoveRot = false;
    // One body with a NaN or infinite value could spread it to others through contacts, so it is
    // put back to where the step began.
    if (!Finite(body->getWorldTransform()) || !Finite(body->getLinearVelocity()) ||
        !Finite(body->getAngularVelocity())) {
      Debug::LogError("Physics: the rigid body of '" + NameOf(rb) +
                      "' left the finite range and was put back at rest where it was");
      btTransform pose = BulletPose(b, b->prevPos, b->prevRot);
      body->setWorldTransform(pose);
      body->setInterpolationWorldTransform(pose);
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
      body->clearForces();
    }
    if (!rb->isKinematic()) {
      // ApplyPending capped the spin before the step, but contacts can raise it again.
      const float maxW = rb->maxAngularVelocity();
      btVector3 w = body->getAngularVelocity();
      if (w.length2() > maxW * maxW) body->setAngularVelocity(w * (maxW / w.length()));
    }
    // A kinematic body without a target, or a body asleep, has not been moved by the step, and its
    // transform is left alone.
    if ((rb->isKinematic() && !moved) || !body->isActive()) continue;
    const btTransform& pose = body->getWorldTransform();
    const Quaternion rot = FromBt(pose.getRotation()).normalized();
    // Takes the centre-of-mass offset off again, the reverse of BulletPose.
    const Vector3 pos = FromBt(pose.getOrigin()) - rot * b->comOffset;
    Transform* t = rb->transform();
    t->SetPositionAndRotation(pos, rot);
    // Read back from the transform, because storing through a parent may round. Keeping pos itself
    // could make the next SyncIn see a move that the game did not make.
    b->syncedPos = t->position();
    b->syncedRot = t->rotation();
    b->curPos = pos;
    b->curRot = rot;
  }
  // Triggers riding on bodies follow them now, so queries between steps see them in place.
  for (auto& up : colliders) {
    ColliderEntry* e = up.get();
    if (e->placement != Placement::OwnObject || !e->body) continue;
    Transform* t = e->collider->transform();
    // Worked out after all bodies were written, so a trigger follows the final pose of its body in
    // this step.
    e->pos = t->TransformPoint(e->collider->shapeCenter());
    e->rot = t->rotation();
    e->object->setWorldTransform(ToBt(e->pos, e->rot));
  }
  // The broad phase learns the new poses when something asks (a query before the next step);
  // if nothing does, the next step's own pass over the bounds does it, not a second one here.
  aabbsStale = true;
}


// ---- wheels --------------------------------------------------------------------------------
//
// Each wheel casts its suspension ray, the spring and damper give the load, and the tyre
// force is what it takes to make the contact roll without slipping (along the wheel: the
// wheel's spin and the ground speed agree; across it: no sideways speed), limited by the
// friction curves. Past the limit the tyre slides on the curve's lower value. The wheel's
// spin follows from motor torque, brake torque and the tyre force.

namespace {

// A wheel surface at 12 over ground passing at 10 gives 2 / 12, about 0.17; a locked wheel at 10
// gives -1. The lower limit of 0.5 keeps tiny speeds near standstill from counting as full slip.
float SlipRatio(float wheelSpeed, float groundSpeed) {
  float d = std::max(std::max(std::fabs(wheelSpeed), std::fabs(groundSpeed)), 0.5f);
  return (wheelSpeed - groundSpeed) / d;
}

// Mass a force at `rel` (from the centre of mass) along `dir` moves, for this body alone.
float EffectiveMass(const btRigidBody* body, const btVector3& rel, const btVector3& dir) {
  // Pushing away from the centre of mass also turns the body, which makes it feel lighter at that
  // point. A push straight through the centre gets the full mass. Zero stands for a body that
  // cannot be moved.
  btVector3 rc = rel.cross(dir);
  float inv = body->getInvMass() + rc.dot(body->getInvInertiaTensorWorld() * rc);
  return inv > 1e-9f ? 1.0f / inv : 0.0f;
}

}  // namespace

void PhysicsWorld::Impl::RunWheels(float dt) {
  struct Contact {
    WheelCollider* w;
    ColliderEntry* ground;
    Vector3 origin, up, point, normal;
    float distance, load;
  };
  static std::vector<Contact> grounded;  // kept: wheels are grounded every step
  for (auto& up : bodies) {
    BodyEntry* b = up.get();
    if (b->wheels.empty() || !b->inWorld) continue;
    btRigidBody* body = b->body.get();
    const bool dynamic = !b->rb->isKinematic();
    const btVector3 com = body->getCenterOfMassPosition();
    grounded.clear();
    float totalLoad = 0;
    // Suspension: ray, compression, load.
    for (ColliderEntry* e : b->wheels) {
      auto* w = static_cast<WheelCollider*>(e->collider);
      Transform* t = w->transform();
      const Vector3 upDir = t->up();
      const Vector3 origin = t->TransformPoint(w->center_);
      // The ray starts at the top of the travel and reaches to the bottom of the wheel when fully
      // extended: travel 0.3 and radius 0.35 give 0.65.
      const float length = w->suspensionDistance_ + w->radius_;
      // The wheel stands on what its layer collides with, but not on triggers or on its own car.
      QueryFilter f;
      f.mask = owner->CollisionMaskOf(w->gameObject()->layer());
      f.triggers = false;
      f.ignoreBody = b;
      QueryHit h{};
      if (!ClosestRay(origin, upDir * -1.0f, length, f, h)) {
        w->grounded_ = false;
        w->compression_ = 0;
        w->sprungMass_ = 0;
        w->hit_ = WheelHit{};
        continue;
      }
      const float distance = h.fraction * length;
      // With a length of 0.65 and ground at 0.45 the compression is 0.2. A target of 0.5 on a
      // travel of 0.3 puts the rest point at 0.15, so a spring of 35000 pushes with 35000 * 0.05 =
      // 1750 N before damping.
      const float compression = length - distance;
      const float rest = (1.0f - w->spring_.targetPosition) * w->suspensionDistance_;
      const btVector3 rel = ToBt(origin) - com;
      // Positive while the car sinks towards the ground, so the damper adds to the load then and
      // takes from it on the rebound.
      float closing = -Vector3::Dot(FromBt(body->getVelocityInLocalPoint(rel)), upDir);
      if (h.entry->body && h.entry->body != b)
        closing += Vector3::Dot(FromBt(h.entry->body->body->getVelocityInLocalPoint(h.point - h.entry->body->body->getCenterOfMassPosition())), upDir);
      float load = w->spring_.spring * (compression - rest) + w->spring_.damper * closing;
      // The ground can push a wheel but not pull it down.
      load = std::max(0.0f, load);
      w->grounded_ = true;
      // The reported value stays within the travel; the load above was worked out from the full
      // compression, so bottoming out pushes harder.
      w->compression_ = std::min(compression, w->suspensionDistance_);
      grounded.push_back({w, h.entry, origin, upDir, FromBt(h.point), FromBt(h.normal).normalized(), distance, load});
      totalLoad += load;
    }
    const float mass = dynamic ? b->rb->mass() : 0.0f;
    // Tyres.
    for (const Contact& c : grounded) {
      WheelCollider* w = c.w;
      // Each tyre is given its part of the car by load. This needs the total, which is why all
      // suspension rays are done before the first tyre.
      const float share = totalLoad > 1e-6f ? c.load / totalLoad : 0.0f;
      w->sprungMass_ = mass * share;
      const Quaternion wheelRot = w->transform()->rotation() * Quaternion::AngleAxis(w->steerAngle_, Vector3::up());
      Vector3 fwd = Vector3::ProjectOnPlane(wheelRot * Vector3::forward(), c.normal).normalized();
      // With the wheel pointing almost straight along the ground's normal the projection has no
      // usable length, and the unsteered direction is tried instead.
      if (fwd.sqrMagnitude() < 0.5f) fwd = Vector3::ProjectOnPlane(w->transform()->forward(), c.normal).normalized();
      // With the normal up and the wheel facing forward this points to the right.
      const Vector3 side = Vector3::Cross(c.normal, fwd);
      const btVector3 rel = ToBt(c.point) - com;
      Vector3 v = FromBt(body->getVelocityInLocalPoint(rel));
      // Kinematic ground is left null, so it carries the wheel at its own speed but gets no push
      // back.
      btRigidBody* groundBody = c.ground->body && !c.ground->body->rb->isKinematic() ? c.ground->body->body.get() : nullptr;
      if (c.ground->body)
        v -= FromBt(c.ground->body->body->getVelocityInLocalPoint(ToBt(c.point) - c.ground->body->body->getCenterOfMassPosition()));
      const float vLong = Vector3::Dot(v, fwd);
      const float vLat = Vector3::Dot(v, side);
      const float r = std::max(w->radius_, 0.01f);
      // The wheel is a solid disc: 20 kg at radius 0.35 gives 1.225. The lower limit keeps the
      // divisions below from exploding for tiny wheels.
      const float inertia = std::max(0.5f * w->mass_ * r * r, 0.01f);
      const float tm = w->motorTorque_;
      const float tb = std::max(0.0f, w->brakeTorque_);
      float omega = w->omega_;
      float fl = 0, fs = 0, newOmega = omega;
      // The share keeps the tyres from each correcting the whole car. With four equal loads each
      // one stops about a quarter of the mass, and together they stop it once.
      const float mLong = dynamic ? share * EffectiveMass(body, rel, ToBt(fwd)) : 0.0f;
      const float mLat = dynamic ? share * EffectiveMass(body, rel, ToBt(side)) : 0.0f;
      if (mLong > 1e-6f && c.load > 0) {
        // The force f sought makes rim and ground agree after the step: (omega + (torque - f * r)
        // * dt / inertia) * r = vLong + f * dt / mLong. Solved for f, this is the divisor and
        // rolling the quotient.
        const float a = r * r * dt / inertia + dt / mLong;
        auto rolling = [&](float torque) { return ((omega + torque * dt / inertia) * r - vLong) / a; };
        bool locked = false;
        if (tb <= 0) {
          fl = rolling(tm);
        } else {
          // A brake works against the wheel's spin, or against the rolling direction if the wheel
          // hardly turns. Zero means both stand still, and then the wheel is tried as locked.
          const float dir = std::fabs(omega) > 1e-3f ? Sign(omega) : (std::fabs(vLong) > 1e-3f ? Sign(vLong) : 0.0f);
          bool tryLock = dir == 0;
          if (!tryLock) {
            fl = rolling(tm - tb * dir);
            const float spin = (vLong + fl * dt / mLong) / r;
            // The brake would turn the wheel backwards within this step, which a brake cannot do,
            // so it is tried as locked instead.
            if (Sign(spin) != dir && std::fabs(spin) > 1e-4f) tryLock = true;
          }
          if (tryLock) {
            // stop is the force that halts the ground under the tyre within this step, and hold
            // the torque the brake must then supply to keep the wheel still. If the brake is
            // strong enough the wheel locks; otherwise it turns on against the full brake torque.
            const float stop = -vLong * mLong / dt;
            const float hold = tm + inertia * omega / dt - stop * r;
            if (std::fabs(hold) <= tb) {
              fl = stop;
              locked = true;
            } else {
              fl = rolling(tm - tb * Sign(hold));
            }
          }
        }
        // The force that would cancel all sideways speed in one step, before the limit of grip is
        // applied.
        fs = -vLat * mLat / dt;
        const WheelFrictionCurve& fc = w->forward_;
        const WheelFrictionCurve& sc = w->sideways_;
        const float maxLong = c.load * fc.extremumValue * fc.stiffness;
        const float maxLat = c.load * sc.extremumValue * sc.stiffness;
        // These are the shares of the grip in use. Where there is no grip but a force is wanted,
        // the huge value makes sure that the tyre counts as sliding.
        const float ql = maxLong > 1e-6f ? fl / maxLong : (fl != 0 ? 1e6f : 0.0f);
        const float qs = maxLat > 1e-6f ? fs / maxLat : (fs != 0 ? 1e6f : 0.0f);
        const float k = ql * ql + qs * qs;
        // Shares of 0.6 and 0.8 give k = 1 and just hold. At 0.9 and 1.2, k is 2.25, so both are
        // divided by 1.5 and land on the ellipse at 0.6 and 0.8 again, keeping their direction.
        if (k > 1.0f) {
          // Sliding: the force sits on the friction ellipse, lowered to the curve's value at
          // the slip the tyre had.
          const float slipLong = std::fabs(SlipRatio(omega * r, vLong));
          const float ground = std::sqrt(vLong * vLong + vLat * vLat);
          const float slipLat = std::fabs(vLat) / std::max(ground, 0.5f);
          // Once sliding, the slip counts as at least the extremum, so the falling part of the
          // curve is read and not the rising one. The result is a ratio to the peak: the default
          // curve gives 0.5 from a slip of 0.8 on.
          const float muL = fc.extremumValue > 1e-6f ? fc.Evaluate(std::max(slipLong, fc.extremumSlip)) / fc.extremumValue : 0.0f;
          const float muS = sc.extremumValue > 1e-6f ? sc.Evaluate(std::max(slipLat, sc.extremumSlip)) / sc.extremumValue : 0.0f;
          const float scale = 1.0f / std::sqrt(k);
          fl = ql * scale * maxLong * muL;
          fs = qs * scale * maxLat * muS;
          // A sliding wheel is no longer tied to the ground, so its spin follows from the torques
          // and the tyre force that is left.
          newOmega = omega + (tm - fl * r) * dt / inertia;
          if (tb > 0) {
            const float db = tb * dt / inertia;
            // The brake takes off at most the spin there is, so it stops the wheel without turning
            // it backwards.
            newOmega = std::fabs(newOmega) <= db ? 0.0f : newOmega - Sign(newOmega) * db;
          }
          newOmega *= std::max(0.0f, 1.0f - w->dampingRate_ * dt / inertia);
        } else {
          // While the tyre grips, the spin is set from the ground speed after the step, so
          // rounding cannot build up into slip.
          newOmega = locked ? 0.0f : (vLong + fl * dt / mLong) / r;
        }
      } else {
        newOmega = omega + tm * dt / inertia;
        if (tb > 0) {
          const float db = tb * dt / inertia;
          newOmega = std::fabs(newOmega) <= db ? 0.0f : newOmega - Sign(newOmega) * db;
        }
      }
      // The slip is reported for the state the tyre force leads to, so a gripping tyre shows
      // nearly none.
      const float vLongAfter = mLong > 1e-6f ? vLong + fl * dt / mLong : vLong;
      const float vLatAfter = mLat > 1e-6f ? vLat + fs * dt / mLat : vLat;
      const float groundAfter = std::sqrt(vLongAfter * vLongAfter + vLatAfter * vLatAfter);
      w->omega_ = newOmega;
      w->hit_.collider = c.ground->collider;
      w->hit_.point = c.point;
      w->hit_.normal = c.normal;
      w->hit_.forwardDir = fwd;
      w->hit_.sidewaysDir = side;
      w->hit_.force = c.load;
      w->hit_.forwardSlip = SlipRatio(newOmega * r, vLongAfter);
      w->hit_.sidewaysSlip = vLatAfter / std::max(groundAfter, 0.5f);
      if (dynamic) {
        // Raising the point along the suspension changes the lever to the centre of mass, and with
        // it how far the car rolls and pitches under tyre forces.
        const Vector3 at = c.point + c.up * w->forceAppPointDistance_;
        const Vector3 force = c.up * c.load + fwd * fl + side * fs;
        if (Vector3(force).isFinite()) {
          body->applyForce(ToBt(force), ToBt(at) - com);
          if (groundBody) {
            // A sleeping body would not react to the force, so it is woken before it gets the
            // opposite of what the car received.
            groundBody->activate(true);
            groundBody->applyForce(ToBt(force * -1.0f), ToBt(c.point) - groundBody->getCenterOfMassPosition());
          }
        }
      }
    }
    // Wheels in the air spin freely under their torques.
    for (ColliderEntry* e : b->wheels) {
      auto* w = static_cast<WheelCollider*>(e->collider);
      // Grounded wheels had their spin set above and just take part in the two lines that follow.
      if (!w->grounded_) {
        const float r = std::max(w->radius_, 0.01f);
        const float inertia = std::max(0.5f * w->mass_ * r * r, 0.01f);
        float omega = w->omega_ + w->motorTorque_ * dt / inertia;
        if (w->brakeTorque_ > 0) {
          const float db = w->brakeTorque_ * dt / inertia;
          omega = std::fabs(omega) <= db ? 0.0f : omega - Sign(omega) * db;
        }
        omega *= std::max(0.0f, 1.0f - w->dampingRate_ * dt / inertia);
        w->omega_ = omega;
      }
      // From radians per second to turns per minute: 10.47 gives 100.
      w->rpm_ = w->omega_ * 60.0f / (2.0f * Mathf::PI);
      // Kept within one turn in either direction, so that the angle stays precise on a long drive.
      w->spinAngle_ = std::fmod(w->spinAngle_ + w->omega_ * dt * Mathf::Rad2Deg, 360.0f);
    }
  }
}

// ---- contacts ------------------------------------------------------------------------------

void PhysicsWorld::Impl::Contacts() {
  raw.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    if (m->getNumContacts() == 0 || !PairAllowed(o0, o1)) continue;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      ColliderEntry* e0 = EntryFor(o0, p.m_index0);
      ColliderEntry* e1 = EntryFor(o1, p.m_index1);
      if (!e0 || !e1 || e0 == e1) continue;
      const bool trigger = e0->trigger || e1->trigger;
      // A trigger needs a real overlap, while solids count as touching up to the slop, because
      // Bullet lets resting bodies keep a small gap.
      if (trigger ? p.getDistance() >= 0 : p.getDistance() > kContactSlop) continue;
      // Needed because PairAllowed does not look at layers when a body's compound is involved.
      if (!owner->LayersCollide(e0->layer, e1->layer)) continue;
      const int id0 = e0->collider->GetInstanceID(), id1 = e1->collider->GetInstanceID();
      // The lower id is put first, so a pair has the same key whichever way round Bullet holds it.
      // Otherwise a swap between steps would look like an exit and an enter.
      const bool flip = id1 < id0;
      RawContact r{PairKey{flip ? id1 : id0, flip ? id0 : id1}, static_cast<int>(raw.size()),
                   flip ? e1->collider : e0->collider, flip ? e0->collider : e1->collider, trigger, {}, {}};
      if (!trigger) {
        // Bullet's normal points from body 1 towards body 0.
        Vector3 normal = FromBt(p.m_normalWorldOnB);
        // The normal is to point towards a; when a is Bullet's second object it has to be turned
        // round.
        if (flip) normal = normal * -1.0f;
        r.point.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
        r.point.normal = normal;
        r.point.separation = p.getDistance();
        r.point.thisCollider = r.a;
        r.point.otherCollider = r.b;
        r.impulse = normal * p.getAppliedImpulse();
      }
      raw.push_back(r);
    }
  }
  // Group the points by pair, each pair's points in the manifolds' order.
  std::sort(raw.begin(), raw.end(), [](const RawContact& x, const RawContact& y) {
    // The sort is not stable, so the running number decides within a pair and keeps the order of
    // points repeatable.
    if (x.key.a != y.key.a || x.key.b != y.key.b) return x.key < y.key;
    return x.seq < y.seq;
  });
  size_t pairs = 0;
  stepPoints.clear();
  for (size_t i = 0; i < raw.size(); ++i) {
    const RawContact& r = raw[i];
    // The list is sorted, so a key that differs from the one before starts a new pair. Its slot in
    // stepPairs is reused and all its fields are set afresh.
    if (i == 0 || raw[i - 1].key < r.key) {
      if (stepPairs.size() <= pairs) stepPairs.emplace_back();
      PairState& s = stepPairs[pairs++];
      s.key = r.key;
      s.a = r.a;
      s.b = r.b;
      s.trigger = r.trigger;
      s.first = static_cast<int>(stepPoints.size());
      s.count = 0;
      s.impulse = Vector3{};
    }
    if (r.trigger) continue;
    PairState& s = stepPairs[pairs - 1];
    stepPoints.push_back(r.point);
    ++s.count;
    s.impulse += r.impulse;
  }
  // Enter, stay and exit in a fixed order, gathered before any game code runs.
  events.clear();
  size_t leavers = 0;
  // Copied to a list of its own, because contacts is replaced before the events are sent and the
  // old pair would be gone by then.
  auto leave = [&](const PairState& old) {
    if (leaving.size() <= leavers) leaving.emplace_back();
    PairState& l = leaving[leavers];
    l.key = old.key;
    l.a = old.a;
    l.b = old.b;
    l.trigger = old.trigger;
    l.first = l.count = 0;
    l.impulse = Vector3{};
    events.push_back({2, static_cast<int>(leavers++)});
  };
  size_t pi = 0, ni = 0;
  // Walks two lists sorted by key side by side. Old pairs (1,2) and (1,5) against new pairs (1,5)
  // and (3,4) give an exit, a stay and an enter, in that order.
  while (pi < contacts.size() || ni < pairs) {
    if (ni == pairs || (pi < contacts.size() && contacts[pi].key < stepPairs[ni].key)) {
      const PairState& s = contacts[pi];
      // A collider taken out of the world (off, inactive, destroyed) leaves without a word.
      if (s.a && s.b && s.a->entry() && s.b->entry()) leave(s);
      ++pi;
    } else if (pi == contacts.size() || stepPairs[ni].key < contacts[pi].key) {
      events.push_back({0, static_cast<int>(ni)});
      ++ni;
    } else {
      // A collider that became or stopped being a trigger ends the old kind of contact and begins
      // the new one, so each enter gets its matching exit.
      if (contacts[pi].trigger != stepPairs[ni].trigger) {
        leave(contacts[pi]);
        events.push_back({0, static_cast<int>(ni)});
      } else {
        events.push_back({1, static_cast<int>(ni)});
      }
      ++pi;
      ++ni;
    }
  }
  // Replaced before any callback runs: when a callback removes a collider, Remove takes its pairs
  // out of the new list, and no exit follows at the next step.
  contacts.assign(stepPairs.begin(), stepPairs.begin() + static_cast<std::ptrdiff_t>(pairs));
  for (const ContactEvent& e : events) Dispatch(e.kind == 2 ? leaving[e.index] : stepPairs[e.index], e.kind);
}

// Calls the callback on every component of the collider's object, and of its body's.
template <class F>
void PhysicsWorld::Impl::Deliver(Collider* self, F&& call) {
  GameObject* targets[2] = {self->gameObject(), nullptr};
  if (auto* e = self->entry(); e && e->body)
    if (Rigidbody* rb = e->body->rb; rb->gameObject() != self->gameObject()) targets[1] = rb->gameObject();
  for (GameObject* go : targets) {
    if (!go) continue;
    // A callback may destroy the object or switch it off, so both are checked again before each
    // component. The loop goes by index and reads the size each time, because components may come
    // and go meanwhile.
    Ref<GameObject> ref(go);
    for (size_t i = 0; ref && go->activeInHierarchy() && i < go->components().size(); ++i) {
      Component* c = go->components()[i].get();
      if (c->alive()) call(c);
    }
  }
}

void PhysicsWorld::Impl::Dispatch(const PairState& p, int kind) {
  Collider* a = p.a.get();
  Collider* b = p.b.get();
  // An earlier event of this step may have destroyed one of the two.
  if (!a || !b) return;
  auto bodyOf = [](Collider* c) -> Rigidbody* {
    auto* e = c->entry();
    return e && e->body ? e->body->rb : nullptr;
  };
  auto velocityOf = [](Collider* c) -> Vector3 {
    auto* e = c->entry();
    return e && e->body ? e->body->preVel : Vector3{};
  };
  static const char* kTrigger[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
  static const char* kCollision[] = {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"};
  if (p.trigger) {
    auto side = [&](Collider* self, Collider* other) {
      Ref<Collider> otherRef(other);
      Deliver(self, [&](Component* c) {
        Engine::Guard(kTrigger[kind], c, [&] {
          // A component called before this one may have destroyed the other collider.
          if (!otherRef) return;
          if (kind == 0) c->OnTriggerEnter(other);
          else if (kind == 1) c->OnTriggerStay(other);
          else c->OnTriggerExit(other);
        });
      });
    };
    side(a, b);
    // Checked again, since the first side's callbacks may have destroyed b.
    if (p.b) side(b, a);
    return;
  }
  // One collision record, filled afresh for each side (its point list keeps its capacity).
  auto make = [&](Collider* self, Collider* other, bool flip) -> const Collision& {
    // Both sides use the same record, and the second call of make overwrites it; a callback that
    // wants to keep something has to copy it.
    Collision& col = collision;
    col.collider = other;
    col.rigidbody = bodyOf(other);
    col.transform = col.rigidbody ? col.rigidbody->transform() : other->transform();
    col.gameObject = col.transform->gameObject();
    col.relativeVelocity = velocityOf(other) - velocityOf(self);
    col.impulse = flip ? p.impulse * -1.0f : p.impulse;
    col.contacts.clear();
    // After an exit there is no contact left, so the point list stays empty.
    if (kind != 2) {
      col.contacts.assign(stepPoints.begin() + p.first, stepPoints.begin() + p.first + p.count);
      if (flip)
        for (ContactPoint& cp : col.contacts) {
          // The points were stored as a sees them; for b the normal and the two colliders change
          // places.
          cp.normal = cp.normal * -1.0f;
          std::swap(cp.thisCollider, cp.otherCollider);
        }
    }
    return col;
  };
  auto side = [&](Collider* self, Collider* other, bool flip) {
    const Collision& col = make(self, other, flip);
    Deliver(self, [&](Component* c) {
      Engine::Guard(kCollision[kind], c, [&] {
        if (kind == 0) c->OnCollisionEnter(col);
        else if (kind == 1) c->OnCollisionStay(col);
        else c->OnCollisionExit(col);
      });
    });
  };
  side(a, b, false);
  if (p.a && p.b) side(b, a, true);
}

// ---- queries -------------------------------------------------------------------------------

void PhysicsWorld::Impl::RayHits(const Vector3& origin, const Vector3& dir, float length, const QueryFilter& f,
                                 std::vector<QueryHit>& hits) {
  hits.clear();
  RayCollector cb;
  cb.filter = f;
  cb.from = ToBt(origin);
  cb.to = ToBt(origin + dir * length);
  cb.hits = &hits;
  FreshAabbs();
  world->rayTest(cb.from, cb.to, cb);
}

bool PhysicsWorld::Impl::ClosestRay(const Vector3& origin, const Vector3& dir, float length, const QueryFilter& f,
                                    QueryHit& out) {
  RayHits(origin, dir, length, f, rayHits);
  const auto& hits = rayHits;
  if (hits.empty()) return false;
  // Hits come in no particular order, so the smallest fraction is looked for.
  out = *std::min_element(hits.begin(), hits.end(),
                          [](const QueryHit& x, const QueryHit& y) { return x.fraction < y.fraction; });
  return true;
}

RaycastHit PhysicsWorld::Impl::ToHit(const QueryHit& h, const Vector3& origin, float length) const {
  RaycastHit r;
  r.point = FromBt(h.point);
  r.normal = FromBt(h.normal).normalized();
  // The fraction refers to the length of the cast, so the caller must pass the shortened length
  // and not the one it was first asked for.
  r.distance = h.fraction * length;
  r.collider = h.entry->collider;
  r.rigidbody = h.entry->body ? h.entry->body->rb : nullptr;
  r.transform = r.rigidbody ? r.rigidbody->transform() : r.collider->transform();
  return r;
}

namespace {

// A usable ray: finite, with a direction and a positive length. Its length is cut to a
// finite one so Bullet gets an end point.
bool PrepareRay(const Vector3& origin, const Vector3& direction, float& maxDistance, Vector3& dir) {
  // An infinite distance is welcome and is cut further down; NaN is not, as it would slip through
  // the comparisons.
  if (!origin.isFinite() || !direction.isFinite() || std::isnan(maxDistance)) return false;
  if (direction.sqrMagnitude() < 1e-12f || !(maxDistance > 0)) return false;
  dir = direction / direction.magnitude();
  maxDistance = std::min(maxDistance, kMaxRayLength);
  return true;
}

}  // namespace

// ---- PhysicsWorld --------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(this)) {
  impl_->world->setGravity(ToBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
  // Components that outlive the world must not reach back into it.
  for (auto& c : impl_->colliders) {
    c->collider->world_ = nullptr;
    c->collider->entry_ = nullptr;
  }
  for (auto& b : impl_->bodies) {
    b->rb->world_ = nullptr;
    b->rb->entry_ = nullptr;
  }
}

PhysicsWorld& CurrentPhysicsWorld() { return Engine::current().System<PhysicsWorld>(); }

void PhysicsWorld::setGravity(const Vector3& g) {
  if (!g.isFinite()) {
    Debug::LogError("Physics: refused a non-finite gravity " + g.ToString());
    return;
  }
  gravity_ = g;
  impl_->world->setGravity(ToBt(g));
  // Bullet's own setter passes over sleeping bodies, so each body is given the new value here.
  for (auto& b : impl_->bodies) impl_->ApplyBodySettings(b.get());
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
    Debug::LogError("Physics: layer numbers must be from 0 to 31 (got " + std::to_string(layer1) + " and " +
                    std::to_string(layer2) + ")");
    return;
  }
  // Nothing to change, and finding all pairs again would be wasted work.
  if (GetIgnoreLayerCollision(layer1, layer2) == ignore) return;
  // Both rows are written, so a single look-up answers for either order. For layers 3 and 8, row 3
  // gets bit 8 and row 8 gets bit 3.
  if (ignore) {
    ignore_[layer1] |= 1u << layer2;
    ignore_[layer2] |= 1u << layer1;
  } else {
    ignore_[layer1] &= ~(1u << layer2);
    ignore_[layer2] &= ~(1u << layer1);
  }
  // Pairs already found were judged by the old matrix.
  for (auto& b : impl_->bodies)
    if (b->inWorld) impl_->Refresh(b->body.get());
  for (auto& c : impl_->colliders)
    if (c->object && c->placement == Placement::OwnObject) impl_->Refresh(c->object.get());
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
  return (ignore_[layer1] >> layer2) & 1u;
}

int PhysicsWorld::CollisionMaskOf(int layer) const {
  if (layer < 0 || layer > 31) return 0;
  // The rows hold what is ignored, so turned over they give what is collided with, in the form a
  // query mask has.
  return static_cast<int>(~ignore_[layer]);
}

void PhysicsWorld::FixedStep(float dt) {
  // Written as a negation so that NaN is refused as well.
  if (!(dt > 0) || !std::isfinite(dt)) return;
  Impl& m = *impl_;
  m.Rebuild();
  // Moves are taken in before forces are applied, so a force acts on the body where the game put
  // it. The wheels come after that and read velocities that already include pushes and drag.
  m.SyncIn();
  m.ApplyPending(dt);
  m.RunWheels(dt);
  m.aabbsStale = false;  // the step starts by bringing every moving object's bounds up to date
  // Zero substeps makes Bullet take exactly one step of length dt. The caller already steps at a
  // fixed rate, and Bullet must not divide the time again.
  m.world->stepSimulation(dt, 0);
  m.SyncOut();
  m.Contacts();
}

void PhysicsWorld::PreUpdate() {
  Engine* e = Engine::currentOrNull();
  if (!e) return;
  const float step = e->fixedDeltaTime();
  const float since = static_cast<float>(e->timeAsDouble() - e->fixedTime());
  // With a step of 0.02 and 0.005 gone since the last one, alpha is 0.25: a quarter of the way
  // from the previous pose to the current one.
  const float alpha = step > 0 ? std::clamp(since / step, 0.0f, 1.0f) : 1.0f;
  for (auto& up : impl_->bodies) {
    BodyEntry* b = up.get();
    Rigidbody* rb = b->rb;
    if (rb->interpolation() == RigidbodyInterpolation::None || rb->isKinematic() || !b->body->isActive()) continue;
    Transform* t = rb->transform();
    if (!SameExact(t->position(), b->syncedPos) || !SameExact(t->rotation(), b->syncedRot)) continue;  // moved by the game
    Vector3 pos;
    Quaternion rot;
    if (rb->interpolation() == RigidbodyInterpolation::Interpolate) {
      pos = Vector3::Lerp(b->prevPos, b->curPos, alpha);
      rot = Quaternion::Slerp(b->prevRot, b->curRot, alpha);
    } else {
      // Goes on from the last simulated position at its present speed, while the rotation is held.
      pos = b->curPos + FromBt(b->body->getLinearVelocity()) * since;
      rot = b->curRot;
    }
    t->SetPositionAndRotation(pos, rot);
    // Remembered as the world's own writing, or the next SyncIn would take the shown pose for a
    // move by the game and set the body back to it.
    b->syncedPos = t->position();
    b->syncedRot = t->rotation();
  }
}

void PhysicsWorld::SyncTransforms() {
  impl_->Rebuild();
  impl_->SyncIn();
  // Queries right after this call must find the moved objects at their new place.
  impl_->world->updateAabbs();
  impl_->aabbsStale = false;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) {
  Vector3 dir;
  if (!PrepareRay(origin, direction, maxDistance, dir)) return false;
  // Takes in new or changed colliders, but not moved transforms; those are seen after
  // SyncTransforms or the next step.
  impl_->Rebuild();
  QueryFilter f;
  f.mask = layerMask;
  f.triggers = triggers == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers
                                                              : triggers == QueryTriggerInteraction::Collide;
  QueryHit h{};
  if (!impl_->ClosestRay(origin, dir, maxDistance, f, h)) return false;
  if (hit) *hit = impl_->ToHit(h, origin, maxDistance);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  RaycastAll(origin, direction, maxDistance, layerMask, triggers, out);
  return out;
}

void PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                              QueryTriggerInteraction triggers, std::vector<RaycastHit>& out) {
  out.clear();
  Vector3 dir;
  if (!PrepareRay(origin, direction, maxDistance, dir)) return;
  impl_->Rebuild();
  QueryFilter f;
  f.mask = layerMask;
  f.triggers = triggers == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers
                                                              : triggers == QueryTriggerInteraction::Collide;
  auto& hits = impl_->rayHits;
  impl_->RayHits(origin, dir, maxDistance, f, hits);
  // Sorted before repeats are dropped, so the hit kept for a collider is its nearest and the
  // result runs from near to far.
  std::sort(hits.begin(), hits.end(), [](const QueryHit& x, const QueryHit& y) { return x.fraction < y.fraction; });
  // One hit per collider (a mesh can be crossed by the ray more than once): the nearest.
  auto& seen = impl_->raySeen;
  seen.clear();
  for (const QueryHit& h : hits) {
    if (std::find(seen.begin(), seen.end(), h.entry) != seen.end()) continue;
    seen.push_back(h.entry);
    out.push_back(impl_->ToHit(h, origin, maxDistance));
  }
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hit,
                              float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  Vector3 dir;
  if (!PrepareRay(origin, direction, maxDistance, dir) || !std::isfinite(radius) || !(radius > 0)) return false;
  impl_->Rebuild();
  SweepCollector cb;
  cb.filter.mask = layerMask;
  cb.filter.triggers = triggers == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers
                                                                      : triggers == QueryTriggerInteraction::Collide;
  btSphereShape sphere(radius);
  btTransform from = ToBt(origin, Quaternion::identity());
  btTransform to = ToBt(origin + dir * maxDistance, Quaternion::identity());
  impl_->FreshAabbs();
  // Fractions refer to the path of the centre, so the distance reported is how far the sphere
  // travels before it touches.
  impl_->world->convexSweepTest(&sphere, from, to, cb);
  // A collider the sphere already overlaps where it starts is not a hit.
  const QueryHit* best = nullptr;
  for (const QueryHit& h : cb.hits)
    if (h.fraction > 1e-6f && (!best || h.fraction < best->fraction)) best = &h;
  if (!best) return false;
  if (hit) *hit = impl_->ToHit(*best, origin, maxDistance);
  return true;
}

int PhysicsWorld::bodyCount() {
  impl_->Rebuild();
  int n = 0;
  for (auto& b : impl_->bodies) n += b->inWorld ? 1 : 0;
  return n;
}

int PhysicsWorld::colliderCount() {
  impl_->Rebuild();
  int n = 0;
  // Wheels and colliders without a usable shape are not counted.
  for (auto& c : impl_->colliders) n += c->placement == Placement::CompoundChild || c->placement == Placement::OwnObject;
  return n;
}

// ---- registration --------------------------------------------------------------------------

void PhysicsWorld::Add(Collider* c) {
  // Adding twice does nothing. A new collider just gets its entry here; its shape and place follow
  // in Rebuild, when its body may have been registered too.
  if (c->entry_) return;
  auto e = std::make_unique<ColliderEntry>();
  e->collider = c;
  e->world = this;
  e->tag.collider = e.get();
  c->entry_ = e.get();
  c->world_ = this;
  impl_->colliders.push_back(std::move(e));
  impl_->structureDirty = true;
}

void PhysicsWorld::Remove(Collider* c) {
  ColliderEntry* e = c->entry_;
  if (!e) return;
  // Done while the entry is still whole, as it wakes neighbours and takes the shape out of Bullet
  // before the entry is erased below.
  impl_->Detach(e);
  // Its contacts are forgotten: switched on again it enters afresh, and it never exits.
  const int id = c->GetInstanceID();
  std::erase_if(impl_->contacts, [id](const PairState& p) { return p.key.a == id || p.key.b == id; });
  c->entry_ = nullptr;
  c->world_ = nullptr;
  auto& v = impl_->colliders;
  v.erase(std::remove_if(v.begin(), v.end(), [e](const auto& p) { return p.get() == e; }), v.end());
}

void PhysicsWorld::ShapeChanged(Collider* c) {
  if (!c->entry_) return;
  // This is what forces a new shape. PlacementChanged sets the general flag alone, so Rebuild
  // keeps the shape if body and trigger state turn out the same.
  c->entry_->shapeDirty = true;
  impl_->structureDirty = true;
}

void PhysicsWorld::PlacementChanged(Collider* c) {
  if (!c->entry_) return;
  impl_->structureDirty = true;
}

void PhysicsWorld::Add(Rigidbody* rb) {
  if (rb->entry_) return;
  auto b = std::make_unique<BodyEntry>();
  b->rb = rb;
  b->tag.body = b.get();
  b->compound = std::make_unique<btCompoundShape>();
  // No motion state is given: SyncIn and SyncOut carry the poses themselves.
  btRigidBody::btRigidBodyConstructionInfo info(rb->mass(), nullptr, b->compound.get());
  b->body = std::make_unique<btRigidBody>(info);
  b->body->setUserPointer(&b->tag);
  rb->entry_ = b.get();
  rb->world_ = this;
  BodyEntry* raw = b.get();
  impl_->bodies.push_back(std::move(b));
  // The body is not in the world yet, so this takes its pose from the transform. It has to happen
  // before the body is added, or Bullet would start it at the origin.
  impl_->RecomputeBody(raw);
  // Takes up the velocity kept in the component, where Remove stores it, so switching a body off
  // and on does not stop it.
  raw->body->setLinearVelocity(ToBt(rb->velocity_));
  raw->body->setAngularVelocity(ToBt(rb->angularVelocity_));
  impl_->AddBodyToWorld(raw);
  // Both ends of the interpolation start at the present pose, so the first frame does not blend in
  // from the origin.
  raw->prevPos = raw->curPos = raw->syncedPos;
  raw->prevRot = raw->curRot = raw->syncedRot;
  // Colliders that were static until now may belong to it.
  impl_->structureDirty = true;
}

void PhysicsWorld::Remove(Rigidbody* rb) {
  BodyEntry* b = rb->entry_;
  if (!b) return;
  rb->velocity_ = FromBt(b->body->getLinearVelocity());
  rb->angularVelocity_ = FromBt(b->body->getAngularVelocity());
  impl_->RemoveBodyFromWorld(b);
  // Its colliders stay in the world as static ones (or join a body further up).
  for (auto& up : impl_->colliders) {
    ColliderEntry* e = up.get();
    if (e->body != b) continue;
    // Triggers riding on the body have objects of their own, which must leave the world. Compound
    // children have none and go with the compound, while their entries wait for Rebuild to place
    // them anew.
    if (e->placement == Placement::OwnObject) impl_->RemoveOwnObject(e);
    e->placement = Placement::None;
    e->body = nullptr;
    impl_->structureDirty = true;
  }
  b->children.clear();
  b->wheels.clear();
  rb->entry_ = nullptr;
  rb->world_ = nullptr;
  auto& v = impl_->bodies;
  v.erase(std::remove_if(v.begin(), v.end(), [b](const auto& p) { return p.get() == b; }), v.end());
}

void PhysicsWorld::SyncBody(Rigidbody* rb) {
  // Lets a move made by the game reach Bullet at once instead of at the next step.
  if (rb->entry_) impl_->TakeBodyPose(rb->entry_);
}

void PhysicsWorld::BodySettingsChanged(Rigidbody* rb) {
  BodyEntry* b = rb->entry_;
  if (!b) return;
  // The component already holds the new setting; Bullet's flag still tells the old one.
  const bool wasKinematic = b->body->isKinematicObject();
  if (wasKinematic != rb->isKinematic()) {
    // A body changing kind re-enters the world so its pairs are judged again.
    impl_->RemoveBodyFromWorld(b);
    impl_->ApplyBodySettings(b);
    impl_->AddBodyToWorld(b);
    impl_->structureDirty = true;  // a mesh on it may need its hull
  } else {
    impl_->ApplyBodySettings(b);
  }
  // Done at once if the compound was marked, so the body's mass centre and inertia are right
  // before the next step.
  if (b->compoundDirty) impl_->RecomputeBody(b);
}

}  // namespace eng
