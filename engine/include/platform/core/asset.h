// Loaded resources (templates, pictures, sounds, clips, fonts, texts) shared by path.
// The content layer's cache owns loading; a component holds an asset_ref.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace km {

class asset {
 public:
  virtual ~asset() = default;
  // Content-relative path it was loaded from, e.g. "templates/soldier.json".
  const std::string& path() const { return path_; }
  void set_path(std::string p) { path_ = std::move(p); }

 private:
  std::string path_;
};

// A plain text file (language files, level notes).
class text_asset : public asset {
 public:
  static constexpr std::string_view asset_kind() { return "text"; }
  std::string text;
};

// A shared handle to an asset of type T (which names its kind with T::asset_kind()).
template <typename T>
class asset_ref {
 public:
  asset_ref() = default;
  explicit asset_ref(std::shared_ptr<const T> a) : asset_(std::move(a)) {}
  const T* get() const { return asset_.get(); }
  const T* operator->() const { return asset_.get(); }
  explicit operator bool() const { return asset_ != nullptr; }
  const std::shared_ptr<const T>& shared() const { return asset_; }
  std::string path() const { return asset_ ? asset_->path() : std::string(); }
  friend bool operator==(const asset_ref& a, const asset_ref& b) { return a.asset_ == b.asset_; }

 private:
  std::shared_ptr<const T> asset_;
};

}  // namespace km
