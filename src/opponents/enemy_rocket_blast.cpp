/*
 * Instantiates the explosion at the rocket's place, on the first call only.
 */
#include "opponents/enemy_rocket_blast.h"

namespace kestrelmoor {

void enemy_rocket_blast::show_explosion() {
  if (shown) return;
  shown = true;
  if (explosion) km::instantiate(explosion, tf().position(), km::identity());
}

}  // namespace kestrelmoor
