// Writes to a profile until killed, printing "ack N" (one line, written whole) after the N-th
// write's setter has returned. Usage: pref_crash_writer PROFILE SEED full|normal
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "acknowledge.h"
#include "crash_workload.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"

using km_test::say;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: pref_crash_writer PROFILE SEED full|normal\n");
    return 2;
  }
  const std::uint64_t seed = std::strtoull(argv[2], nullptr, 10);
  km::pref_open_options options;
  options.sync = std::string_view(argv[3]) == "normal" ? km::pref_sync::normal : km::pref_sync::full;

  auto store = km::pref_store::open(argv[1], options);
  if (!store.is_persistent() || km::log::error_count() != 0) {
    std::fprintf(stderr, "pref_crash_writer: %s did not open as a persistent profile: %s\n", argv[1],
                 store.status().reason.c_str());
    return 3;
  }
  if (!say("ready\n")) return 4;
  for (std::uint64_t i = 0;; ++i) {
    const km::crash::op o = km::crash::op_at(seed, i);
    if (const auto* v = std::get_if<std::int32_t>(&o.value)) {
      store.set_int(o.key, *v);
    } else if (const auto* f = std::get_if<float>(&o.value)) {
      store.set_float(o.key, *f);
    } else {
      store.set_string(o.key, std::get<std::string>(o.value));
    }
    // A write the store could not make durable must not be acknowledged.
    if (km::log::error_count() != 0) {
      std::fprintf(stderr, "pref_crash_writer: write %llu failed\n", static_cast<unsigned long long>(i));
      return 5;
    }
    char line[32];
    const int n = std::snprintf(line, sizeof line, "ack %llu\n", static_cast<unsigned long long>(i));
    if (!say(std::string_view(line, static_cast<std::size_t>(n)))) return 4;
  }
}
