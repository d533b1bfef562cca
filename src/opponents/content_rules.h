#pragma once

namespace kestrelmoor {

// The opponents' own content rules, checked when a scene or template is built: a rail enemy
// needs at least one attack kind, a ranged kind needs a muzzle to fire from and a projectile
// template that carries a TVXProjectile.
void install_opponents_content_rules();

}  // namespace kestrelmoor
