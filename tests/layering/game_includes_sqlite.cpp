// A game file that reaches for SQLite instead of the profile in platform/prefs/.
#include <sqlite3.h>
