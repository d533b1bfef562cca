#include "platform/prefs/pref_store.h"

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/pref_db.h"

namespace km {

namespace fs = std::filesystem;

namespace {

struct string_hash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using value_map = std::unordered_map<std::string, pref_value, string_hash, std::equal_to<>>;
using key_set = std::unordered_set<std::string, string_hash, std::equal_to<>>;

constexpr std::string_view kind_name(pref_kind k) {
  switch (k) {
    case pref_kind::int32:
      return "an int";
    case pref_kind::float32:
      return "a float";
    case pref_kind::string:
      return "a string";
    case pref_kind::none:
      break;
  }
  return "nothing";
}

pref_kind kind_of_value(const pref_value& v) { return static_cast<pref_kind>(v.index() + 1); }

// Floats compare by bits: -0.0f must replace 0.0f on disk, and == would call them equal.
bool same_value(const pref_value& a, const pref_value& b) {
  if (a.index() != b.index()) return false;
  if (const auto* f = std::get_if<float>(&a))
    return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  return a == b;
}

std::string home_folder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr && found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return {};
}

enum class write_op : std::uint8_t { upsert, erase, erase_all };

}  // namespace

fs::path default_profile_path() {
  const fs::path leaf = fs::path("kestrelmoor") / "profile.sqlite3";
  // The XDG base directory rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / leaf;
  }
  const std::string home = home_folder();
  if (home.empty()) return leaf;
  return fs::path(home) / ".local" / "share" / leaf;
}

struct pref_store::impl {
  fs::path path;
  pref_open_options options;
  pref_status status;
  value_map values;
  // Held for as long as values may reach the file; declared before db so that the connection
  // closes while the lock is still held.
  prefs_detail::profile_lock lock;
  std::unique_ptr<prefs_detail::pref_db> db;  // null: nothing reaches the disk
  // A write failed, so the file may lag behind memory; the next write rewrites it whole.
  bool needs_resync = false;
  // Writes are failing: said once when they start, once when they succeed again.
  bool failing = false;
  std::size_t failed_writes = 0;
  // Keys whose kind mismatch was already logged; a mismatch read every frame logs once.
  mutable key_set mismatch_reported;

  template <typename T>
  T get(std::string_view key, T def) const {
    constexpr pref_kind wanted = std::is_same_v<T, std::int32_t> ? pref_kind::int32
                                 : std::is_same_v<T, float>      ? pref_kind::float32
                                                                 : pref_kind::string;
    const auto it = values.find(key);
    if (it == values.end()) return def;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    if (!mismatch_reported.contains(key)) {
      mismatch_reported.emplace(key);
      log::info("profile {}: key '{}' holds {} but was read as {}; returning the default", path.native(), key,
                kind_name(kind_of_value(it->second)), kind_name(wanted));
    }
    return def;
  }

  void set(std::string_view key, pref_value&& value) {
    auto it = values.find(key);
    if (it != values.end()) {
      // Already durable: a game re-saving an unchanged setting costs no disk write.
      if (same_value(it->second, value) && !needs_resync) return;
      it->second = std::move(value);
    } else {
      it = values.emplace(std::string(key), std::move(value)).first;
    }
    persist(write_op::upsert, it->first, &it->second);
  }

  void set_many(std::span<const pref_store::int_entry> entries) {
    std::vector<const value_map::value_type*> rows;
    rows.reserve(entries.size());
    bool changed = false;
    for (const pref_store::int_entry& e : entries) {
      pref_value v(e.value);
      auto it = values.find(e.key);
      if (it == values.end()) {
        it = values.emplace(std::string(e.key), std::move(v)).first;
        changed = true;
      } else if (!same_value(it->second, v)) {
        it->second = std::move(v);
        changed = true;
      }
      rows.push_back(&*it);
    }
    if (!changed && !needs_resync) return;
    write([&] { return db->upsert_all(rows); });
  }

  void persist(write_op op, std::string_view key, const pref_value* value) {
    write([&] {
      if (op == write_op::upsert) return db->upsert(key, *value);
      if (op == write_op::erase) return db->erase(key);
      return db->erase_all();
    });
  }

  // One durable write: `op` when the file is in step with memory, else the whole profile again.
  template <typename Op>
  void write(Op&& op) {
    if (!db) return;
    if (const prefs_detail::disk_change change = db->check_files(); change != prefs_detail::disk_change::none) {
      recover(change, db->change_detail());
      return;
    }
    bool ok = false;
    if (needs_resync) {
      ok = db->rewrite_all(values);
    } else {
      ok = op();
    }
    if (ok) {
      needs_resync = false;
      if (failing) {
        failing = false;
        log::info("profile {}: writes succeed again; saved the {} values kept in memory ({} write(s) had failed)",
                  path.native(), values.size(), failed_writes);
        failed_writes = 0;
      }
      return;
    }
    needs_resync = true;
    ++failed_writes;
    if (failing) return;
    failing = true;
    log::error(
        "profile {}: writes are failing ({}); changes are kept in memory and saved once the disk takes writes again",
        path.native(), db->last_error());
  }

  // The files changed under the connection. Writing on would go to an unlinked file, or on top
  // of a journal or pages that are gone, so the file is written again whole from memory: after
  // reopening it (journal lost), after moving what is left of it aside (truncated), or as a new
  // file when the path is free (removed). A different file at the path is someone else's.
  void recover(prefs_detail::disk_change change, std::string what) {
    fs::path moved_to;
    if (change == prefs_detail::disk_change::truncated) {
      const fs::path file = db->file();
      db->close_without_checkpoint();
      db.reset();
      std::string why;
      if (!prefs_detail::move_aside(file, "truncated", moved_to, why)) {
        to_memory(fmt::format("{} while the game was running and cannot be moved aside ({})", what, why));
        return;
      }
    } else {
      // Closing folds what the connection's journal holds into the main file where it can.
      db.reset();
      std::error_code ec;
      if (change == prefs_detail::disk_change::moved &&
          fs::symlink_status(path, ec).type() != fs::file_type::not_found) {
        to_memory(fmt::format("{} while the game was running", what));
        return;
      }
    }
    // The lock file may have gone with the folder; take the one at the path now.
    lock.release();
    prefs_detail::open_result r = prefs_detail::open_profile(path, options, lock);
    if (!r.db) {
      to_memory(fmt::format("{} while the game was running and cannot be created again ({})", what, r.status.reason));
      return;
    }
    if (!r.db->rewrite_all(values)) {
      to_memory(
          fmt::format("{} while the game was running and cannot be written again ({})", what, r.db->last_error()));
      return;
    }
    db = std::move(r.db);
    needs_resync = false;
    failing = false;
    log::error("profile {} {} while the game was running; wrote the {} values in memory to it again{}", path.native(),
               what, values.size(),
               moved_to.empty() ? std::string() : fmt::format(" (what was left is at {})", moved_to.native()));
  }

  void to_memory(std::string why) {
    db.reset();
    lock.release();
    needs_resync = false;
    log::error("profile {} {}; keeping values in memory for this session, changes from now on will not be saved",
               path.native(), why);
    status.storage = pref_storage::memory;
    status.reason = std::move(why);
  }
};

pref_store::pref_store(std::unique_ptr<impl> p) : impl_(std::move(p)) {}
pref_store::pref_store(pref_store&&) noexcept = default;
pref_store& pref_store::operator=(pref_store&&) noexcept = default;
pref_store::~pref_store() = default;

pref_store pref_store::open(const fs::path& path, const pref_open_options& options) {
  auto p = std::make_unique<impl>();
  p->path = path;
  p->options = options;
  // A write past the file size limit (ulimit -f) must fail like a full disk, not kill the game.
  struct sigaction current {};
  if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) signal(SIGXFSZ, SIG_IGN);
  prefs_detail::open_result r = prefs_detail::open_profile(path, options, p->lock);
  if (!r.error_line.empty()) log::error(r.error_line);
  p->db = std::move(r.db);
  p->status = std::move(r.status);
  p->values.reserve(r.rows.size());
  for (auto& row : r.rows) p->values.emplace(std::move(row.key), std::move(row.value));
  return pref_store(std::move(p));
}

pref_store pref_store::open_in_memory() {
  auto p = std::make_unique<impl>();
  p->status.storage = pref_storage::memory;
  return pref_store(std::move(p));
}

namespace {
bool usable(const void* impl, std::string_view what) {
  if (impl != nullptr) return true;
  log::error("pref_store::{} called on a store that was moved from; ignoring the call", what);
  return false;
}
}  // namespace

void pref_store::set_int(std::string_view key, std::int32_t value) {
  if (usable(impl_.get(), "set_int")) impl_->set(key, pref_value(value));
}

void pref_store::set_float(std::string_view key, float value) {
  if (!usable(impl_.get(), "set_float")) return;
  if (std::isnan(value)) {
    log::error("profile {}: set_float('{}') got NaN, which cannot be stored; the key keeps its old value",
               impl_->path.native(), key);
    return;
  }
  impl_->set(key, pref_value(value));
}

void pref_store::set_string(std::string_view key, std::string_view value) {
  if (usable(impl_.get(), "set_string")) impl_->set(key, pref_value(std::string(value)));
}

void pref_store::set_ints(std::span<const int_entry> entries) {
  if (usable(impl_.get(), "set_ints")) impl_->set_many(entries);
}

std::int32_t pref_store::get_int(std::string_view key, std::int32_t def) const {
  return usable(impl_.get(), "get_int") ? impl_->get<std::int32_t>(key, def) : def;
}

float pref_store::get_float(std::string_view key, float def) const {
  return usable(impl_.get(), "get_float") ? impl_->get<float>(key, def) : def;
}

std::string pref_store::get_string(std::string_view key, std::string_view def) const {
  return usable(impl_.get(), "get_string") ? impl_->get<std::string>(key, std::string(def)) : std::string(def);
}

bool pref_store::has_key(std::string_view key) const {
  return usable(impl_.get(), "has_key") && impl_->values.contains(key);
}

pref_kind pref_store::kind_of(std::string_view key) const {
  if (!usable(impl_.get(), "kind_of")) return pref_kind::none;
  const auto it = impl_->values.find(key);
  return it == impl_->values.end() ? pref_kind::none : kind_of_value(it->second);
}

void pref_store::delete_key(std::string_view key) {
  if (!usable(impl_.get(), "delete_key")) return;
  const auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return;
  impl_->values.erase(it);
  impl_->persist(write_op::erase, key, nullptr);
}

void pref_store::delete_all() {
  if (!usable(impl_.get(), "delete_all")) return;
  impl_->values.clear();
  impl_->persist(write_op::erase_all, {}, nullptr);
}

void pref_store::for_each(const std::function<void(std::string_view, pref_kind, const pref_value&)>& f) const {
  if (!usable(impl_.get(), "for_each")) return;
  // A copy, so that f may change the store without invalidating what is being walked.
  std::vector<std::pair<std::string, pref_value>> sorted(impl_->values.begin(), impl_->values.end());
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [key, value] : sorted) f(key, kind_of_value(value), value);
}

std::size_t pref_store::size() const { return usable(impl_.get(), "size") ? impl_->values.size() : 0; }

const fs::path& pref_store::path() const {
  static const fs::path none;
  return usable(impl_.get(), "path") ? impl_->path : none;
}

const pref_status& pref_store::status() const {
  static const pref_status moved_from{pref_storage::memory, "moved from", {}};
  return usable(impl_.get(), "status") ? impl_->status : moved_from;
}

bool pref_store::is_persistent() const { return status().storage == pref_storage::persistent; }

}  // namespace km
