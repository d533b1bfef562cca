// A SQLite VFS for tests that wraps the platform's own and plays the disk of a machine that can
// lose power. Every write and truncation since a file's last sync is remembered; at a power cut
// the machine stops (every later file operation fails, as nothing runs any more), and settle()
// rewrites the files as the disk would hold them after the reboot: everything synced is there,
// and each unsynced write is independently kept, dropped or torn at 512-byte sectors, so later
// writes can survive earlier ones (reordering). It can also fail every nth read, write, sync or
// lock, for I/O-error tests. Single-threaded, one instance at a time.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

struct sqlite3_vfs;

namespace km::power {

enum class op_kind : std::uint8_t { read, write, sync, lock };

class power_loss_vfs {
 public:
  // Registers the VFS under name (not as the default).
  explicit power_loss_vfs(const char* name);
  ~power_loss_vfs();
  power_loss_vfs(const power_loss_vfs&) = delete;
  power_loss_vfs& operator=(const power_loss_vfs&) = delete;

  [[nodiscard]] const char* name() const { return name_.c_str(); }

  // The power goes when the count of writes, truncations and syncs reaches ops from now: that
  // operation and every one after it fail.
  void cut_after(std::uint64_t ops);
  [[nodiscard]] bool dead() const { return dead_; }
  // After the process holding the files is gone: puts the files on disk in a state a power
  // cut allows, from the unsynced writes, and forgets them. Returns how many were dropped or torn.
  std::size_t settle(std::mt19937_64& rng);
  // The machine is back: operations work again and nothing is pending.
  void revive();

  // Every nth operation of kind fails (n = 0: none), until heal().
  void fail_every(op_kind kind, unsigned n);
  void heal();
  [[nodiscard]] std::uint64_t injected_failures() const { return injected_; }

  // For the file methods.
  struct record {
    std::string path;
    std::int64_t offset = 0;
    std::string old_bytes;  // what the range held, up to the old end of the file
    std::string new_bytes;  // empty for a truncation
    std::int64_t old_size = 0;
    std::int64_t new_size = -1;  // >= 0 for a truncation
  };
  bool tick_mutation();  // false: the power is gone
  bool inject(op_kind kind);
  void remember(record r) { pending_.push_back(std::move(r)); }
  void synced(const std::string& path);
  void deleted(const std::string& path);

 private:
  std::string name_;
  sqlite3_vfs* vfs_ = nullptr;
  std::vector<record> pending_;
  std::uint64_t mutations_ = 0;
  std::uint64_t cut_at_ = 0;  // 0: no cut planned
  bool dead_ = false;
  unsigned every_[4] = {0, 0, 0, 0};
  std::uint64_t counts_[4] = {0, 0, 0, 0};
  std::uint64_t injected_ = 0;
};

}  // namespace km::power
