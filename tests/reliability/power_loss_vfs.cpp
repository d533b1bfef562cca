/*
 * Puts a layer between SQLite and the platform's VFS: SQLite calls the free functions here, which
 * reach the one power_loss_vfs through g_owner and pass on what they let through. A write to a
 * database or journal lands in the real file at once, so later reads see it, while a record of the
 * old and new bytes waits in the pending list until that file is synced or deleted. settle()
 * undoes the records still waiting and replays a random part of them. Connections must be closed
 * before settle() rewrites their files, and before the object is destroyed.
 */
#include "power_loss_vfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>

namespace km::power {

namespace {

// SQLite's callbacks carry no pointer to the test's object, so they find it here; it is null again
// once the object is destroyed.
power_loss_vfs* g_owner = nullptr;
sqlite3_vfs* g_real = nullptr;

// Our file: the wrapped platform file follows it in the same allocation.
struct pl_file {
  // Must stay the first member: SQLite hands back a pointer to it, and as_pl casts that to the
  // whole pl_file.
  sqlite3_file base;
  std::string* path;  // null for files without a name (SQLite's temporary files)
  bool main_or_journal;
  sqlite3_file* real() {
    // Rounds the header up to 16 bytes to keep the platform's file aligned: a 24-byte header puts
    // it at 32. The constructor's szOsFile uses the same rounding, so change both together.
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(this) + ((sizeof(pl_file) + 15) & ~std::size_t{15}));
  }
};

pl_file* as_pl(sqlite3_file* f) { return reinterpret_cast<pl_file*>(f); }
sqlite3_file* real(sqlite3_file* f) { return as_pl(f)->real(); }

bool tracked(sqlite3_file* f) { return as_pl(f)->path != nullptr && as_pl(f)->main_or_journal; }

// Works after a cut too, so a dead store can still release its real handle. Pending records hold
// their own copy of the path and outlive the close, which settle() relies on.
int x_close(sqlite3_file* f) {
  pl_file* p = as_pl(f);
  const int rc = real(f)->pMethods->xClose(real(f));
  delete p->path;
  p->path = nullptr;
  return rc;
}

int x_read(sqlite3_file* f, void* buf, int amt, sqlite3_int64 off) {
  if (g_owner->dead()) return SQLITE_IOERR_READ;
  if (g_owner->inject(op_kind::read)) return SQLITE_IOERR_READ;
  return real(f)->pMethods->xRead(real(f), buf, amt, off);
}

int x_write(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 off) {
  // The tick comes first, so the write on which the power goes leaves neither bytes nor a record.
  // A write failed by inject() has already been counted towards the cut.
  if (!g_owner->tick_mutation()) return SQLITE_IOERR_WRITE;
  if (g_owner->inject(op_kind::write)) return SQLITE_IOERR_WRITE;
  if (tracked(f)) {
    power_loss_vfs::record r;
    r.path = *as_pl(f)->path;
    r.offset = off;
    sqlite3_int64 size = 0;
    if (real(f)->pMethods->xFileSize(real(f), &size) != SQLITE_OK) return SQLITE_IOERR_WRITE;
    r.old_size = size;
    if (off < size) {
      // Saves just the part that overlaps the existing file: 4096 bytes at 8192 in a 10000-byte
      // file keep 1808. What lies past the old end is undone by shrinking back to old_size.
      const auto keep = static_cast<std::size_t>(std::min<sqlite3_int64>(amt, size - off));
      r.old_bytes.assign(keep, '\0');
      const int rc = real(f)->pMethods->xRead(real(f), r.old_bytes.data(), static_cast<int>(keep), off);
      if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return SQLITE_IOERR_WRITE;
    }
    r.new_bytes.assign(static_cast<const char*>(buf), static_cast<std::size_t>(amt));
    g_owner->remember(std::move(r));
  }
  return real(f)->pMethods->xWrite(real(f), buf, amt, off);
}

int x_truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (!g_owner->tick_mutation()) return SQLITE_IOERR_TRUNCATE;
  if (tracked(f)) {
    power_loss_vfs::record r;
    r.path = *as_pl(f)->path;
    sqlite3_int64 old = 0;
    if (real(f)->pMethods->xFileSize(real(f), &old) != SQLITE_OK) return SQLITE_IOERR_TRUNCATE;
    r.old_size = old;
    // A new_size of zero or more is what marks the record as a truncation for settle(). The offset
    // is the cut point, where the lost tail goes back: from 12288 to 4096 saves 8192 bytes at
    // 4096.
    r.new_size = size;
    r.offset = size;
    if (size < old) {
      r.old_bytes.assign(static_cast<std::size_t>(old - size), '\0');
      const int rc = real(f)->pMethods->xRead(real(f), r.old_bytes.data(), static_cast<int>(old - size), size);
      if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return SQLITE_IOERR_TRUNCATE;
    }
    g_owner->remember(std::move(r));
  }
  return real(f)->pMethods->xTruncate(real(f), size);
}

int x_sync(sqlite3_file* f, int flags) {
  // A sync that meets the cut or an injected fault returns before synced(), so the file's records
  // stay pending and can still be lost.
  if (!g_owner->tick_mutation()) return SQLITE_IOERR_FSYNC;
  if (g_owner->inject(op_kind::sync)) return SQLITE_IOERR_FSYNC;
  // The simulated disk makes the writes durable; the real one need not wait for it.
  (void)flags;
  if (as_pl(f)->path != nullptr) g_owner->synced(*as_pl(f)->path);
  return SQLITE_OK;
}

int x_file_size(sqlite3_file* f, sqlite3_int64* size) {
  if (g_owner->dead()) return SQLITE_IOERR_FSTAT;
  return real(f)->pMethods->xFileSize(real(f), size);
}

int x_lock(sqlite3_file* f, int level) {
  if (g_owner->dead()) return SQLITE_IOERR_LOCK;
  if (g_owner->inject(op_kind::lock)) return SQLITE_IOERR_LOCK;
  return real(f)->pMethods->xLock(real(f), level);
}

// Has no check for a cut, so a store being closed after one can still let go of its real locks.
int x_unlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }

int x_check_reserved(sqlite3_file* f, int* out) {
  if (g_owner->dead()) return SQLITE_IOERR_CHECKRESERVEDLOCK;
  return real(f)->pMethods->xCheckReservedLock(real(f), out);
}

int x_file_control(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int x_sector_size(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int x_device(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }

// Shared memory is memory: a power cut takes it, and SQLite rebuilds it from the journal.
int x_shm_map(sqlite3_file* f, int pg, int pgsz, int extend, void volatile** pp) {
  if (g_owner->dead()) return SQLITE_IOERR_SHMMAP;
  return real(f)->pMethods->xShmMap(real(f), pg, pgsz, extend, pp);
}
// In WAL mode the locks that order readers and the writer are these, not the file's own.
int x_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
  // Just taking a lock can fail; a release goes through even when the power is gone. These
  // requests share one counter with x_lock.
  if ((flags & SQLITE_SHM_LOCK) != 0 && (g_owner->dead() || g_owner->inject(op_kind::lock)))
    return SQLITE_IOERR_SHMLOCK;
  return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void x_shm_barrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int x_shm_unmap(sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); }

// Version 2 brings the shared-memory methods WAL mode needs; the two null entries belong to
// version 3, so SQLite does not call them.
const sqlite3_io_methods io_methods = {
    2,  // no xFetch: every read goes through x_read
    x_close,   x_read,     x_write,          x_truncate,     x_sync,        x_file_size,
    x_lock,    x_unlock,   x_check_reserved, x_file_control, x_sector_size, x_device,
    x_shm_map, x_shm_lock, x_shm_barrier,    x_shm_unmap,    nullptr,       nullptr,
};

int v_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
  pl_file* p = as_pl(f);
  // SQLite calls xClose after a failed open if pMethods is set, so it stays null until the real
  // open has succeeded. The path is allocated after that point too, as x_close is what frees it.
  p->base.pMethods = nullptr;
  p->path = nullptr;
  p->main_or_journal = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) != 0;
  const int rc = g_real->xOpen(g_real, name, p->real(), flags, out_flags);
  if (rc != SQLITE_OK) return rc;
  if (name != nullptr) p->path = new std::string(name);
  p->base.pMethods = &io_methods;
  return SQLITE_OK;
}

// A deletion takes effect at once and does not count towards the cut. Its records go as well, or
// settle() would apply them to a new file of the same name.
int v_delete(sqlite3_vfs*, const char* name, int sync_dir) {
  if (g_owner->dead()) return SQLITE_IOERR_DELETE;
  g_owner->deleted(name);
  return g_real->xDelete(g_real, name, sync_dir);
}

// The plain forwards pass g_real, not the wrapper they were called with, because the platform's
// methods may look for their own data in that argument.
int v_access(sqlite3_vfs*, const char* name, int flags, int* out) { return g_real->xAccess(g_real, name, flags, out); }
int v_full_pathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return g_real->xFullPathname(g_real, name, n, out);
}
void* v_dl_open(sqlite3_vfs*, const char* name) { return g_real->xDlOpen(g_real, name); }
void v_dl_error(sqlite3_vfs*, int n, char* msg) { g_real->xDlError(g_real, n, msg); }
void (*v_dl_sym(sqlite3_vfs*, void* h, const char* sym))(void) { return g_real->xDlSym(g_real, h, sym); }
void v_dl_close(sqlite3_vfs*, void* h) { g_real->xDlClose(g_real, h); }
int v_randomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
int v_sleep(sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); }
int v_current_time(sqlite3_vfs*, double* t) { return g_real->xCurrentTime(g_real, t); }
int v_last_error(sqlite3_vfs*, int n, char* out) { return g_real->xGetLastError(g_real, n, out); }
int v_current_time64(sqlite3_vfs*, sqlite3_int64* t) { return g_real->xCurrentTimeInt64(g_real, t); }

// A file that cannot be opened reads as empty.
std::string read_all(const std::string& path) {
  std::string out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  char buf[65536];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

void write_all(const std::string& path, const std::string& bytes) {
  // Without O_CREAT a file that no longer exists is not brought back; its content is dropped.
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

// Grows the content with zeros when needed: 50 bytes at 200 in a 100-byte string make it 250 long,
// with 100 to 199 zero. The offset must not be negative.
void put(std::string& content, std::int64_t offset, const std::string& bytes) {
  const auto end = static_cast<std::size_t>(offset) + bytes.size();
  if (content.size() < end) content.resize(end, '\0');
  std::memcpy(content.data() + offset, bytes.data(), bytes.size());
}

}  // namespace

power_loss_vfs::power_loss_vfs(const char* name) : name_(name) {
  // Looked up first, since the sizes below come from it.
  g_real = sqlite3_vfs_find(nullptr);
  g_owner = this;
  vfs_ = new sqlite3_vfs{};
  vfs_->iVersion = 2;
  vfs_->szOsFile =
      static_cast<int>(((sizeof(pl_file) + 15) & ~std::size_t{15}) + static_cast<std::size_t>(g_real->szOsFile));
  vfs_->mxPathname = g_real->mxPathname;
  // SQLite keeps this pointer, so name_ must not change while the VFS is registered.
  vfs_->zName = name_.c_str();
  vfs_->xOpen = v_open;
  vfs_->xDelete = v_delete;
  vfs_->xAccess = v_access;
  vfs_->xFullPathname = v_full_pathname;
  vfs_->xDlOpen = v_dl_open;
  vfs_->xDlError = v_dl_error;
  vfs_->xDlSym = v_dl_sym;
  vfs_->xDlClose = v_dl_close;
  vfs_->xRandomness = v_randomness;
  vfs_->xSleep = v_sleep;
  vfs_->xCurrentTime = v_current_time;
  vfs_->xGetLastError = v_last_error;
  vfs_->xCurrentTimeInt64 = v_current_time64;
  sqlite3_vfs_register(vfs_, 0);
}

power_loss_vfs::~power_loss_vfs() {
  sqlite3_vfs_unregister(vfs_);
  delete vfs_;
  g_owner = nullptr;
}

// Stores an absolute count: with 10 mutations so far and ops 3, the 11th and 12th pass and the
// 13th fails. Zero is raised to 1, so the very next one fails.
void power_loss_vfs::cut_after(std::uint64_t ops) { cut_at_ = mutations_ + std::max<std::uint64_t>(ops, 1); }

bool power_loss_vfs::tick_mutation() {
  if (dead_) return false;
  ++mutations_;
  if (cut_at_ != 0 && mutations_ >= cut_at_) {
    dead_ = true;
    return false;
  }
  return true;
}

// Counts operations of a kind only while a fault is set for it: with n = 3 the 3rd, 6th and 9th
// fail.
bool power_loss_vfs::inject(op_kind kind) {
  const auto k = static_cast<std::size_t>(kind);
  if (every_[k] == 0) return false;
  if (++counts_[k] % every_[k] != 0) return false;
  ++injected_;
  return true;
}

void power_loss_vfs::fail_every(op_kind kind, unsigned n) {
  every_[static_cast<std::size_t>(kind)] = n;
  // Restarting the count makes the first failure the nth operation from now.
  counts_[static_cast<std::size_t>(kind)] = 0;
}

void power_loss_vfs::heal() {
  for (auto& e : every_) e = 0;
}

// Other files keep their records: syncing the journal says nothing about the database.
void power_loss_vfs::synced(const std::string& path) {
  std::erase_if(pending_, [&](const record& r) { return r.path == path; });
}

void power_loss_vfs::deleted(const std::string& path) { synced(path); }

std::size_t power_loss_vfs::settle(std::mt19937_64& rng) {
  std::map<std::string, std::vector<const record*>> by_file;
  // The pointers lead into pending_, which must not change until the loop below is done. Each
  // file's records stay in the order they were made.
  for (const auto& r : pending_) by_file[r.path].push_back(&r);
  std::size_t lost = 0;
  for (const auto& [path, records] : by_file) {
    std::string content = read_all(path);
    // Back to what the disk held at the last sync...
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
      const record& r = **it;
      // Newest first, because each record's old bytes are what the records before it had left. A
      // write that grew a file from 4096 to 8192 has no old bytes there, so the resize alone
      // undoes it.
      put(content, r.offset, r.old_bytes);
      content.resize(static_cast<std::size_t>(r.old_size), '\0');
    }
    // ...then each unsynced change as the cut left it.
    for (const record* r : records) {
      // Of eight equal chances three drop the change, one tears it and four keep it whole. A fate
      // of 3 also keeps truncations and writes of up to 512 bytes whole.
      const unsigned fate = static_cast<unsigned>(rng() % 8);
      if (fate < 3) {  // dropped
        ++lost;
        continue;
      }
      if (r->new_size >= 0) {
        content.resize(static_cast<std::size_t>(r->new_size), '\0');
        continue;
      }
      if (fate == 3 && r->new_bytes.size() > 512) {  // torn: some sectors made it
        ++lost;
        // Each sector has an even chance, and substr shortens the last: 1000 bytes split into 512
        // and 488. The write counts as one loss however many sectors land.
        for (std::size_t at = 0; at < r->new_bytes.size(); at += 512) {
          if (rng() % 2 == 0) continue;
          put(content, r->offset + static_cast<std::int64_t>(at), r->new_bytes.substr(at, 512));
        }
        continue;
      }
      // If an earlier write that grew the file was dropped, put() fills the gap before this one
      // with zeros.
      put(content, r->offset, r->new_bytes);
    }
    write_all(path, content);
  }
  pending_.clear();
  return lost;
}

void power_loss_vfs::revive() {
  // Records not settled by now are forgotten, which leaves their changes in the files. Faults set
  // by fail_every() stay in force.
  pending_.clear();
  dead_ = false;
  cut_at_ = 0;
}

}  // namespace km::power
