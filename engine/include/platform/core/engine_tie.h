// What an engine layer (physics, 2D physics, navigation) registers on its engine and takes back:
// a frame hook added with engine::add_scoped_hook, the layer's service slot filled with
// engine::provide. Layers are made after their engine and may go before it or after it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace km {

class engine;

// Takes one registration back when it is dropped or released. Once its engine is gone it does
// nothing, so the layer holding it may outlive the engine. Move-only; an empty tie holds nothing.
class engine_tie {
 public:
  engine_tie() = default;
  engine_tie(engine_tie&& other) noexcept;
  engine_tie& operator=(engine_tie&& other) noexcept;
  engine_tie(const engine_tie&) = delete;
  engine_tie& operator=(const engine_tie&) = delete;
  ~engine_tie() { release(); }

  void release();
  // Whether it still holds a registration on an engine that exists.
  explicit operator bool() const { return undo_ && !life_.expired(); }

 private:
  friend class engine;
  engine_tie(std::weak_ptr<engine* const> life, std::function<void(engine&)> undo)
      : life_(std::move(life)), undo_(std::move(undo)) {}

  std::weak_ptr<engine* const> life_;
  std::function<void(engine&)> undo_;
};

namespace detail {
std::size_t next_service_index();
// A small number per service type: the index of its slot in every engine.
template <typename T>
std::size_t service_index() {
  static const std::size_t index = next_service_index();
  return index;
}
}  // namespace detail

}  // namespace km
