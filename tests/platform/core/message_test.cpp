// Named messages: who receives a send, upwards and broadcast; which arguments reach which
// handlers; when the missing-receiver line is logged.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_components.h"

namespace km_test {
namespace {

using lines = std::vector<std::string>;
using km::message_arg;
using km::message_id;
using km::send_options;

// Shared base for the message tests. The component types it uses append a line to inbox() for each
// call, and the tests compare the whole list, so an extra, missing or misplaced call fails just as
// a wrong argument does.
class CoreMessage : public core_test {
 protected:
  // Building a message_id interns the name, so a test that needs a name to stay unknown must send
  // it as text instead of calling this.
  static message_id id(std::string_view name) { return message_id(name); }
};

// The expected order is the order in which the components were added. The disabled watcher still
// comes first, which shows that neither the enabled flag nor the type affects its turn.
TEST_F(CoreMessage, SendReachesEveryHandlerOfTheObjectInComponentOrder) {
  auto& obj = e.create_object("target");
  obj.add_component<msg_watcher>();
  obj.add_component<bolt>();  // no handler: skipped
  obj.add_component<msg_echo>();
  obj.add_component<msg_watcher_child>();                // inherits "hit" from its base type
  obj.get_component<msg_watcher>()->set_enabled(false);  // disabled components still receive

  // No options are given here, and the empty error list below confirms that one or more receivers
  // settle the matter without a log line.
  obj.send_message(id("hit"), 3);
  EXPECT_EQ(inbox(), (lines{"target/msg_watcher hit(3)", "target/msg_echo hit(3)", "target/msg_watcher_child hit(3)"}));
  EXPECT_TRUE(log_.errors().empty());
}

// Activity is checked on the object, unlike the enabled flag of a component, which does not block
// a message. The receiver is made optional so that the test is about the inbox alone.
TEST_F(CoreMessage, InactiveObjectReceivesNothing) {
  auto& obj = e.create_object("off");
  obj.add_component<msg_watcher>();
  obj.set_active(false);
  obj.send_message(id("hit"), 1, send_options::dont_require_receiver);
  EXPECT_TRUE(inbox().empty());
}

// Gives every object of the tree its own watcher, so the inbox spells out the path a message took
// through the hierarchy.
class CoreMessageTree : public CoreMessage {
 protected:
  //   top
  //   ├─ mid ── leaf
  //   │    └── off (inactive) ── under_off
  //   └─ side
  CoreMessageTree() {
    // Creates one node and links it before adding the watcher; a null parent leaves the node at
    // the root. The order of the calls below sets the order of the children, which the broadcast
    // expectations depend on.
    auto make = [&](const char* name, km::game_object* parent) -> km::game_object& {
      auto& o = e.create_object(name);
      if (parent) o.tf().set_parent(&parent->tf());
      o.add_component<msg_watcher>();
      return o;
    };
    top = &make("top", nullptr);
    mid = &make("mid", top);
    leaf = &make("leaf", mid);
    off = &make("off", mid);
    make("under_off", off);
    make("side", top);
    // Only this object is switched off directly. Nothing changes under_off itself, so its absence
    // from the inbox shows that an inactive parent cuts off the whole branch.
    off->set_active(false);
  }
  // Plain pointers to objects created through the engine; the fixture never deletes them. The two
  // nodes without a member are checked only through the names in the inbox.
  km::game_object* top;
  km::game_object* mid;
  km::game_object* leaf;
  km::game_object* off;
};

// The walk starts with the sender itself and follows parent links only, so side, which hangs from
// top but is no ancestor of leaf, gets nothing.
TEST_F(CoreMessageTree, UpwardsReachesTheObjectThenEachParent) {
  leaf->send_message_upwards(id("ping"));
  EXPECT_EQ(inbox(), (lines{"leaf/msg_watcher ping()", "mid/msg_watcher ping()", "top/msg_watcher ping()"}));
}

// Depth first means that leaf is reached before side; going level by level would give top, mid,
// side, leaf. The second broadcast starts at mid and shows that the walk neither climbs to top nor
// crosses to side.
TEST_F(CoreMessageTree, BroadcastReachesActiveDescendantsDepthFirst) {
  top->broadcast_message(id("ping"));
  EXPECT_EQ(inbox(), (lines{"top/msg_watcher ping()", "mid/msg_watcher ping()", "leaf/msg_watcher ping()",
                            "side/msg_watcher ping()"}));
  inbox().clear();
  mid->broadcast_message(id("ping"));
  EXPECT_EQ(inbox(), (lines{"mid/msg_watcher ping()", "leaf/msg_watcher ping()"}));
}

// ---------------------------------------------------------------------------------------------
// Argument rules

struct arg_case {
  const char* name;
  // Picks the handler of msg_watcher, and with it the parameter type that the argument is tried
  // against.
  const char* message;
  // A function rather than a finished value, because a component argument has to be added to a
  // holder object that exists only once the test is running.
  std::function<message_arg(km::game_object& holder)> arg;
  const char* received;  // the inbox line, or "" when the handler must not be called
};

// Runs one row of the table per test, each with a new fixture, so no inbox line carries over from
// another row.
class CoreMessageArg : public CoreMessage, public ::testing::WithParamInterface<arg_case> {};

// Sends one argument to one handler and checks both the decision to call it and the value it saw,
// since the inbox line prints the value received.
TEST_P(CoreMessageArg, ArgumentReachesOnlyAMatchingParameter) {
  const arg_case& c = GetParam();
  auto& target = e.create_object("target");
  target.add_component<msg_watcher>();
  // Components to pass as arguments live on their own object.
  auto& holder = e.create_object("holder");
  // A refused argument counts as a missing receiver, so the receiver is made optional here; the
  // log line for that case has its own test further down.
  target.send_message(id(c.message), c.arg(holder), send_options::dont_require_receiver);
  // An empty expected text starts with its terminating zero, which reads as false and selects the
  // branch where no call may happen.
  if (*c.received) {
    EXPECT_EQ(inbox(), (lines{c.received}));
  } else {
    // The streamed part is evaluated only when the expectation fails, so front() is not reached on
    // an empty inbox.
    EXPECT_TRUE(inbox().empty()) << inbox().front();
  }
}

// Yields an argument that holds no value, which a handler without a parameter accepts and one with
// a parameter refuses.
message_arg none(km::game_object&) { return {}; }
template <typename T>
std::function<message_arg(km::game_object&)> value(T v) {
  // The value is captured by copy because the returned function is called long after value() has
  // ended. T fixes the type carried by the argument: value(7) holds an int, value(7.0f) a float.
  return [v](km::game_object&) { return message_arg(v); };
}
template <typename C>
message_arg component_of(km::game_object& holder) {
  // The argument is passed as a reference to the common base type, so the static type C is gone by
  // the time of the send. Matching part, gear or bolt against a parameter therefore has to look at
  // the component's real type.
  return km::ref<km::component>(holder.add_component<C>());
}
message_arg text(km::game_object&) { return std::string("hello"); }

INSTANTIATE_TEST_SUITE_P(
    CoreRules, CoreMessageArg,
    ::testing::Values(arg_case{"int_to_int", "hit", value(7), "target/msg_watcher hit(7)"},
                      arg_case{"float_not_to_int", "hit", value(7.5f), ""},
                      arg_case{"whole_float_not_to_int", "hit", value(7.0f), ""},
                      arg_case{"missing_not_to_int", "hit", none, ""},
                      arg_case{"bool_not_to_int", "hit", value(true), ""},
                      arg_case{"int_to_float", "heal", value(2), "target/msg_watcher heal(2)"},
                      arg_case{"float_to_float", "heal", value(2.5f), "target/msg_watcher heal(2.5)"},
                      arg_case{"text_not_to_float", "heal", text, ""},
                      arg_case{"none_to_no_param", "ping", none, "target/msg_watcher ping()"},
                      arg_case{"int_to_no_param", "ping", value(4), "target/msg_watcher ping()"},
                      arg_case{"text_to_no_param", "ping", text, "target/msg_watcher ping()"},
                      arg_case{"component_to_no_param", "ping", component_of<bolt>, "target/msg_watcher ping()"},
                      arg_case{"text_to_text", "say", text, "target/msg_watcher say(hello)"},
                      arg_case{"text_to_text_view", "say_view", text, "target/msg_watcher say_view(hello)"},
                      arg_case{"int_not_to_text", "say", value(1), ""},
                      arg_case{"bool_to_bool", "flag", value(true), "target/msg_watcher flag(true)"},
                      arg_case{"int_not_to_bool", "flag", value(1), ""},
                      arg_case{"point_to_point", "aim", value(km::vec3(1, 2, 3)), "target/msg_watcher aim(1,2,3)"},
                      arg_case{"object_to_object", "seen",
                               [](km::game_object& holder) { return message_arg(km::ref<km::game_object>(holder)); },
                               "target/msg_watcher seen(holder)"},
                      arg_case{"component_not_to_object", "seen", component_of<part>, ""},
                      arg_case{"own_type_to_ref", "fit", component_of<part>, "target/msg_watcher fit(part@holder)"},
                      arg_case{"derived_to_base_ref", "fit", component_of<gear>, "target/msg_watcher fit(gear@holder)"},
                      arg_case{"unrelated_not_to_ref", "fit", component_of<bolt>, ""},
                      arg_case{"derived_to_pointer", "fit_gear", component_of<gear>,
                               "target/msg_watcher fit_gear(gear@holder)"},
                      arg_case{"base_not_to_derived_pointer", "fit_gear", component_of<part>, ""},
                      arg_case{"missing_not_to_ref", "fit", none, ""}),
    [](const ::testing::TestParamInfo<arg_case>& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------------------------
// The missing-receiver line

enum class how { send, upwards, broadcast };

// One send together with the verdict on whether it must log. The way of sending, the argument and
// the options vary independently, so a row can isolate a single cause of a missing receiver.
struct receiver_case {
  const char* name;
  how way;
  const char* message;
  // True sends the int 5, false sends an argument without a value, which the int handler of "hit"
  // cannot take.
  bool with_int_arg;
  send_options opts;
  bool logged;
};

// Uses the same parameterised form as the argument tests, but looks at the error log and not at
// the inbox.
class CoreMessageReceiver : public CoreMessage, public ::testing::WithParamInterface<receiver_case> {};

// Builds a parent without components and a child with the only watcher, then sends in the way the
// row asks for.
TEST_P(CoreMessageReceiver, NoReceiverLineOnlyWhenRequiredAndNoneFound) {
  const receiver_case& c = GetParam();
  auto& parent = e.create_object("parent");
  auto& obj = e.create_object("obj");
  obj.tf().set_parent(&parent.tf());
  obj.add_component<msg_watcher>();
  const message_arg arg = c.with_int_arg ? message_arg(5) : message_arg();
  // Dropped after the set-up and right before the send, so the comparison below sees only what the
  // send itself logged.
  log_.reset();
  switch (c.way) {
    case how::send:
      obj.send_message(id(c.message), arg, c.opts);
      break;
    case how::upwards:
      obj.send_message_upwards(id(c.message), arg, c.opts);
      break;
    case how::broadcast:
      // A broadcast starts at the parent, which has no handler of its own, so it succeeds only by
      // reaching the child. The two other ways start at the child.
      parent.broadcast_message(id(c.message), arg, c.opts);
      break;
  }
  if (c.logged) {
    // Exactly one line is expected even when several objects were tried. In the "upwards_nobody"
    // row both obj and parent fail to answer, yet the send complains once, at its end.
    EXPECT_EQ(log_.errors(), (lines{std::string("SendMessage ") + c.message + " has no receiver!"}));
  } else {
    EXPECT_TRUE(log_.errors().empty()) << log_.errors().front();
  }
}

constexpr auto required = send_options::require_receiver;
constexpr auto optional = send_options::dont_require_receiver;

// One receiver anywhere along the way is enough to keep the log quiet: in
// "broadcast_received_by_child" the parent cannot answer but the child does. The "nobody" pairs
// differ only in the options, so they show that the flag alone decides whether the line appears.
INSTANTIATE_TEST_SUITE_P(
    CoreCases, CoreMessageReceiver,
    ::testing::Values(receiver_case{"received", how::send, "hit", true, required, false},
                      receiver_case{"nobody_required", how::send, "unheard", true, required, true},
                      receiver_case{"nobody_optional", how::send, "unheard", true, optional, false},
                      // The handler exists but the argument does not reach it: as if absent.
                      receiver_case{"argument_does_not_reach", how::send, "hit", false, required, true},
                      receiver_case{"upwards_received", how::upwards, "hit", true, required, false},
                      receiver_case{"upwards_nobody", how::upwards, "unheard", false, required, true},
                      receiver_case{"broadcast_received_by_child", how::broadcast, "hit", true, required, false},
                      receiver_case{"broadcast_nobody", how::broadcast, "unheard", false, required, true},
                      receiver_case{"broadcast_nobody_optional", how::broadcast, "unheard", false, optional, false}),
    [](const ::testing::TestParamInfo<receiver_case>& row) { return std::string(row.param.name); });

// A send by text looks the name up and does not add it, so sending arbitrary strings cannot grow
// the name table. The unknown name must not be interned anywhere else in this test program, or the
// last check would fail.
TEST_F(CoreMessage, SendByTextFindsInternedNamesAndNeverInternsNewOnes) {
  auto& obj = e.create_object("obj");
  obj.add_component<msg_watcher>();
  obj.send_message(std::string_view("hit"), 9);
  EXPECT_EQ(inbox(), (lines{"obj/msg_watcher hit(9)"}));

  log_.reset();
  // The table is shared by the whole process and already holds other names, so the test compares
  // against its size before the sends and not against a fixed number.
  const auto names_before = message_id::count();
  obj.send_message(std::string_view("never_interned_name_xyz"), 1);
  obj.send_message(std::string_view("never_interned_name_xyz"), 1, send_options::dont_require_receiver);
  // There were two sends but one line: the second send made the receiver optional.
  EXPECT_EQ(log_.errors(), (lines{"SendMessage never_interned_name_xyz has no receiver!"}));
  EXPECT_EQ(message_id::count(), names_before);
  EXPECT_FALSE(message_id::find("never_interned_name_xyz").valid());
}

// A handler that returns a routine is started on the component that received the message. The
// first leg is recorded inside the send itself, the second after one frame, and nothing more once
// the object is switched off.
TEST_F(CoreMessage, RoutineHandlerStartsOnTheReceiver) {
  auto& obj = e.create_object("walker");
  auto* w = obj.add_component<msg_watcher>();
  obj.send_message(id("walk"));
  EXPECT_EQ(inbox(), (lines{"walker/msg_watcher walk(first leg)"})) << "started at once";
  EXPECT_EQ(e.running_routine_count(), 1u);
  frames(1);
  EXPECT_EQ(inbox().back(), "walker/msg_watcher walk(second leg)");
  // Owned by the receiver: its deactivation stops the walk before it arrives.
  w->owner().set_active(false);
  // Runs far past the next step of the walk, so a routine that had only been delayed by the
  // deactivation would show up as a third line.
  frames(120);
  EXPECT_EQ(inbox().size(), 2u);
  EXPECT_EQ(e.running_routine_count(), 0u);
}

// Has no message registered at first, so that a send can look the type up and find nothing before
// the handler appears.
class late_listener : public km::component {
  KM_COMPONENT(late_listener, km::component)
 public:
  void late() { inbox().push_back("late"); }
};

// Guards against a lookup result that goes stale: the first send finds no handler for the name,
// and the registration that follows must still be seen by the second send, on the same object and
// the same type.
TEST_F(CoreMessage, HandlerRegisteredLaterIsFoundByTypesThatLookedUpBefore) {
  static int run = 0;  // a fresh name on every repeat of the test
  const std::string name = fmt::format("late_message_{}", run++);
  auto& obj = e.create_object("obj");
  obj.add_component<late_listener>();
  obj.send_message(id(name), {}, send_options::dont_require_receiver);  // the type's table is built now
  EXPECT_TRUE(inbox().empty());
  km::type_builder<late_listener>().message<&late_listener::late>(name);
  obj.send_message(id(name));
  EXPECT_EQ(inbox(), (lines{"late"}));
}

// ---------------------------------------------------------------------------------------------
// Sends whose receivers change while they run

// Answers "hit" and, while doing so, changes its object the way game code might.
class meddler : public km::component {
  KM_COMPONENT(meddler, km::component)
 public:
  // Runs after the hit has been recorded, so the line of this component comes before whatever the
  // hook causes. Leave it empty for a plain receiver.
  std::function<void(meddler&)> during_hit;
  void hit(int v) {
    inbox().push_back(fmt::format("{}/meddler hit({})", owner().name(), v));
    if (during_hit) during_hit(*this);
  }
};

// Adds the handler of meddler to the common set-up, so these tests can act in the middle of a
// send.
class CoreMessageDuringSend : public CoreMessage {
 protected:
  CoreMessageDuringSend() {
    // Handlers stay registered for the life of the process while the fixture is built anew for
    // each test. The static initialiser runs once, which avoids registering "hit" twice for the
    // same type.
    static const bool registered = (km::type_builder<meddler>().message<&meddler::hit>("hit"), true);
    (void)registered;
  }
};

// The new component lands at the end of the list while the send is still walking it. An end fixed
// when the send began would miss the msg_echo line.
TEST_F(CoreMessageDuringSend, ComponentAddedByAHandlerGetsTheSameSend) {
  auto& obj = e.create_object("obj");
  obj.send_message(id("hit"), 1, send_options::dont_require_receiver);  // the object has sent before
  auto* m = obj.add_component<meddler>();
  obj.add_component<msg_watcher>();
  m->during_hit = [](meddler& self) {
    // Cleared first so that the hook adds a single msg_echo, even if this component is hit again.
    self.during_hit = nullptr;
    self.owner().add_component<msg_echo>();
  };
  obj.send_message(id("hit"), 2);
  EXPECT_EQ(inbox(), (lines{"obj/meddler hit(2)", "obj/msg_watcher hit(2)", "obj/msg_echo hit(2)"}));
}

// Answers "hit" and a family of other names, under its own number.
class relay : public km::component {
  KM_COMPONENT(relay, km::component)
 public:
  // Tells two relays on one object apart in the inbox, since their type and owner are the same.
  int number = 0;
  void hit(int v) { inbox().push_back(fmt::format("relay{} hit({})", number, v)); }
  void inner() { inbox().push_back(fmt::format("relay{} inner", number)); }
};

// The first receiver of "hit" sends another message to the same object before the outer send has
// reached the two relays. The outer send must then go on with its own receivers and its own
// argument.
TEST_F(CoreMessageDuringSend, NestedSendsToTheSameObjectLeaveTheOuterSendWhole) {
  // Many inner names, so that whatever the object remembers about recent sends, some inner
  // send competes with the outer one for it.
  constexpr int inner_names = 40;
  static const bool registered = [] {
    km::type_builder<relay> b;
    b.message<&relay::hit>("hit");
    // All the inner names share one method, so the rounds differ in nothing but the name being
    // looked up.
    for (int i = 0; i < inner_names; ++i) b.message<&relay::inner>(fmt::format("inner_{}", i));
    return true;
  }();
  (void)registered;
  auto& obj = e.create_object("obj");
  auto* m = obj.add_component<meddler>();
  obj.add_component<relay>()->number = 1;
  obj.add_component<relay>()->number = 2;
  for (int i = 0; i < inner_names; ++i) {
    const message_id inner(fmt::format("inner_{}", i));
    // The id is captured by copy because the hook runs later, inside the send. Meddler has no
    // handler for the inner names, so the nested send does not call the hook again.
    m->during_hit = [inner](meddler& self) { self.owner().send_message(inner); };
    inbox().clear();
    obj.send_message(id("hit"), i);
    const std::string v = std::to_string(i);
    // For i = 5 the order is meddler hit(5), relay1 inner, relay2 inner, relay1 hit(5), relay2
    // hit(5): the nested send finishes completely before the outer one continues. The assertion
    // stops at the first name that breaks this.
    ASSERT_EQ(inbox(), (lines{"obj/meddler hit(" + v + ")", "relay1 inner", "relay2 inner", "relay1 hit(" + v + ")",
                              "relay2 hit(" + v + ")"}))
        << "inner message " << i;
  }
}

TEST_F(CoreMessageDuringSend, ComponentAlreadyDestroyedReceivesNothingMore) {
  // Components go one by one: watcher is done when probe's destroy step sends to the object,
  // echo is not yet.
  auto& obj = e.create_object("obj");
  obj.add_component<msg_watcher>();
  auto* probe = obj.add_component<life_probe>();
  obj.add_component<msg_echo>();
  // Sends once while all the components are alive, so the object has already found its receivers
  // for "hit" before any of them goes away.
  obj.send_message(id("hit"), 1);
  probe->act = [](life_probe& self, std::string_view step) {
    // The hook is told the name of each step, and the test sends only from the destroy step. The
    // receiver is optional because the point is who answers, not whether anyone does.
    if (step == "on_destroy") self.owner().send_message(message_id("hit"), 2, send_options::dont_require_receiver);
  };
  inbox().clear();
  e.destroy(obj);
  frames(1);
  EXPECT_EQ(inbox(), (lines{"obj/msg_echo hit(2)"}));
}

// Follows one object through removal and re-adding. The watcher answers first for hits 1 and 2, is
// gone for hit 3, and answers after msg_echo for hit 4 because its replacement was added at the
// end.
TEST_F(CoreMessageDuringSend, RemovedAndAddedComponentsAreSeenByTheNextSend) {
  auto& obj = e.create_object("obj");
  auto* w = obj.add_component<msg_watcher>();
  obj.add_component<msg_echo>();
  obj.send_message(id("hit"), 1);
  e.destroy(*w);
  obj.send_message(id("hit"), 2);  // destroy is deferred: still there this frame
  // The requested destruction takes effect during this frame, so the next send is the first one
  // without the watcher.
  frames(1);
  obj.send_message(id("hit"), 3);
  obj.add_component<msg_watcher>();
  obj.send_message(id("hit"), 4);
  EXPECT_EQ(inbox(),
            (lines{"obj/msg_watcher hit(1)", "obj/msg_echo hit(1)", "obj/msg_watcher hit(2)", "obj/msg_echo hit(2)",
                   "obj/msg_echo hit(3)", "obj/msg_echo hit(4)", "obj/msg_watcher hit(4)"}));
}

// ---------------------------------------------------------------------------------------------
// Names sent as text

class name_probe : public km::component {
  KM_COMPONENT(name_probe, km::component)
 public:
  // Each method records the very name it is registered under, so a test can compare the inbox with
  // the text it sent.
  void short_b() { inbox().push_back("ab"); }
  void short_c() { inbox().push_back("ac"); }
  void mid_1() { inbox().push_back("twelve_char1"); }
  void mid_2() { inbox().push_back("twelve_char2"); }
  void long_1() { inbox().push_back("a_message_name_well_past_sixteen_1"); }
  void long_2() { inbox().push_back("a_message_name_well_past_sixteen_2"); }
};

// The names are 2, 12 and 34 characters long, and each pair differs only in its last character. A
// lookup that compared just the length or the beginning would call the wrong method of the pair.
TEST_F(CoreMessage, TextNamesOfEveryLengthFindTheirOwnHandler) {
  static const bool registered = (km::type_builder<name_probe>()
                                      .message<&name_probe::short_b>("ab")
                                      .message<&name_probe::short_c>("ac")
                                      .message<&name_probe::mid_1>("twelve_char1")
                                      .message<&name_probe::mid_2>("twelve_char2")
                                      .message<&name_probe::long_1>("a_message_name_well_past_sixteen_1")
                                      .message<&name_probe::long_2>("a_message_name_well_past_sixteen_2"),
                                  true);
  (void)registered;
  auto& obj = e.create_object("obj");
  obj.add_component<name_probe>();
  const std::vector<std::string> names = {"ab",
                                          "ac",
                                          "twelve_char1",
                                          "twelve_char2",
                                          "a_message_name_well_past_sixteen_1",
                                          "a_message_name_well_past_sixteen_2"};
  for (const auto& n : names) {
    inbox().clear();
    // Sent as text and not as an id, so that every round goes through the lookup by characters.
    obj.send_message(std::string_view(n));
    EXPECT_EQ(inbox(), (lines{n}));
  }
  // Prefixes and near misses of interned names are not interned names.
  for (std::string_view miss : {"a", "abc", "twelve_char", "twelve_char3", "a_message_name_well_past_sixteen_"})
    EXPECT_FALSE(message_id::find(miss).valid()) << miss;
}

// Interns 3000 names before checking any of them, so the early ids are tested after the table has
// grown.
TEST_F(CoreMessage, ManyInternedNamesKeepTheirIds) {
  std::vector<std::pair<std::string, message_id>> made;
  for (int i = 0; i < 3000; ++i) {
    // The padding runs from 0 to 22 characters, which mixes short and long names; number 25
    // becomes "bulk_name_25_xx".
    std::string n = fmt::format("bulk_name_{}_{}", i, std::string(static_cast<std::size_t>(i % 23), 'x'));
    made.emplace_back(n, message_id(n));
  }
  for (const auto& [n, idv] : made) {
    ASSERT_EQ(message_id::find(n), idv) << n;
    // The string the id was built from was local to the first loop and is gone by now, so the id
    // must have access to a lasting copy of the text.
    ASSERT_EQ(idv.name(), n);
    ASSERT_EQ(message_id(n), idv) << "interning twice gives the same id";
  }
}

}  // namespace
}  // namespace km_test
