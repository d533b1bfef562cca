// Dresses a soldier's body in one of several pictures: drawn at random before the first frame
// (unless told not to), or chosen by number through "change_tex". The soldier's damage account
// (a component of the top-most object with an integer "text_no") is told which picture was drawn.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/render/texture.h"

namespace kestrelmoor {

class change_textures : public km::behaviour {
  KM_COMPONENT(change_textures, km::behaviour)
 public:
  bool not_random = false;
  std::vector<km::asset_ref<km::texture>> textures;

  int texture_index = -1;  // run time: the entry worn now, -1 before any

  void on_start() override;
  // Message "change_tex": wear entry `no`. A number outside the list is refused with a logged
  // error naming the object, and the body keeps what it wears.
  void change_tex(int no);

 private:
  void wear(int no);
};

}  // namespace kestrelmoor
