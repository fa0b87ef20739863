#include "engine/CallArchiver.h"

namespace kelbrin {

bool CallArchiver(AppState&, const QString&)
{
    return false;
}

}  // namespace kelbrin
