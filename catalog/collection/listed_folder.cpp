/*
 * Defines the interface's virtual destructor once, outside the header.
 */
#include "catalog/collection/listed_folder.h"

namespace vdz {

ListedFolder::~ListedFolder() = default;

}  // namespace vdz
