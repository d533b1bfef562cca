// A content folder of the test's own in a temporary directory, with an engine, a content
// system and a scene loader over it, and readers for the log lines the loader writes.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../../log_capture.h"
#include "../../temp_folder.h"
#include "content_test_types.h"
#include "platform/content/content_system.h"
#include "platform/content/scene_loader.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace km_content_test {

namespace fs = std::filesystem;

// A fresh folder of the test's own, removed with everything in it.
class temp_folder : public km_test::temp_folder {
 public:
  temp_folder() : km_test::temp_folder("km_content") {
    if (path().empty()) ADD_FAILURE() << "cannot make a temporary folder";
  }
};

inline void write_file(const fs::path& file, std::string_view text) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) ADD_FAILURE() << "cannot write " << file;
}

// Lines the log received since construction; stderr stays quiet meanwhile, since these tests
// provoke content errors on purpose.
class log_watch : public km_test::log_capture {
 public:
  std::vector<std::string> lines(bool errors_only = false) const { return errors_only ? errors() : all_lines(); }
  // Lines that start with `prefix` (step_logger lines start with their label).
  std::vector<std::string> starting_with(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& l : all_lines())
      if (l.starts_with(prefix)) out.push_back(l);
    return out;
  }
};

inline std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "  " + l + "\n";
  return out;
}

inline std::vector<std::string> texts(const km::content::error_list& errors) {
  std::vector<std::string> out;
  for (const auto& e : errors) out.push_back(e.text());
  return out;
}

// Scenes are written as scenes/NAME.json and listed in project.json in the order written.
class content_fixture : public ::testing::Test {
 protected:
  content_fixture() : cs(e, folder.path()), loader(cs) {
    register_content_test_types();
    write_project();
  }

  const fs::path& root() const { return folder.path(); }
  void write(std::string_view content_path, std::string_view text) { write_file(root() / content_path, text); }

  void add_scene(const std::string& name, std::string_view document) {
    write("scenes/" + name + ".json", document);
    if (std::find(scene_names_.begin(), scene_names_.end(), name) == scene_names_.end()) {
      scene_names_.push_back(name);
      write_project();
    }
  }

  // Builds a scene into a hidden scene, as a load does before switching; the errors it found.
  std::vector<std::string> build_errors(const std::string& name, km::scene** built = nullptr) {
    km::content::error_list errors;
    km::scene* s = loader.build(name, errors);
    if (built) *built = s;
    return texts(errors);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) e.frame(1.0f / 60.0f);
  }

  log_watch log;
  temp_folder folder;
  km::engine e;
  km::content::content_system cs;
  km::content::scene_loader loader;

 private:
  void write_project() {
    std::string scenes;
    for (const auto& n : scene_names_)
      scenes += (scenes.empty() ? "" : ", ") + ("{\"name\": \"" + n + "\", \"file\": \"scenes/" + n + ".json\"}");
    write("project.json", "{\"scenes\": [" + scenes + "], \"layers\": {\"8\": \"enemy\"}}");
    km::content::error_list errors;
    if (!cs.load_project(errors)) ADD_FAILURE() << joined(texts(errors));
  }
  std::vector<std::string> scene_names_;
};

}  // namespace km_content_test
