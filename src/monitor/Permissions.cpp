/*
 * Decides whether a control may be used by finding its item in the permission table: by level
 * alone, or with the acquisition switch and network role added.
 */
#include "monitor/Permissions.h"

#include <algorithm>
#include <stdexcept>

namespace varnek {

const PermissionRow& permissionRow(SecuredItem item) {
    const auto it = std::ranges::find(kPermissionTable, item, &PermissionRow::item);
    // Reached when an enumerator has no row, so a new item needs both.
    if (it == kPermissionTable.end())
        throw std::out_of_range("No permission row for this item");
    return *it;
}

bool allowed(SecuredItem item, int level) {
    // A level of 4 is refused, not treated as manager.
    if (level < kLowestSecurityLevel || level > kManagerLevel)
        return false;
    return level >= permissionRow(item).minimumLevel;
}

bool enabled(SecuredItem item, const PermissionContext& context) {
    const PermissionRow& row = permissionRow(item);
    if (!allowed(item, context.level))
        return false;
    if (row.acquisition == AcquisitionNeed::On && !context.acquisitionOn)
        return false;
    if (row.acquisition == AcquisitionNeed::Off && context.acquisitionOn)
        return false;
    return !(row.offForNetworkClient && context.networkClient);
}

} // namespace varnek
