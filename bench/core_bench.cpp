// Costs of the engine core's hot paths: named-message dispatch against a plain virtual call,
// one frame of many behaviours against a hand-written update loop, and routine resumes.
// After the runs, the ratios the core is held to are printed with their goals.
//
// Run: cmake --build --preset release --target core_bench && ./build/release/bench/core_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

// ---------------------------------------------------------------------------------------------
// Every heap allocation of the process is counted, so a send can be shown to allocate nothing.

namespace {
std::size_t g_allocations = 0;
}

// The replaced pairs are malloc/free on both sides; GCC cannot see that through the
// standard's new/delete pairing and warns about every inlined delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return ::operator new(size, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// ---------------------------------------------------------------------------------------------
// Component types

// The receiver's method is virtual in a base, so the direct call below is a real virtual call
// and the message handler reaches the very same method.
class bench_hittable : public km::behaviour {
  KM_COMPONENT(bench_hittable, km::behaviour)
 public:
  virtual void hit(int v) { total_ += v; }
  long long total() const { return total_; }

 protected:
  long long total_ = 0;
};

class bench_target : public bench_hittable {
  KM_COMPONENT(bench_target, bench_hittable)
 public:
  void hit(int v) override { total_ += v + 1; }
};

// Components that share the object and answer other messages.
class bench_filler_a : public km::component {
  KM_COMPONENT(bench_filler_a, km::component)
 public:
  void other(int) {}
};
class bench_filler_b : public km::component {
  KM_COMPONENT(bench_filler_b, km::component)
};
class bench_filler_c : public km::behaviour {
  KM_COMPONENT(bench_filler_c, km::behaviour)
 public:
  void other(int) {}
};

class bench_ticker : public km::behaviour {
  KM_COMPONENT(bench_ticker, km::behaviour)
 public:
  void on_update() override { ++ticks_; }
  long long ticks() const { return ticks_; }

 private:
  long long ticks_ = 0;
};

void register_bench_types() {
  static bool done = false;
  if (done) return;
  done = true;
  km::type_builder<bench_hittable>().message<&bench_hittable::hit>("hit");
  km::type_builder<bench_filler_a>().message<&bench_filler_a::other>("other");
  km::type_builder<bench_filler_c>().message<&bench_filler_c::other>("other");
  bench_target::static_type();
  bench_filler_b::static_type();
}

// An object with four components; the last one handles "hit", so a send walks them all.
struct message_scene {
  km::engine e;
  km::game_object* obj;
  bench_target* target;
  message_scene() {
    register_bench_types();
    obj = &e.create_object("receiver");
    obj->add_component<bench_filler_a>();
    obj->add_component<bench_filler_b>();
    obj->add_component<bench_filler_c>();
    target = obj->add_component<bench_target>();
  }
};

// ---------------------------------------------------------------------------------------------
// 1. Named messages

void message_direct_virtual_call(benchmark::State& state) {
  message_scene s;
  bench_hittable* base = s.target;
  benchmark::DoNotOptimize(base);  // the compiler cannot see which override it is
  int v = 1;
  for (auto _ : state) {
    base->hit(v);
    benchmark::DoNotOptimize(v);
  }
  benchmark::DoNotOptimize(s.target->total());
}
BENCHMARK(message_direct_virtual_call);

void message_send_by_id(benchmark::State& state) {
  message_scene s;
  const km::message_id hit("hit");
  const km::message_arg arg(1);
  s.obj->send_message(hit, arg);  // the first send to an object sets up its receiver cache
  const std::size_t before = g_allocations;
  for (auto _ : state) {
    s.obj->send_message(hit, arg);
  }
  state.counters["allocs_per_send"] =
      benchmark::Counter(static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations()));
  benchmark::DoNotOptimize(s.target->total());
}
BENCHMARK(message_send_by_id);

void message_send_by_text(benchmark::State& state) {
  message_scene s;
  const std::string_view hit = "hit";
  const km::message_arg arg(1);
  s.obj->send_message(hit, arg);
  const std::size_t before = g_allocations;
  for (auto _ : state) {
    std::string_view name = hit;
    benchmark::DoNotOptimize(name);
    s.obj->send_message(name, arg);
  }
  state.counters["allocs_per_send"] =
      benchmark::Counter(static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations()));
  benchmark::DoNotOptimize(s.target->total());
}
BENCHMARK(message_send_by_text);

// Where a send's time goes beyond the virtual call, step by step: each case adds one step of
// what send_message does to the one before. The handler's own call is an indirect call into a
// type-erased thunk that takes the argument out of its variant and makes the virtual call (two
// indirect calls where the direct call has one); the argument check is what keeps a handler from
// reading an argument of the wrong kind; the rest is finding the receivers (the object's active
// flag, its receiver cache by id, the check that no component or type came or went since the
// cache was filled) and, after each handler, the check that it did not change the object's
// components. Each stays because a send may reach any component of any object whatever it
// became since the last frame.
void message_step_handler_call(benchmark::State& state) {
  message_scene s;
  const km::message_handler* h = s.target->component_type().handler(km::message_id("hit"));
  const km::message_arg arg(1);
  km::component* target = s.target;
  benchmark::DoNotOptimize(target);
  for (auto _ : state) h->invoke(*target, arg);
  benchmark::DoNotOptimize(s.target->total());
}
BENCHMARK(message_step_handler_call);

void message_step_argument_check(benchmark::State& state) {
  message_scene s;
  const km::message_handler* h = s.target->component_type().handler(km::message_id("hit"));
  const km::message_arg arg(1);
  km::component* target = s.target;
  benchmark::DoNotOptimize(target);
  for (auto _ : state) {
    if (km::argument_reaches(arg, h->kind, h->component_type)) h->invoke(*target, arg);
  }
  benchmark::DoNotOptimize(s.target->total());
}
BENCHMARK(message_step_argument_check);

// ---------------------------------------------------------------------------------------------
// 2. A frame of behaviours

constexpr int behaviour_count = 10000;

struct ticker_scene {
  km::engine e;
  std::vector<bench_ticker*> tickers;
  ticker_scene() {
    register_bench_types();
    tickers.reserve(behaviour_count);
    for (int i = 0; i < behaviour_count; ++i)
      tickers.push_back(e.create_object("ticker").add_component<bench_ticker>());
    e.frame(1.0f / 60.0f);  // everyone starts
  }
};

void frame_of_behaviours(benchmark::State& state) {
  ticker_scene s;
  for (auto _ : state) s.e.frame(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * behaviour_count);
  benchmark::DoNotOptimize(s.tickers.front()->ticks());
}
BENCHMARK(frame_of_behaviours);

void hand_written_update_loop(benchmark::State& state) {
  ticker_scene s;
  std::vector<km::behaviour*> list(s.tickers.begin(), s.tickers.end());
  km::behaviour** data = list.data();
  benchmark::DoNotOptimize(data);
  for (auto _ : state) {
    for (std::size_t i = 0; i < list.size(); ++i) data[i]->on_update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * behaviour_count);
  benchmark::DoNotOptimize(s.tickers.front()->ticks());
}
BENCHMARK(hand_written_update_loop);

// ---------------------------------------------------------------------------------------------
// 3. Routine resumes

long long g_resumes = 0;

km::routine every_frame() {
  for (;;) {
    co_await km::next_frame{};
    ++g_resumes;
  }
}

void routine_resume_next_frame(benchmark::State& state) {
  register_bench_types();
  km::engine e;
  auto* host = e.create_object("host").add_component<bench_ticker>();
  for (int i = 0; i < behaviour_count; ++i) host->start_routine(every_frame());
  e.frame(1.0f / 60.0f);
  g_resumes = 0;
  for (auto _ : state) e.frame(1.0f / 60.0f);
  state.SetItemsProcessed(g_resumes);
  // Seconds per resume (the frame's fixed cost included; see empty_frame for that alone).
  state.counters["per_resume"] =
      benchmark::Counter(static_cast<double>(g_resumes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(routine_resume_next_frame);

// An empty frame, to tell the frame's fixed cost from the per-routine one.
void empty_frame(benchmark::State& state) {
  km::engine e;
  for (auto _ : state) e.frame(1.0f / 60.0f);
}
BENCHMARK(empty_frame);

// ---------------------------------------------------------------------------------------------
// Ratios against their goals

class ratio_reporter : public benchmark::ConsoleReporter {
 public:
  // With --benchmark_repetitions the median stands for the benchmark.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      const std::string name = r.run_name.function_name;
      ns_[name] = r.GetAdjustedRealTime();
      for (const auto& [counter_name, counter] : r.counters) counters_[name + "." + counter_name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  int print_goals() const {
    int missed = 0;
    auto ratio = [&](const char* what, const char* num, const char* den, double goal) {
      const auto a = ns_.find(num), b = ns_.find(den);
      if (a == ns_.end() || b == ns_.end()) return;
      const double x = a->second / b->second;
      const bool ok = x <= goal;
      missed += ok ? 0 : 1;
      std::printf("%-48s %6.2fx  (goal <= %.1fx) %s\n", what, x, goal, ok ? "met" : "MISSED");
    };
    std::printf("\n");
    ratio("send by id / direct virtual call", "message_send_by_id", "message_direct_virtual_call", 2.0);
    ratio("send by text / direct virtual call", "message_send_by_text", "message_direct_virtual_call", 10.0);
    // The steps of a send (no goal of their own: they show where the rest of the time goes).
    for (const auto& [what, name] : {std::pair{"  of it, the handler's call alone", "message_step_handler_call"},
                                     std::pair{"  of it, with the argument check", "message_step_argument_check"}}) {
      const auto a = ns_.find(name), b = ns_.find("message_direct_virtual_call");
      if (a != ns_.end() && b != ns_.end()) std::printf("%-48s %6.2fx\n", what, a->second / b->second);
    }
    ratio("frame of 10000 behaviours / hand-written loop", "frame_of_behaviours", "hand_written_update_loop", 1.5);
    for (const char* name : {"message_send_by_id", "message_send_by_text"}) {
      const auto it = counters_.find(std::string(name) + ".allocs_per_send");
      if (it == counters_.end()) continue;
      const bool ok = it->second == 0.0;
      missed += ok ? 0 : 1;
      std::printf("%-48s %6.3f   (goal 0) %s\n", (std::string(name) + " allocations per send").c_str(), it->second,
                  ok ? "met" : "MISSED");
    }
    if (const auto it = ns_.find("routine_resume_next_frame"); it != ns_.end())
      std::printf("%-48s %6.2f ns\n", "routine resume (next frame), per routine", it->second / behaviour_count);
    return missed;
  }

 private:
  std::map<std::string, double> ns_;
  std::map<std::string, double> counters_;
};

}  // namespace

int main(int argc, char** argv) {
  km::log::set_echo(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const int missed = reporter.print_goals();
  benchmark::Shutdown();
  return missed == 0 ? 0 : 2;
}
