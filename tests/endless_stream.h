// A stream that never ends, as standard input fed by the zero device: for readers that must
// stop at their cap.
#pragma once

#include <streambuf>

namespace km_test {

class endless_zeros : public std::streambuf {
 public:
  endless_zeros() { setg(block_, block_, block_ + sizeof block_); }

 protected:
  int_type underflow() override {
    setg(block_, block_, block_ + sizeof block_);
    return traits_type::to_int_type(block_[0]);
  }

 private:
  char block_[4096] = {};
};

}  // namespace km_test
