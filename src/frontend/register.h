// The front end's registration table: its component types with their fields and messages, its
// enums and its class-wide fields.
#pragma once

namespace kestrelmoor {

void register_frontend_types();
// Takes back what register_frontend_types() registered, so that it can run again.
void unregister_frontend_types();
// The weapon, upgrade, store and settings screens' types (part of the table above).
void register_shop_types();

}  // namespace kestrelmoor
