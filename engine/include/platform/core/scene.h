// A loaded scene: a name and the objects that belong to it. The engine owns the objects;
// the scene only knows which ones are its own.
#pragma once

#include <string>

namespace km {

class scene {
 public:
  scene(std::string name, int build_index, bool persistent)
      : name_(std::move(name)), build_index_(build_index), persistent_(persistent) {}
  const std::string& name() const { return name_; }
  int build_index() const { return build_index_; }
  // The scene of objects marked to survive scene loads; it is never unloaded.
  bool persistent() const { return persistent_; }
  bool loaded() const { return loaded_; }
  // Hidden scenes hold template prototypes and scenes still loading in the background:
  // lookups do not see their objects.
  bool hidden() const { return hidden_; }
  void set_hidden(bool h) { hidden_ = h; }

 private:
  friend class engine;
  std::string name_;
  int build_index_;
  bool persistent_;
  bool loaded_ = true;
  bool hidden_ = false;
};

}  // namespace km
