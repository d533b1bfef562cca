/*
 * Draws house ads as a full-screen tree of UI objects and acts as the presenter of the ad network.
 * The network calls begin_show() and end_show(); between them the game is suspended, and update()
 * asks the network for the current view and refreshes the countdown, the progress bar and the
 * close button. Button presses go back to the network, which decides whether the ad ends. The tree
 * is built at the first show, hidden between shows and built again if something removed it, so its
 * handles must be tested before use outside a show. Creatives take turns; without one a card with
 * the game's own title appears.
 */
#include "platform/services/house_ad_screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "platform/content/content_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform_info.h"
#include "platform/core/service.h"
#include "platform/services/address_opener.h"
#include "platform/ui/ui.h"

namespace km::services {

namespace {

// The theme's palette (docs/ui.md).
constexpr color hex(std::uint32_t rgba) {
  // The bytes run red, green, blue, alpha from the top: 0xF28C28FF has red 0xF2, 242 / 255 or
  // about 0.95, and alpha 1.
  return {static_cast<float>((rgba >> 24) & 0xFF) / 255.0f, static_cast<float>((rgba >> 16) & 0xFF) / 255.0f,
          static_cast<float>((rgba >> 8) & 0xFF) / 255.0f, static_cast<float>(rgba & 0xFF) / 255.0f};
}
constexpr color backdrop_colour = hex(0x080C10FF);
constexpr color surface_colour = hex(0x121A22FF);
constexpr color text_colour = hex(0xF2F5F7FF);
constexpr color muted_colour = hex(0x9FB0BFFF);
constexpr color accent_colour = hex(0xF28C28FF);
constexpr color shade_colour = hex(0x0000008C);

constexpr int ui_layer = 5;
constexpr float close_unavailable_alpha = 0.4f;

// An entry may be null; picture_of() then paints the plain colour it was given.
struct theme {
  asset_ref<ui::sprite> panel, button, button_secondary, close_icon, crosshair, track, fill;
};

// The theme pictures; any that cannot be loaded leaves its element a plain colour.
theme load_theme() {
  theme t;
  content::content_system* cs = km::service<content::content_system>();
  // Without a content system every entry stays null and no line is logged.
  if (!cs) return t;
  std::size_t missing = 0;
  auto load = [&](std::string_view path) {
    // The error details are dropped on purpose of the summary below: missing pictures are only
    // counted and reported in one line.
    content::error_list errors;
    auto s = cs->load_as<ui::sprite>(path, errors);
    if (!s) ++missing;
    return s;
  };
  t.panel = load("ui/panel.sprite.json");
  t.button = load("ui/button.sprite.json");
  t.button_secondary = load("ui/button_secondary.sprite.json");
  t.close_icon = load("ui/icon_close.png");
  t.crosshair = load("ui/icon_crosshair.png");
  t.track = load("ui/slider_track.sprite.json");
  t.fill = load("ui/slider_fill.sprite.json");
  if (missing > 0)
    log::info("ads: {} theme pictures under ui/ are missing; the ad screen uses plain colours there", missing);
  return t;
}

// Anchors are fractions of the parent, with y upwards, and size is added to the span between them.
// The footer spans 0 to 1 with a width of -32, so in a parent 1280 wide it is 1248 wide, 16 in
// from either side. Brace lists in build() follow this field order.
struct placement {
  vec2 anchor_min{0.5f};
  vec2 anchor_max{0.5f};
  vec2 pivot{0.5f};
  vec2 position{0.0f};
  vec2 size{100.0f};
};

// Stretched over the whole parent.
constexpr placement fill_parent{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}};

// Made in the persistent scene, like the root. The engine owns the object; the reference is for
// finishing its setup.
game_object& element(engine& e, std::string_view name, game_object& parent, const placement& p) {
  game_object& o = e.create_object(name, &e.persistent_scene());
  o.set_layer(ui_layer);
  o.tf().set_parent(&parent.tf(), false);
  auto* rt = o.add_component<ui::rect_transform>();
  rt->set_anchors(p.anchor_min, p.anchor_max);
  rt->set_pivot(p.pivot);
  rt->set_size_delta(p.size);
  rt->set_anchored_position(p.position);
  return o;
}

// An image of the theme picture `s` tinted `tint`; without the picture, a plain `plain` rectangle.
ui::image& picture_of(game_object& o, const asset_ref<ui::sprite>& s, const color& tint, const color& plain,
                      bool sliced, bool hit = false) {
  auto* img = o.add_component<ui::image>();
  img->source = s;
  // Slicing needs a border to cut along, so a picture without one is drawn simple even when sliced
  // is asked for.
  img->type = sliced && s && s->has_border() ? ui::image_type::sliced : ui::image_type::simple;
  img->colour = s ? tint : plain;
  img->raycast_target = hit;
  return *img;
}

// The empty sprite makes picture_of() take its plain colour.
ui::image& plain_of(game_object& o, const color& c, bool hit = false) { return picture_of(o, {}, c, c, false, hit); }

ui::text_label& label_of(game_object& o, std::string text, int size, const color& c, text::text_anchor align) {
  auto* l = o.add_component<ui::text_label>();
  l->set_text(std::move(text));
  l->font_size = size;
  l->colour = c;
  l->alignment = align;
  // Labels lie over buttons; taking pointers, they would stand between the click and the button.
  l->raycast_target = false;
  return *l;
}

// A themed button: a sliced picture under a label or an icon.
ui::button& button_of(game_object& o, const asset_ref<ui::sprite>& s, const color& plain) {
  // The last argument makes this picture the part of the button that pointers hit.
  picture_of(o, s, color::white, plain, true, true);
  auto* b = o.add_component<ui::button>();
  b->fade_duration = 0.08f;
  return *b;
}

// Needs p.rgba to hold exactly width * height * 4 bytes, which add_creative() checks before
// calling. The pixels are copied, so `p` may go afterwards. In a picture three rows high, decoded
// row 0 lands in row 2.
std::shared_ptr<const ui::sprite> sprite_from(const picture& p, std::string_view name) {
  auto image = std::make_shared<ui::picture>(p.width, p.height);
  auto& px = image->pixels_for_writing();
  const std::size_t row = static_cast<std::size_t>(p.width) * 4;
  // The UI's pictures run bottom-up; decoded ones top-down.
  for (int y = 0; y < p.height; ++y)
    std::memcpy(&px[static_cast<std::size_t>(p.height - 1 - y) * row], &p.rgba[static_cast<std::size_t>(y) * row], row);
  image->touch();
  auto s = std::make_shared<ui::sprite>(
      std::move(image), rect{0.0f, 0.0f, static_cast<float>(p.width), static_cast<float>(p.height)}, vec4(0.0f));
  s->set_path(fmt::format("house ad picture of {}", name));
  return s;
}

}  // namespace

// The references are kept, not copied. The network in particular must outlive the screen, since
// the destructor calls it.
house_ad_screen::house_ad_screen(engine& e, house_ad_network& ads, address_opener& opener, ad_screen_settings settings,
                                 bool test_mode)
    : engine_(e), ads_(ads), opener_(opener), settings_(std::move(settings)), test_mode_(test_mode) {
  ads_.set_presenter(this);
}

house_ad_screen::~house_ad_screen() {
  // Another presenter may have taken over since; that one is left in place.
  if (ads_.presenter() == this) ads_.set_presenter(nullptr);
  // Its objects die with the engine: with them gone the engine may be gone too.
  if (game_object* r = root_.get()) {
    // An ad still open holds the game suspended, and with the screen gone no end_show() would lift
    // that.
    if (open_) engine_.suspend_game(false);
    // The button listeners in this tree capture `this`, so the tree must not outlive the screen.
    engine_.destroy(*r);
    // Now, while the UI layer and the content its widgets draw from are still there.
    engine_.flush_destroyed();
  }
}

// The size test guards the row copies in sprite_from(): a 2x3 picture must bring exactly 24 bytes.
bool house_ad_screen::add_creative(house_ad_creative c) {
  if (c.image.width <= 0 || c.image.height <= 0 ||
      c.image.rgba.size() != static_cast<std::size_t>(c.image.width) * static_cast<std::size_t>(c.image.height) * 4) {
    log::error("ads: the house ad picture of \"{}\" is {}x{} with {} bytes; it is left out", c.name, c.image.width,
               c.image.height, c.image.rgba.size());
    return false;
  }
  // showing_ is an index and not a pointer, so adding a creative while an ad shows does not
  // disturb the one on screen.
  creatives_.push_back({c.name, c.link, sprite_from(c.image, c.name)});
  return true;
}

game_object* house_ad_screen::root() const { return root_.get(); }

// Null when no ad is open and also when the themed card is shown, which advertises no other game.
const std::string* house_ad_screen::shown_game() const {
  return open_ && showing_ ? &creatives_[*showing_].name : nullptr;
}

// Creates the whole tree from back to front, backdrop first and controls last. Labels that start
// empty get their text from configure() and refresh(), so a new tree has to go through both before
// it is seen.
void house_ad_screen::build() {
  const theme t = load_theme();
  game_object& root = engine_.create_object(root_name, &engine_.persistent_scene());
  root.set_layer(ui_layer);
  root.add_component<ui::rect_transform>();
  auto* c = root.add_component<ui::canvas>();
  c->sort_order = sort_order;
  auto* scaler = root.add_component<ui::canvas_scaler>();
  // The positions and sizes below are in units of a 1280 by 720 screen; the scaler fits them to
  // the real one, weighing width and height equally.
  scaler->reference_resolution = vec2(1280.0f, 720.0f);
  scaler->match_width_or_height = 0.5f;
  // The handles kept here do not own their objects; root_ tests false once the tree has been
  // removed, and begin_show() and update() rely on that.
  root_ = ref<game_object>(root);
  // begin_show() suspends the game, and this tree has to keep running through it for its buttons
  // to work.
  engine_.set_runs_while_suspended(root, true);

  // Takes every pointer, so nothing of the game under it is reached.
  plain_of(element(engine_, "Backdrop", root, fill_parent), backdrop_colour, true);

  game_object& pic = element(engine_, "Picture", root, fill_parent);
  auto* raw = pic.add_component<ui::raw_image>();
  raw->raycast_target = false;
  picture_obj_ = ref<game_object>(pic);
  picture_ = ref<ui::raw_image>(raw);
  // The promoted game's name over its picture, with a shadow for bright pictures.
  const placement headline{{0.0f, 0.5f}, {0.6f, 0.5f}, {0.0f, 0.5f}, {64.0f, 40.0f}, {-64.0f, 120.0f}};
  placement shadow = headline;
  // Three units to the right and three down, y being upwards. The shadow is created before the
  // headline so that it lies behind it.
  shadow.position += vec2(3.0f, -3.0f);
  headline_shadow_ = ref<ui::text_label>(&label_of(element(engine_, "HeadlineShadow", pic, shadow), "", 64,
                                                   hex(0x00000073), text::text_anchor::middle_left));
  headline_ = ref<ui::text_label>(
      &label_of(element(engine_, "Headline", pic, headline), "", 64, text_colour, text::text_anchor::middle_left));
  plain_of(element(engine_, "Rule", pic, {{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}, {66.0f, -16.0f}, {96.0f, 6.0f}}),
           accent_colour);

  // Without a campaign picture: the game's own screen.
  game_object& themed = element(engine_, "Themed", root, fill_parent);
  themed_obj_ = ref<game_object>(themed);
  // An opaque surface under the card, in place of the campaign picture; configure() turns on one
  // of the two.
  plain_of(themed, surface_colour);
  game_object& card =
      element(engine_, "Card", themed, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 40.0f}, {760.0f, 340.0f}});
  picture_of(card, t.panel, color::white, hex(0x1E2A36FF), true);
  // The fallback is fully transparent, so a missing emblem leaves a gap in the card and not a
  // coloured square.
  picture_of(
      element(engine_, "Emblem", card, {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -34.0f}, {88.0f, 88.0f}}),
      t.crosshair, color::white, hex(0x00000000), false);
  label_of(element(engine_, "Title", card, {{0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, -10.0f}, {-48.0f, 90.0f}}),
           settings_.title, 68, text_colour, text::text_anchor::middle_center);
  label_of(
      element(engine_, "Tagline", card, {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 40.0f}, {-48.0f, 48.0f}}),
      settings_.tagline, 28, muted_colour, text::text_anchor::middle_center);

  // The top strip keeps the badge and the close button readable over a bright picture.
  plain_of(element(engine_, "TopShade", root, {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, 104.0f}}),
           shade_colour);
  game_object& badge =
      element(engine_, "Badge", root, {{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {24.0f, -28.0f}, {132.0f, 48.0f}});
  picture_of(badge, t.button_secondary, color::white, hex(0x3A4A5AFF), true);
  badge_ = ref<ui::text_label>(
      &label_of(element(engine_, "Text", badge, fill_parent), "Ad", 24, text_colour, text::text_anchor::middle_center));

  countdown_ = ref<ui::text_label>(
      &label_of(element(engine_, "Countdown", root,
                        {{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {-120.0f, -30.0f}, {360.0f, 48.0f}}),
                "", 28, text_colour, text::text_anchor::middle_right));

  game_object& close =
      element(engine_, "Close", root, {{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {-24.0f, -20.0f}, {72.0f, 72.0f}});
  close_ = ref<ui::button>(&button_of(close, t.button_secondary, hex(0x3A4A5AFF)));
  // The group sits on the button object, so the alpha set in refresh() dims the icon together with
  // its background.
  close_group_ = ref<ui::canvas_group>(close.add_component<ui::canvas_group>());
  picture_of(element(engine_, "Icon", close, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {44.0f, 44.0f}}),
             t.close_icon, color::white, text_colour, false);
  close_->on_click.add_listener([this] { on_close_pressed(); });

  // How much of a rewarded video has run.
  game_object& progress =
      element(engine_, "Progress", root, {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 136.0f}, {-48.0f, 16.0f}});
  progress_obj_ = ref<game_object>(progress);
  picture_of(progress, t.track, color::white, hex(0x0F161DFF), true);
  // The bar grows by its right anchor, so its rounded ends keep their shape.
  game_object& fill =
      element(engine_, "Fill", progress, {{0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}});
  // Starts with both horizontal anchors at 0 and so no width; refresh() moves the right one.
  progress_fill_ = ref<ui::image>(&picture_of(fill, t.fill, color::white, accent_colour, true));

  // From 16 up to 120 units above the bottom edge. The progress bar starts at 136, which leaves a
  // gap of 16 between them.
  game_object& footer =
      element(engine_, "Footer", root, {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 16.0f}, {-32.0f, 104.0f}});
  picture_of(footer, t.panel, color::white, hex(0x1E2A36F0), true);
  // The name stands just under the middle line and the subline hangs 4 units below it. Both end
  // 368 units before the footer's right edge, clear of the button, which takes up the last 304.
  name_ = ref<ui::text_label>(&label_of(
      element(engine_, "Name", footer, {{0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 0.0f}, {32.0f, -2.0f}, {-400.0f, 44.0f}}),
      "", 34, text_colour, text::text_anchor::lower_left));
  subline_ = ref<ui::text_label>(&label_of(
      element(engine_, "Subline", footer, {{0.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 1.0f}, {32.0f, -6.0f}, {-400.0f, 32.0f}}),
      "", 22, muted_colour, text::text_anchor::upper_left));
  game_object& learn = element(engine_, "LearnMore", footer,
                               {{1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.5f}, {-24.0f, 0.0f}, {280.0f, 68.0f}});
  learn_more_ = ref<ui::button>(&button_of(learn, t.button, accent_colour));
  label_of(element(engine_, "Text", learn, fill_parent), "Learn more", 30, text_colour,
           text::text_anchor::middle_center);
  // Like the close button, this calls into the screen directly, which holds only as long as the
  // destructor takes the tree down with it.
  learn_more_->on_click.add_listener([this] { on_learn_more_pressed(); });
}

// Called from the network's show(), which already counts this ad as showing. It does not refuse a
// show: without creatives it falls back to the themed card.
bool house_ad_screen::begin_show(const house_ad_view& view) {
  // Built at the first show; again if something removed it since.
  if (!root_) build();
  showing_.reset();
  if (settings_.campaign_pictures && !creatives_.empty()) {
    // The remainder wraps the turn and also copes with a list that has grown. With two creatives
    // the shows take 0, 1, then 2 % 2 = 0 again.
    showing_ = next_creative_ % creatives_.size();
    next_creative_ = *showing_ + 1;
  }
  // Done before the tree is made active, so that the previous ad's picture and name do not flash
  // up.
  configure(view);
  root_->set_active(true);
  open_ = true;
  // Asks the next update() to let go of the pointers that were held when the ad came up.
  let_go_pending_ = true;
  engine_.suspend_game(true);
  // Fills in the countdown at once; until the next update() the text of the last show would
  // otherwise stand there.
  refresh(view);
  return true;
}

// Sets what stays the same for a whole show, while refresh() sets what moves with time. It reads
// showing_, so that has to be chosen first. update() calls it again after a rebuild, when the new
// widgets are still blank.
void house_ad_screen::configure(const house_ad_view& view) {
  const bool rewarded = view.kind == house_ad_kind::rewarded;
  const entry* game = showing_ ? &creatives_[*showing_] : nullptr;
  // Exactly one of the two is active: the campaign picture or the themed card.
  picture_obj_->set_active(game != nullptr);
  themed_obj_->set_active(game == nullptr);
  if (game) {
    picture_->texture = asset_ref<ui::sprite>(game->sprite);
    headline_->set_text(game->name);
    headline_shadow_->set_text(game->name);
  }
  // Only a rewarded ad has a run to measure; refresh() leaves the bar alone for an interstitial.
  progress_obj_->set_active(rewarded);
  badge_->set_text(test_mode_ ? "Test ad" : "Ad");
  name_->set_text(game ? game->name : settings_.title);
  subline_->set_text(game ? fmt::format("From the makers of {}", settings_.title)
                          : std::string(rewarded ? "Rewarded video" : "Sponsored"));
  fit_picture();
}

// Fills the screen with the picture, cropping what overhangs instead of stretching it.
void house_ad_screen::fit_picture() {
  const ui::sprite* s = picture_->texture.get();
  const int w = service<platform_info>()->screen_width;
  const int h = service<platform_info>()->screen_height;
  // The themed card has no texture to fit, and a zero size would mean dividing by zero below.
  if (!s || s->width() <= 0 || s->height() <= 0 || w <= 0 || h <= 0) return;
  const float screen_aspect = static_cast<float>(w) / static_cast<float>(h);
  const float picture_aspect = s->width() / s->height();
  rect uv{0.0f, 0.0f, 1.0f, 1.0f};
  // A picture wider than the screen loses its sides: at 2:1 on 16:9 the width is 1.778 / 2 = 0.889
  // and x is 0.056, half of what is cut. A narrower one loses top and bottom: at 4:3 the height is
  // 0.75 and y is 0.125.
  if (picture_aspect > screen_aspect) {
    uv.width = screen_aspect / picture_aspect;
    uv.x = (1.0f - uv.width) * 0.5f;
  } else {
    uv.height = picture_aspect / screen_aspect;
    uv.y = (1.0f - uv.height) * 0.5f;
  }
  picture_->uv_rect = uv;
}

void house_ad_screen::refresh(const house_ad_view& view) {
  // Rounded up, so the last second reads 1 and 0 appears only at the end: 2.4 left shows 3. The
  // small subtraction keeps a rounding error such as 3.0000001 from showing 4.
  const int left = static_cast<int>(std::ceil(view.seconds_left - 1e-6));
  if (view.kind == house_ad_kind::interstitial) {
    countdown_->set_text(view.can_close ? std::string() : fmt::format("Close in {}", left));
  } else {
    countdown_->set_text(left > 0 ? fmt::format("Reward in {}", left) : std::string("Reward earned"));
    // With 30 seconds in total and 12 left, 1 - 12 / 30 fills 0.6 of the bar. A length of zero
    // counts as a full run and avoids the division.
    const double run = view.total_seconds > 0.0 ? 1.0 - view.seconds_left / view.total_seconds : 1.0;
    const float part = static_cast<float>(std::clamp(run, 0.0, 1.0));
    progress_fill_->rect()->set_anchor_max(vec2(part, 1.0f));
    // Narrower than its two rounded ends it would fold over itself.
    progress_fill_->set_enabled(part >= 0.02f);
  }
  close_->interactable = view.can_close;
  // The button stays visible but dimmed while the ad cannot be closed, matching the interactable
  // flag above.
  close_group_->alpha = view.can_close ? 1.0f : close_unavailable_alpha;
}

// Meant to be called regularly while an ad is open; with none open it returns at once. It changes
// only the display: the ad's time is kept by the network's tick().
void house_ad_screen::update() {
  if (!open_) return;
  const auto v = ads_.showing();
  if (!v) return;
  if (!root_) {
    // Removed under it (an unload of everything): without it the ad could never be closed.
    log::error("ads: the house ad screen was removed while an ad showed; it is built again");
    build();
    // A new tree is blank and showing_ still names the same creative, so the ad comes back as it
    // was. The game is still suspended from begin_show().
    configure(*v);
    root_->set_active(true);
  }
  if (let_go_pending_) {
    // Not inside begin_show: a show started from a button's click runs inside the event
    // system's handling of that very pointer.
    let_go_pending_ = false;
    // Drops presses that began before the ad appeared, so that they do not carry on under it.
    // Without a UI system there is nothing to drop.
    if (ui::ui_system* ui = km::service<ui::ui_system>()) ui->events().cancel_all();
  }
  // Repeated on each update because the screen size may change while the ad is up.
  fit_picture();
  refresh(*v);
}

// Called by the network once its own show is cleared. A second call does nothing, so the
// suspension is lifted once per show.
void house_ad_screen::end_show() {
  if (!open_) return;
  open_ = false;
  showing_.reset();
  engine_.suspend_game(false);
  // Hidden and kept for the next show. The tree may have been removed meanwhile, hence the test.
  if (game_object* r = root_.get()) r->set_active(false);
}

// When the network accepts, it calls end_show() on this screen before close() returns, so nothing
// here may count on the ad still being open afterwards.
void house_ad_screen::on_close_pressed() {
  if (!ads_.close()) log::info("ads: the close button was pressed before the ad could be closed");
}

void house_ad_screen::on_learn_more_pressed() {
  // Themed cards and creatives without an address give an empty link: the click is still reported
  // to the network, but nothing is opened.
  const std::string link = showing_ ? creatives_[*showing_].link : std::string();
  // With no ad showing the press is ignored, and the address is not opened either.
  if (!ads_.learn_more()) return;
  if (!link.empty()) opener_.open(link);
}

}  // namespace km::services
