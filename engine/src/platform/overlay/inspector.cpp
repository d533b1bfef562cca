// The inspector's windows. Index: [time] time scale and frame time, [tree] every loaded scene's
// objects, [selected] the chosen object's transform and components, [fields] one editor per
// field kind, [log] the engine's log.
#include "platform/overlay/inspector.h"

#include <algorithm>
#include <cfloat>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/static_fields.h"
#include "platform/overlay/field_edit.h"

namespace km::overlay {

namespace {

const ImVec4 muted{0.624f, 0.690f, 0.749f, 1.0f};   // #9FB0BF
const ImVec4 accent{0.949f, 0.549f, 0.157f, 1.0f};  // #F28C28
const ImVec4 failure{1.0f, 0.42f, 0.38f, 1.0f};

// Starts a row in the table the caller has open and leaves the cursor in the value column. The
// width set last applies to the next item only, so the value's widget must follow directly;
// -FLT_MIN stretches it to the right edge.
void label_cell(const field_info& f) {
  ImGui::TableNextRow();
  ImGui::TableSetColumnIndex(0);
  ImGui::AlignTextToFramePadding();
  if (f.internal) {
    ImGui::TextColored(muted, "%s", f.name.c_str());
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("run-time field: content cannot set it");
  } else {
    ImGui::TextUnformatted(f.name.c_str());
  }
  ImGui::TableSetColumnIndex(1);
  ImGui::SetNextItemWidth(-FLT_MIN);
}

}  // namespace

// Must run inside an ImGui frame. The sizes and positions apply only on first use, so a window the
// user has moved or resized stays as it was left.
void inspector::draw(engine& e) {
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(460.0f, std::max(200.0f, io.DisplaySize.y - 20.0f)), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Inspector (F1)")) {
    draw_time(e);
    draw_class_fields();
    draw_tree(e);
    draw_selected();
  }
  // End() is due even when Begin() returned false for a collapsed window; the log is drawn after
  // it because it is a window of its own.
  ImGui::End();
  draw_log();
}

// [time]
void inspector::draw_time(engine& e) {
  if (!ImGui::CollapsingHeader("Time", ImGuiTreeNodeFlags_DefaultOpen)) return;
  const time_state& t = e.time();
  // Taken from the unscaled time, so pausing or slowing the game does not distort it: 0.02 s gives
  // 20 ms and 50 fps. A zero frame time shows 0 fps instead of dividing by zero.
  const double frame_ms = 1000.0 * static_cast<double>(t.unscaled_delta_time);
  ImGui::Text("frame %llu   game time %.2f s   real %.2f s", static_cast<unsigned long long>(t.frame_count), t.time,
              t.real_time_since_startup);
  ImGui::Text("frame time %.2f ms (%.0f fps)   game step %.2f ms", frame_ms, frame_ms > 0.0 ? 1000.0 / frame_ms : 0.0,
              1000.0 * static_cast<double>(t.delta_time));
  ImGui::Text("physics step %.3f s   longest frame %.3f s", static_cast<double>(t.fixed_delta_time),
              static_cast<double>(t.maximum_delta_time));
  // The slider works on a copy, and the engine is told through its setter only on a change.
  float scale = t.time_scale;
  ImGui::SetNextItemWidth(180.0f);
  if (ImGui::SliderFloat("time scale", &scale, 0.0f, 4.0f, "%.2f")) e.set_time_scale(scale);
  for (const float preset : {0.0f, 0.25f, 1.0f, 2.0f}) {
    ImGui::SameLine();
    const std::string name = preset == 0.0f ? std::string("pause") : fmt::format("x{:g}", preset);
    if (ImGui::SmallButton(name.c_str())) e.set_time_scale(preset);
  }
}

// Class-wide fields ("GameManager.level_no"), as scripts' `static set` writes them.
void inspector::draw_class_fields() {
  static_fields& statics = static_fields::instance();
  const std::vector<std::string> names = statics.names();
  // ImGui takes the id from the part after "###", so the header stays open when the count in its
  // title changes.
  const std::string title = fmt::format("Class fields ({})###class fields", names.size());
  if (!ImGui::CollapsingHeader(title.c_str())) return;
  if (!ImGui::BeginTable("##statics", 2, ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg)) return;
  ImGui::TableSetupColumn("field", ImGuiTableColumnFlags_WidthFixed, 210.0f);
  ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch);
  for (const std::string& name : names) {
    const std::optional<static_value> v = statics.get(name);
    // The names were copied before the loop, so each value is looked up afresh and a name without
    // one is skipped.
    if (!v) continue;
    // Every value widget below is labelled "##v"; the pushed name is what keeps their ids apart.
    ImGui::PushID(name.c_str());
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(name.c_str());
    ImGui::TableSetColumnIndex(1);
    ImGui::SetNextItemWidth(-FLT_MIN);
    std::string error;
    // `v` is a copy of the value, so each branch edits a local and hands it back through set().
    // The alternative it holds picks the widget and so keeps the field's type.
    if (const bool* b = std::get_if<bool>(&*v)) {
      bool on = *b;
      if (ImGui::Checkbox("##v", &on)) statics.set(name, on, &error);
    } else if (const int* i = std::get_if<int>(&*v)) {
      int n = *i;
      if (ImGui::DragInt("##v", &n, 0.2f)) statics.set(name, n, &error);
    } else if (const float* f = std::get_if<float>(&*v)) {
      float x = *f;
      if (ImGui::DragFloat("##v", &x, 0.01f, 0.0f, 0.0f, "%.3f")) statics.set(name, x, &error);
    } else if (const std::string* s = std::get_if<std::string>(&*v)) {
      // The "static:" prefix separates these drafts from those of component fields, whose keys
      // start with a handle index.
      draft& d = drafts_["static:" + name];
      if (!d.editing) d.text = *s;
      const bool entered = ImGui::InputText("##v", &d.text, ImGuiInputTextFlags_EnterReturnsTrue);
      d.editing = ImGui::IsItemActive();
      if (entered || ImGui::IsItemDeactivatedAfterEdit()) {
        statics.set(name, d.text, &error);
        d.editing = false;
      }
    }
    // The message appears under "Selected object", where draw_selected prints it.
    if (!error.empty()) last_error_ = error;
    ImGui::PopID();
  }
  ImGui::EndTable();
}

// [tree]
void inspector::draw_tree(engine& e) {
  if (!ImGui::CollapsingHeader("Scenes", ImGuiTreeNodeFlags_DefaultOpen)) return;
  // The tree takes 42% of the height left, but at least 120 pixels: 1000 left gives 420, while 200
  // would give 84 and is raised to 120.
  const float height = std::max(120.0f, ImGui::GetContentRegionAvail().y * 0.42f);
  if (ImGui::BeginChild("##tree", ImVec2(0.0f, height), true)) {
    for (const auto& s : e.scenes()) {
      if (!s->loaded() || s->hidden()) continue;  // template prototypes and scenes still loading
      const std::vector<game_object*> roots = e.root_objects(s.get());
      if (s->persistent() && roots.empty()) continue;
      const bool active = s.get() == &e.active_scene();
      const std::string title = fmt::format("{}{}  ({} roots)", s->name().empty() ? "(unnamed)" : s->name(),
                                            s->persistent() ? " [persistent]"
                                            : active        ? " [active]"
                                                            : "",
                                            roots.size());
      // The scene's address serves as the id, so scenes with equal names do not clash and a
      // changed root count in the title does not fold the node.
      ImGui::PushID(s.get());
      ImGui::PushStyleColor(ImGuiCol_Text, accent);
      const bool open = ImGui::TreeNodeEx("##scene", active ? ImGuiTreeNodeFlags_DefaultOpen : 0, "%s", title.c_str());
      // Popped before the roots are drawn, or the accent colour would spread to every object
      // below.
      ImGui::PopStyleColor();
      if (open) {
        for (game_object* o : roots) draw_object(*o);
        ImGui::TreePop();
      }
      ImGui::PopID();
    }
  }
  ImGui::EndChild();
}

// Draws one row and then calls itself for the children. The checkbox shows the object's own
// switch, while the dimming follows the whole chain of parents, so a ticked object under an
// inactive parent appears dimmed.
void inspector::draw_object(game_object& o) {
  ImGui::PushID(&o);
  bool on = o.active_self();
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2.0f, 0.0f));
  if (ImGui::Checkbox("##active", &on)) o.set_active(on);
  ImGui::PopStyleVar();
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("active");
  ImGui::SameLine();
  const auto& children = o.tf().children();
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  // A leaf still reports itself open but pushes nothing onto the tree stack, so the TreePop()
  // below must be skipped when there are no children.
  if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
  if (selected_.get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
  const bool dim = !o.active_in_hierarchy() || o.destroy_pending();
  if (dim) ImGui::PushStyleColor(ImGuiCol_Text, muted);
  const bool open = ImGui::TreeNodeEx("##node", flags, "%s", o.name().c_str());
  if (dim) ImGui::PopStyleColor();
  // A click on the arrow only folds or unfolds the node; one elsewhere on the row selects.
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) {
    // Drafts belong to the old selection's text boxes, so they are dropped and the boxes fill
    // again from live values. Clicking the selected object again keeps them.
    if (selected_.get() != &o) drafts_.clear();
    selected_ = ref<game_object>(&o);
  }
  if (open && !children.empty()) {
    // A copy: an edit below may reparent or add children while the tree is drawn.
    const std::vector<transform*> kids = children;
    for (transform* t : kids) draw_object(t->owner());
    ImGui::TreePop();
  }
  ImGui::PopID();
}

// [selected]
void inspector::draw_selected() {
  // The selection may have been destroyed since the last frame; the reference then yields null,
  // and is_dead() tells that case from nothing chosen yet.
  game_object* o = selected_.get();
  if (!ImGui::CollapsingHeader("Selected object", ImGuiTreeNodeFlags_DefaultOpen)) return;
  if (!o) {
    ImGui::TextColored(muted, selected_.is_dead() ? "the selected object was destroyed" : "click an object above");
    return;
  }
  ImGui::PushID(o);
  ImGui::TextColored(accent, "%s", o->path().c_str());
  ImGui::Text("tag %s   layer %d%s", o->tag().c_str(), o->layer(), o->active_in_hierarchy() ? "" : "   (inactive)");
  transform& t = o->tf();
  // Local values, read afresh each frame into copies. Each setter runs only when its own row was
  // dragged, so the rotation is not rewritten from its angles while the position is edited.
  vec3 p = t.local_position(), r = t.local_euler_angles(), s = t.local_scale();
  // A negative width leaves that many pixels free at the right, here 90 for the label.
  ImGui::SetNextItemWidth(-90.0f);
  if (ImGui::DragFloat3("position", &p.x, 0.05f)) t.set_local_position(p);
  ImGui::SetNextItemWidth(-90.0f);
  if (ImGui::DragFloat3("rotation", &r.x, 0.5f)) t.set_local_euler_angles(r);
  ImGui::SetNextItemWidth(-90.0f);
  if (ImGui::DragFloat3("scale", &s.x, 0.01f)) t.set_local_scale(s);
  if (!last_error_.empty()) ImGui::TextColored(failure, "%s", last_error_.c_str());
  // A copy: an edit (an event list, a reference) may add or remove components.
  std::vector<ref<component>> comps;
  // Held as references rather than pointers: get() is asked just before each component is drawn,
  // and one that an earlier edit removed gives null and is skipped.
  for (const auto& c : o->components()) comps.emplace_back(c.get());
  for (const ref<component>& rc : comps)
    if (component* c = rc.get()) draw_component(*c);
  ImGui::PopID();
}

void inspector::draw_component(component& c) {
  // The address separates two components of the same type on one object, whose headers and fields
  // would otherwise share ids.
  ImGui::PushID(&c);
  const type_info& type = c.component_type();
  // Only behaviours get the enabled checkbox; other components start directly with their header.
  const bool is_behaviour = type.is_a(behaviour::static_type());
  if (is_behaviour) {
    bool on = c.enabled();
    if (ImGui::Checkbox("##enabled", &on)) c.set_enabled(on);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("enabled");
    ImGui::SameLine();
  }
  if (ImGui::CollapsingHeader(type.name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
    bool any = false;
    if (ImGui::BeginTable("##fields", 2, ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg)) {
      ImGui::TableSetupColumn("field", ImGuiTableColumnFlags_WidthFixed, 150.0f);
      ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch);
      type.for_each_field([&](const field_info& f) {
        any = true;
        draw_field(c, f);
      });
      ImGui::EndTable();
    }
    if (!any) ImGui::TextColored(muted, "no registered fields");
  }
  ImGui::PopID();
}

// [fields] Kinds whose storage type the kind fixes are edited in place; the rest go through
// the field's content reader as text.
void inspector::draw_field(component& c, const field_info& f) {
  ImGui::PushID(f.name.c_str());
  label_cell(f);
  // The casts below rely on the kind naming the exact storage type. A new kind without a case
  // falls to the text box, which makes no such assumption.
  void* at = f.address(c);
  switch (f.ops->kind) {
    case field_kind::boolean:
      // Edits in place take effect at once, without passing through set_field, so they can neither
      // be refused nor set the error line.
      ImGui::Checkbox("##v", static_cast<bool*>(at));
      break;
    case field_kind::integer:
      ImGui::DragInt("##v", static_cast<int*>(at), 0.2f);
      break;
    case field_kind::real:
      // Equal minimum and maximum, here both zero, mean that dragging has no limits.
      ImGui::DragFloat("##v", static_cast<float*>(at), 0.01f, 0.0f, 0.0f, "%.3f");
      break;
    case field_kind::vector2:
      // ImGui gets the address of the first member and walks on from it, so the vector's floats
      // must lie next to each other in order. The same holds for the larger vectors, colours and
      // rectangles below.
      ImGui::DragFloat2("##v", &static_cast<vec2*>(at)->x, 0.01f);
      break;
    case field_kind::vector3:
      ImGui::DragFloat3("##v", &static_cast<vec3*>(at)->x, 0.01f);
      break;
    case field_kind::vector4:
      ImGui::DragFloat4("##v", &static_cast<vec4*>(at)->x, 0.01f);
      break;
    case field_kind::colour:
      ImGui::ColorEdit4("##v", &static_cast<color*>(at)->r, ImGuiColorEditFlags_Float | ImGuiColorEditFlags_AlphaBar);
      break;
    case field_kind::rectangle:
      ImGui::DragFloat4("##v", &static_cast<rect*>(at)->x, 0.5f);
      break;
    case field_kind::rotation: {
      quat& q = *static_cast<quat*>(at);
      vec3 angles = euler_angles(q);
      // The angles are derived from the quaternion every frame and written back only on a drag, so
      // merely showing a rotation does not alter it through rounding.
      if (ImGui::DragFloat3("##v", &angles.x, 0.5f)) q = euler(angles.x, angles.y, angles.z);
      break;
    }
    default: {
      // Text, enums, references, assets, lists, curves and event lists: a text box applied on
      // Enter or when it is left.
      draft& d = drafts_[fmt::format("{}:{}", c.handle_index(), f.name)];
      // An idle box follows the live field every frame; one being typed in keeps its draft, or the
      // field's value would overwrite the typing.
      if (!d.editing) d.text = field_text(c, f);
      const bool entered = ImGui::InputText("##v", &d.text, ImGuiInputTextFlags_EnterReturnsTrue);
      // Updated after the box is drawn. On the frame the box is left, the check above still saw
      // true from the frame before, so the typed text survives to be applied.
      d.editing = ImGui::IsItemActive();
      if (entered || ImGui::IsItemDeactivatedAfterEdit()) {
        apply_text(c, f, d.text);
        // From the next frame the box shows the field again: the accepted value in its usual form,
        // or the old one if the text was refused.
        d.editing = false;
      }
      if (ImGui::IsItemHovered() && !d.editing) ImGui::SetTooltip("%s (Enter applies)", f.ops->describe().c_str());
      break;
    }
  }
  ImGui::PopID();
}

// A success clears the error line. A failure goes to both that line and the log, as the line holds
// only the latest message.
bool inspector::apply_text(component& c, const field_info& f, std::string_view text) {
  std::string error;
  if (set_field_text(c, f, text, error)) {
    last_error_.clear();
    return true;
  }
  last_error_ = error;
  log::error("inspector: {}", error);
  return false;
}

// [log]
void inspector::draw_log() {
  const ImGuiIO& io = ImGui::GetIO();
  // The pivot (1, 1) places the window's bottom right corner at this point, 10 pixels in from the
  // display's corner.
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - 10.0f, io.DisplaySize.y - 10.0f), ImGuiCond_FirstUseEver,
                          ImVec2(1.0f, 1.0f));
  // At most 640 wide and no more than half the display: 1000 pixels give 500, 1920 give 640.
  ImGui::SetNextWindowSize(ImVec2(std::min(640.0f, io.DisplaySize.x * 0.5f), 240.0f), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Log")) {
    ImGui::SetNextItemWidth(200.0f);
    ImGui::InputTextWithHint("##filter", "filter", &log_filter_);
    ImGui::SameLine();
    ImGui::Checkbox("errors only", &log_errors_only_);
    ImGui::SameLine();
    ImGui::Checkbox("follow", &log_follow_);
    ImGui::SameLine();
    ImGui::TextColored(muted, "%zu errors", log::error_count());
    if (ImGui::BeginChild("##lines", ImVec2(0.0f, 0.0f), true, ImGuiWindowFlags_HorizontalScrollbar)) {
      // The sink can hold 200,000 lines; the newest few thousand are what a person reads.
      const auto& lines = log::lines();
      // With 10,000 lines this is 6,000. The filters below look only at lines from here on, so an
      // older match does not appear.
      const std::size_t first = lines.size() > 4000 ? lines.size() - 4000 : 0;
      // Holds indices into the log, rebuilt each frame, because the clipper needs the number of
      // rows after filtering.
      std::vector<std::size_t> shown;
      for (std::size_t i = first; i < lines.size(); ++i) {
        if (log_errors_only_ && lines[i].lvl != log::level::error) continue;
        // A plain substring search, so upper and lower case matter; with "errors only" ticked a
        // line must pass both tests.
        if (!log_filter_.empty() && lines[i].text.find(log_filter_) == std::string::npos) continue;
        shown.push_back(i);
      }
      ImGuiListClipper clipper;
      clipper.Begin(static_cast<int>(shown.size()));
      // Only rows in view are submitted, so thousands of lines cost little to draw; `shown` maps a
      // row back to its line.
      while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
          const log::line& l = lines[shown[static_cast<std::size_t>(row)]];
          if (l.lvl == log::level::error)
            ImGui::TextColored(failure, "error: %s", l.text.c_str());
          else
            ImGui::TextUnformatted(l.text.c_str());
        }
      }
      clipper.End();
      // Scrolls only when the log's length has changed, so the user can scroll back while it is
      // quiet. It must come after the rows and inside the child, since it brings the current
      // cursor position to the bottom of that region.
      if (log_follow_ && lines.size() != log_seen_) ImGui::SetScrollHereY(1.0f);
      log_seen_ = lines.size();
    }
    ImGui::EndChild();
  }
  ImGui::End();
}

}  // namespace km::overlay
