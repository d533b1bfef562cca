// Content layer costs: loading a large generated scene (5,000 objects, 15,000 components of the
// sandbox types, with references between them) from its file until every object is live, and
// copying a 50-object template. The aim for the scene is under 100 ms.
//
// Memory is counted by the global operator new of this file: "alloc_B/obj" is every byte
// requested during the load divided by the objects, "live_B/obj" what stays allocated after it.
//
// Run: cmake --build --preset release --target content_bench && ./build/release/bench/content_bench
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include <fmt/format.h>

#include "app/game_session.h"
#include "platform/content/content_system.h"
#include "platform/content/json_file.h"
#include "platform/content/scene_loader.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

// ---------------------------------------------------------------------------------------------
// Counting allocator

namespace {
// Constant-initialised, so the count is already valid for allocations made by static constructors
// before main runs.
std::atomic<std::size_t> requested_bytes{0};
std::atomic<std::size_t> allocations{0};
// Counts the size malloc really set aside, not the size asked for, because a plain delete is not
// told the requested size and both sides must use the same measure. Signed, since a stretch of
// code can free more than it allocates.
std::atomic<std::ptrdiff_t> live_bytes{0};

// Every replaced operator new ends here. A request for zero bytes becomes one byte, because
// malloc(0) may return null, which would be taken for a failure below.
void* counted(std::size_t n, std::size_t align) {
  if (n == 0) n = 1;
  // aligned_alloc wants a size that is a multiple of the alignment, so n is rounded up: 100 bytes
  // at alignment 64 become (100 + 63) / 64 * 64 = 128. requested_bytes still grows by the 100
  // asked for.
  void* p =
      align <= alignof(std::max_align_t) ? std::malloc(n) : std::aligned_alloc(align, (n + align - 1) / align * align);
  if (!p) throw std::bad_alloc();
  // Relaxed order is enough: the counters are plain totals and no other data is published through
  // them.
  requested_bytes.fetch_add(n, std::memory_order_relaxed);
  allocations.fetch_add(1, std::memory_order_relaxed);
  live_bytes.fetch_add(static_cast<std::ptrdiff_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  return p;
}
void released(void* p) noexcept {
  if (!p) return;
  // The size has to be read before free, while the block still belongs to the caller.
  live_bytes.fetch_sub(static_cast<std::ptrdiff_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}
}  // namespace

void* operator new(std::size_t n) { return counted(n, alignof(std::max_align_t)); }
void* operator new[](std::size_t n) { return counted(n, alignof(std::max_align_t)); }
void* operator new(std::size_t n, std::align_val_t a) { return counted(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return counted(n, static_cast<std::size_t>(a)); }
// counted reports failure by throwing, and an exception leaving a noexcept function would end the
// program, so it is turned into the null this form promises.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return counted(n, alignof(std::max_align_t));
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return counted(n, alignof(std::max_align_t));
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { released(p); }
void operator delete[](void* p) noexcept { released(p); }
void operator delete(void* p, std::size_t) noexcept { released(p); }
void operator delete[](void* p, std::size_t) noexcept { released(p); }
// Blocks from aligned_alloc are released with free like any other, so the aligned forms need no
// path of their own, and the sized forms can ignore their size.
void operator delete(void* p, std::align_val_t) noexcept { released(p); }
void operator delete[](void* p, std::align_val_t) noexcept { released(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { released(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { released(p); }

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

// The temporary stream is closed at the end of its statement, so the file is complete on disk when
// put returns. Binary mode keeps the bytes as generated.
void put(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// 1,000 squads of five: a leader with four members. Each object has a spinner, a counter and a
// logger; counters point at a neighbour, watch the leader and bump the next squad's leader.
std::string generated_scene(int squads) {
  std::string objects;
  objects.reserve(static_cast<std::size_t>(squads) * 2600);
  // Returns an object whose closing brace is still missing, so that the caller can add children
  // first. Doubled braces are fmt's escape for a single one. For x = 400 the rotation is 40, the
  // spin 10 and the step 2.
  const auto object = [](const std::string& id, const std::string& name, int x, const std::string& partner,
                         const std::string& watched, const std::string& bump) {
    return fmt::format(R"({{"id": "{}", "name": "{}", "position": [{}, 0, 2], "rotation": [0, {}, 0],
      "components": [
        {{"type": "spinner", "fields": {{"degrees_per_second": [0, {}, 0]}}}},
        {{"type": "counter", "fields": {{"step": {}, "partner": {{"ref": "{}"}}, "watched": [{{"ref": "{}"}}],
          "on_bump": [{{"target": {{"ref": "{}"}}, "method": "bump"}}]}}}},
        {{"type": "logger", "fields": {{"text": "{} is here"}}}}])",
                       id, name, x, x % 360, 10 + x % 50, 1 + x % 7, partner, watched, bump, name);
  };
  for (int s = 0; s < squads; ++s) {
    const std::string lead = fmt::format("s{}", s);
    // The last squad wraps round to s0. Every other leader names an id that comes later in the
    // file, so its reference cannot be resolved while reading straight through.
    const std::string next = fmt::format("s{}", (s + 1) % squads);
    if (s) objects += ",\n";
    objects += object(lead, fmt::format("Squad{}", s), s, lead + "/M0", lead, next);
    objects += R"(, "children": [)";
    for (int m = 0; m < 4; ++m) {
      if (m) objects += ", ";
      // Partners form a ring inside the squad: M0 points at M1, and M3 back at M0. They are named
      // by path ("s0/M1"), while leaders are named by id. The added brace closes the member, which
      // has no children.
      objects += object(fmt::format("s{}m{}", s, m), fmt::format("M{}", m), s + m,
                        lead + "/M" + std::to_string((m + 1) % 4), lead, lead) +
                 "}";
    }
    objects += "]}";
  }
  return R"({"kestrelmoor": "scene", "objects": [)" + objects + "]}";
}

// A template of 50 objects: a root with 7 groups of 6, references inside it.
std::string squad_template() {
  std::string groups;
  // 1 root + 7 groups * (1 + 6 units) = 50 objects. instantiate_template has this total written in
  // as a constant, so change both together.
  for (int g = 0; g < 7; ++g) {
    std::string kids;
    for (int k = 0; k < 6; ++k)
      kids += fmt::format(R"({}{{"name": "U{}", "components": [{{"type": "spinner"}},
        {{"type": "counter", "fields": {{"partner": {{"ref": "g{}"}}, "watched": [{{"ref": "root"}}]}}}}]}})",
                          k ? ", " : "", k, g);
    groups += fmt::format(R"({}{{"id": "g{}", "name": "G{}", "components": [{{"type": "counter", "fields":
      {{"on_bump": [{{"target": {{"ref": "root"}}, "method": "bump"}}]}}}}], "children": [{}]}})",
                          g ? ", " : "", g, g, kids);
  }
  return R"({"kestrelmoor": "template", "object": {"id": "root", "name": "Army", "components": [{"type": "counter"},
    {"type": "logger", "fields": {"text": "army"}}], "children": [)" +
         groups + "]}}";
}

// Owns a temporary content folder with the generated files: the constructor writes it and the
// destructor deletes it.
class content_folder {
 public:
  content_folder() {
    // mkdtemp replaces the X's in place with a unique suffix, so it needs a writable string, and
    // runs side by side get separate folders.
    std::string pattern = (fs::temp_directory_path() / "km_content_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    put(root_ / "project.json", R"({"scenes": [{"name": "big", "file": "scenes/big.json"}]})");
    put(root_ / "scenes/big.json", generated_scene(1000));
    put(root_ / "templates/army.json", squad_template());
  }
  ~content_folder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

// Built on the first call and shared by all the benchmarks until the process exits. Callers reach
// it before their measured section, so generating the files is not timed.
const content_folder& folder() {
  static const content_folder f;
  return f;
}

// The library may call a benchmark function several times while it settles the iteration count, so
// this runs repeatedly in one process.
void prepare() {
  km::log::set_echo(false);
  km::app::register_all_types();
}

// File to live scene: read, parse, build 5,000 objects and 15,000 components, resolve the
// references, switch in and run every creation step.
void load_generated_scene(benchmark::State& state) {
  prepare();
  std::size_t objects = 0, components = 0, bytes = 0, live = 0, count = 0;
  for (auto _ : state) {
    // A new engine and content system for each iteration, so no load profits from what an earlier
    // one cached. Their construction and destruction lie outside the manual time.
    km::engine e;
    km::content::content_system cs(e, folder().root());
    km::content::error_list errors;
    cs.load_project(errors);
    km::content::scene_loader loader(cs);
    km::log::clear();
    // The counters are read outside the two clock readings, so only the load lies between them.
    const std::size_t bytes_before = requested_bytes.load(), count_before = allocations.load();
    const std::ptrdiff_t live_before = live_bytes.load();
    const auto start = clock_type::now();
    const bool ok = loader.load_now("big");
    const auto stop = clock_type::now();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    // Assigned, not summed: the reported memory figures are those of the last iteration.
    bytes = requested_bytes.load() - bytes_before;
    count = allocations.load() - count_before;
    live = static_cast<std::size_t>(live_bytes.load() - live_before);
    // SkipWithError only marks the run as failed; the loop has to be left by hand.
    if (!ok) {
      state.SkipWithError("the generated scene did not load");
      break;
    }
    objects = e.objects().size();
    components = 0;
    for (const auto& o : e.objects()) components += o->components().size();
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["components"] = static_cast<double>(components);
  state.counters["alloc_B/obj"] = static_cast<double>(bytes) / static_cast<double>(objects ? objects : 1);
  state.counters["allocs/obj"] = static_cast<double>(count) / static_cast<double>(objects ? objects : 1);
  state.counters["live_B/obj"] = static_cast<double>(live) / static_cast<double>(objects ? objects : 1);
}
BENCHMARK(load_generated_scene)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// The JSON reader alone on the same file, for telling parse time from build time.
void parse_generated_scene(benchmark::State& state) {
  const std::string file = (folder().root() / "scenes/big.json").string();
  for (auto _ : state) {
    // The result dies at the end of each iteration, so freeing the parsed document is part of this
    // time, as is reading the file.
    auto r = km::content::read_json_file(file);
    benchmark::DoNotOptimize(r.value);
  }
  state.counters["MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
}
BENCHMARK(parse_generated_scene)->Unit(benchmark::kMillisecond);

// One copy of a loaded 50-object template into the running scene, creation steps included.
void instantiate_template(benchmark::State& state) {
  prepare();
  km::engine e;
  km::content::content_system cs(e, folder().root());
  km::content::error_list errors;
  // Loaded once, ahead of the loop, so the copies measure neither file reading nor parsing.
  const auto tpl = cs.load_template("templates/army.json", errors);
  if (!tpl) {
    state.SkipWithError("the template did not load");
    return;
  }
  std::size_t bytes = 0, n = 0;
  for (auto _ : state) {
    const std::size_t before = requested_bytes.load();
    const auto start = clock_type::now();
    km::game_object* copy = km::instantiate(tpl);
    const auto stop = clock_type::now();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    // Summed over all copies, unlike in the scene load, and read before the copy is destroyed so
    // that teardown adds nothing.
    bytes += requested_bytes.load() - before;
    ++n;
    // Removing each copy, untimed, keeps the scene from growing with the iteration count, so late
    // copies meet the same conditions as early ones.
    e.destroy(*copy);
    e.flush_destroyed();
  }
  state.counters["objects"] = 50;
  // An average over every object copied: 4 iterations divide by 200. The 1 avoids dividing by zero
  // when no iteration ran.
  state.counters["alloc_B/obj"] = static_cast<double>(bytes) / static_cast<double>(n ? n * 50 : 1);
}
BENCHMARK(instantiate_template)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
