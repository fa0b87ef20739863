#include "lists/Validate.h"

namespace kelbrin {

bool ValidateList(AppState&, bool, ListFocus*) { return false; }

}  // namespace kelbrin
