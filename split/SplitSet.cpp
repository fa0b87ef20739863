#include "split/SplitSet.h"
namespace kelbrin {
QString BasePath(const QString&, const QString&) { return {}; }
QString PieceName(const QString&, int) { return {}; }
QString DescriptorName(const QString&) { return {}; }
QString MakeTempName() { return {}; }
bool WriteDescriptor(Dialogs&, const QString&, const QString&, const QString&, int) { return false; }
}
