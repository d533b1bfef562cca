// Contacts: which pairs Bullet considers, which pairs touch after a step, and the messages that
// tell both sides when a contact begins and ends.
#include <algorithm>

#include "platform/physics/world.h"

namespace km::physics::detail {

namespace {

// A new solid contact counts once its points are this close (m); it lasts while Bullet keeps
// any point for the pair, so resting contacts do not flicker.
constexpr float collision_begin_distance = 0.005f;

inline std::uint64_t pair_key(std::uint32_t a, std::uint32_t b) {
  return a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
}

// The object of the body a collider belongs to, when that is not the collider's own object.
ref<game_object> body_object(const collider* c) {
  if (!c) return {};
  const collider_slot* s = c->slot();
  if (!s) return {};
  const body_slot* b = s->parent_body ? s->parent_body : s->follows;
  return b && b->obj != s->obj ? ref<game_object>(b->obj) : ref<game_object>();
}

contact_event make_event(event_kind kind, const pair_state& p) {
  contact_event e{};
  e.kind = kind;
  e.a = p.a;
  e.b = p.b;
  e.a_body = body_object(p.a.get());
  e.b_body = body_object(p.b.get());
  return e;
}

}  // namespace

bool pair_filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
      (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
    return false;
  const auto* a =
      static_cast<const bt_owner*>(static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserPointer());
  const auto* b =
      static_cast<const bt_owner*>(static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserPointer());
  if (!a || !b) return true;
  if (a->body && a->body == b->body) return false;  // parts of one body never touch each other
  if (a->kind == motion::dynamic || b->kind == motion::dynamic) return true;
  // Without a dynamic side only triggers care, and only when something moves.
  return (a->trigger || b->trigger) && (a->kind != motion::fixed || b->kind != motion::fixed);
}

collider_slot* world::resolve(const btCollisionObject* o, int child) const {
  const auto* own = static_cast<const bt_owner*>(o->getUserPointer());
  if (!own) return nullptr;
  if (!own->is_body) return static_cast<collider_slot*>(const_cast<bt_owner*>(own));
  const auto* b = static_cast<const body_slot*>(own);
  if (b->children.empty()) return nullptr;
  if (!b->compound) return b->children[0];
  if (child >= 0 && static_cast<std::size_t>(child) < b->children.size())
    return b->children[static_cast<std::size_t>(child)];
  return nullptr;
}

void world::collect_contacts() {
  const int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    int deepest = 0;
    float d = m->getContactPoint(0).getDistance();
    for (int k = 1; k < points; ++k) {
      const float dk = m->getContactPoint(k).getDistance();
      if (dk < d) {
        d = dk;
        deepest = k;
      }
    }
    const btManifoldPoint& pt = m->getContactPoint(deepest);
    collider_slot* a = resolve(m->getBody0(), pt.m_index0);
    collider_slot* b = resolve(m->getBody1(), pt.m_index1);
    if (!a || !b || a == b) continue;
    const std::uint64_t key = pair_key(a->serial, b->serial);
    auto it = pairs.find(key);
    if (it != pairs.end()) {
      it->second.stamp = step_count;
      continue;
    }
    const bool trigger = a->comp->is_trigger() || b->comp->is_trigger();
    if (d > (trigger ? 0.0f : collision_begin_distance)) continue;
    const pair_state& p =
        pairs.emplace(key, pair_state{ref<collider>(a->comp), ref<collider>(b->comp), step_count, trigger})
            .first->second;
    contact_event e = make_event(trigger ? event_kind::trigger_enter : event_kind::collision_enter, p);
    e.point = to_km((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
    e.normal_on_a = to_km(pt.m_normalWorldOnB);
    e.depth = std::max(0.0f, -d);
    events.push_back(e);
  }
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->second.stamp == step_count) {
      ++it;
      continue;
    }
    events.push_back(
        make_event(it->second.trigger ? event_kind::trigger_exit : event_kind::collision_exit, it->second));
    it = pairs.erase(it);
  }
}

void world::end_contacts_of(collider_slot& s, std::vector<contact_event>& out) {
  for (auto it = pairs.begin(); it != pairs.end();) {
    const std::uint64_t key = it->first;
    if ((key >> 32) != s.serial && (key & 0xffffffffu) != s.serial) {
      ++it;
      continue;
    }
    out.push_back(make_event(it->second.trigger ? event_kind::trigger_exit : event_kind::collision_exit, it->second));
    it = pairs.erase(it);
  }
}

namespace {

// Sends one side of an event: to the collider's object, and to its body's object when that is
// another one (a collider on a child of the body).
void tell(collider* self, collider* other, game_object* body_obj, const contact_event& e, const vec3& normal,
          const world& w) {
  if (!self || !self->attached()) return;
  message_id id;
  message_arg arg;
  switch (e.kind) {
    case event_kind::trigger_enter:
      id = w.msg_trigger_enter;
      break;
    case event_kind::trigger_exit:
      id = w.msg_trigger_exit;
      break;
    case event_kind::collision_enter:
      id = w.msg_collision_enter;
      break;
    case event_kind::collision_exit:
      id = w.msg_collision_exit;
      break;
  }
  if (e.kind == event_kind::collision_enter) {
    ray_hit h;
    h.point = e.point;
    h.normal = normal;
    h.distance = e.depth;
    h.collider = ref<component>(other);
    h.object = other ? ref<game_object>(&other->owner()) : ref<game_object>();
    arg = h;
  } else {
    arg = ref<component>(other);
  }
  self->owner().send_message(id, arg, send_options::dont_require_receiver);
  if (body_obj && body_obj != &self->owner()) body_obj->send_message(id, arg, send_options::dont_require_receiver);
}

}  // namespace

void world::send_events(std::vector<contact_event>& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const contact_event e = list[i];  // a copy: handlers may add to the list
    collider* a = e.a.get();
    collider* b = e.b.get();
    tell(a, b, e.a_body.get(), e, e.normal_on_a, *this);
    tell(b, a, e.b_body.get(), e, -e.normal_on_a, *this);
  }
}

void world::deliver() {
  if (events.empty()) return;
  delivering = true;
  send_events(events);
  events.clear();
  delivering = false;
}

}  // namespace km::physics::detail
