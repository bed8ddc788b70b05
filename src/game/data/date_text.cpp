/*
 * Converts dates to text and back through vd::DateTime, parsing into a local that reaches `out`
 * only on success.
 */
#include "game/data/date_text.h"

namespace game {

std::string DateText::Format(const vd::DateTime& t) {
  char buffer[32];
  return std::string(t.Format(buffer));
}

bool DateText::Parse(std::string_view text, vd::DateTime& out) {
  vd::DateTime t;
  if (vd::DateTime::Parse(text, t) != vd::DateTime::TextFault::None) return false;
  out = t;
  return true;
}

}  // namespace game
