// DOS wildcards as the user types them in a list's targets: '*' any run of
// characters, '?' one character, compared ignoring case; "*.*" matches every
// name, with or without a dot, and a trailing ".*" also matches a name without
// an extension.
#pragma once

#include <QString>

namespace kelbrin {

bool HasWildcard(const QString& pattern);
bool DosWildcardMatch(const QString& pattern, const QString& name);

}  // namespace kelbrin
