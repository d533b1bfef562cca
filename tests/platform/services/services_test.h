// What every services test file opens with: the helpers of services_test_support.h under the
// plain names the tests use, and the ad network settings the ad tests start from.
#pragma once

#include <chrono>
#include <filesystem>

#include "platform/services/config.h"
#include "services_test_support.h"

namespace km::services {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using services_test::by_name;
using services_test::listener_log;
using services_test::log_watch;
using services_test::on_path;
using services_test::read_bytes;
using services_test::read_lines;
using services_test::run_frames_until;
using services_test::scoped_env;
using services_test::scratch_dir;
using services_test::source_dir;
using services_test::test_server;
using services_test::unused_port;
using services_test::write_bytes;

// The test ad network: every load fills, `load_delay_seconds` of real time after it is asked
// for; "close" works after 5 s of an interstitial, a rewarded video runs 15 s.
inline ad_settings test_ad_settings(double load_delay_seconds) {
  ad_settings s;
  s.game_id = "g";
  s.load_delay_seconds = load_delay_seconds;
  s.fill_rate = 1.0;
  s.interstitial_close_after_seconds = 5.0;
  s.rewarded_length_seconds = 15.0;
  return s;
}

}  // namespace km::services
