#include "platform/core/message.h"

#include <cstring>
#include <deque>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/type_info.h"

namespace km {
namespace {

std::uint64_t load8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
std::uint64_t load4(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// A name as two words: every byte of a name of up to 16 bytes lands in one of them (they
// overlap when it is shorter), so names of one length are equal exactly when their words are.
// Longer names keep their last 16 bytes here and are compared in full.
struct name_words {
  std::uint64_t a = 0, b = 0;
};

inline name_words words_of(const char* p, std::size_t n) {
  name_words w;
  if (n >= 16) {
    w.a = load8(p + n - 16);
    w.b = load8(p + n - 8);
  } else if (n > 8) {
    w.a = load8(p);
    w.b = load8(p + n - 8);
  } else if (n >= 4) {
    w.a = load4(p) | (load4(p + n - 4) << 32);
  } else if (n > 0) {
    w.a = static_cast<unsigned char>(p[0]) | (std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8) |
          (std::uint64_t{static_cast<unsigned char>(p[n - 1])} << 16);
  }
  return w;
}

// Sending by a text name hashes it on every call, so the hash takes whole words rather than
// one byte at a time (names are short: "hit", "ShowPanel", "MoveToWaypoint").
inline std::uint64_t hash_of(const char* p, std::size_t n, name_words w) {
  constexpr std::uint64_t k1 = 0x9E3779B97F4A7C15ull, k2 = 0xC2B2AE3D27D4EB4Full;
  std::uint64_t h = n * k2;
  for (std::size_t i = 0; i + 16 < n; i += 8) {
    h = (h ^ load8(p + i)) * k1;
    h ^= h >> 29;
  }
  // One multiply for the words: the product's high half, folded down, mixes every input bit
  // into the low bits a table index uses.
  h = (h ^ w.a ^ ((w.b << 29) | (w.b >> 35))) * k1;
  return h ^ (h >> 32);
}

// Open addressing over a power-of-two table at most half full; a slot keeps the hash and the
// words, so a probe of a short name never compares text.
struct intern_table {
  struct slot {
    std::uint64_t hash = 0;
    name_words words;
    std::string_view name;
    std::uint32_t id = 0;  // 0: empty
  };
  std::deque<std::string> names{""};  // deque: views into it stay valid as it grows
  std::vector<slot> slots = std::vector<slot>(64);

  const slot* lookup(std::string_view name, std::uint64_t h, name_words w) const {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      const slot& sl = slots[i];
      if (sl.id == 0) return nullptr;
      if (sl.hash == h && sl.words.a == w.a && sl.words.b == w.b && sl.name.size() == name.size() &&
          (name.size() <= 16 || std::memcmp(sl.name.data(), name.data(), name.size()) == 0))
        return &sl;
    }
  }
  void insert(const slot& s) {
    const std::size_t mask = slots.size() - 1;
    std::size_t i = s.hash & mask;
    while (slots[i].id != 0) i = (i + 1) & mask;
    slots[i] = s;
  }
  void grow() {
    std::vector<slot> old(slots.size() * 2);
    old.swap(slots);
    for (const slot& sl : old)
      if (sl.id != 0) insert(sl);
  }
};

// Made on first use, so names can be interned from static initialisers of any file; a plain
// pointer (constant-initialised) keeps the guard of a function-local static off every lookup.
intern_table* the_table = nullptr;
[[gnu::noinline]] intern_table& make_table() {
  the_table = new intern_table();
  return *the_table;
}
inline intern_table& table() { return the_table ? *the_table : make_table(); }

}  // namespace

message_id::message_id(std::string_view name) {
  auto& t = table();
  const name_words w = words_of(name.data(), name.size());
  const std::uint64_t h = hash_of(name.data(), name.size(), w);
  if (const auto* sl = t.lookup(name, h, w)) {
    value_ = sl->id;
    return;
  }
  value_ = static_cast<std::uint32_t>(t.names.size());
  t.names.emplace_back(name);
  if (t.names.size() * 2 > t.slots.size()) t.grow();
  t.insert({h, w, t.names.back(), value_});
}

message_id message_id::find(std::string_view name) {
  const name_words w = words_of(name.data(), name.size());
  const auto* sl = table().lookup(name, hash_of(name.data(), name.size(), w), w);
  return sl ? message_id(sl->id, 0) : message_id();
}

std::string_view message_id::name() const {
  auto& t = table();
  return value_ < t.names.size() ? std::string_view(t.names[value_]) : std::string_view();
}

std::uint32_t message_id::count() { return static_cast<std::uint32_t>(table().names.size()); }

const char* param_kind_name(param_kind k) {
  switch (k) {
    case param_kind::none:
      return "none";
    case param_kind::boolean:
      return "bool";
    case param_kind::integer:
      return "integer";
    case param_kind::real:
      return "real";
    case param_kind::text:
      return "text";
    case param_kind::point:
      return "point";
    case param_kind::object:
      return "scene object";
    case param_kind::component:
      return "component";
    case param_kind::hit:
      return "ray hit";
  }
  return "?";
}

bool detail::component_argument_reaches(const message_arg& arg, const type_info* component_type) {
  const auto* c = std::get_if<ref<component>>(&arg);
  if (!c) return false;
  const component* target = c->get();
  // A null reference carries no type; it reaches any component parameter as null.
  return target == nullptr || component_type == nullptr || target->component_type().is_a(*component_type);
}

}  // namespace km
