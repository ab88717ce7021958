/*
 * Checks the permission table from two sides: which security levels allow each item, and how
 * running acquisition or being a network client takes further items away. The levels in
 * kLevelCases are written out by hand, so a changed row in the table fails with the item's name
 * and level. The condition tests take allowed() as their baseline and list just the differences
 * from it, so they say nothing about whether the levels themselves are right.
 */
#include "monitor/Permissions.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace varnek {
namespace {

using S = SecuredItem;

// The levels at which each item is allowed, as a string of four flags for levels 0..3.
struct LevelCase {
    SecuredItem item;
    // Indexed by level: "nnyy" is refused at 0 and 1 and allowed at 2 and 3.
    const char* levels;
};

// HasOneRowPerItem compares the length of this list with the table's, so an item added to the
// table alone fails there.
constexpr LevelCase kLevelCases[] = {
    {S::AcquisitionSwitch, "yyyy"}, {S::LimitCheckSwitch, "yyyy"},  {S::RelaysSwitch, "yyyy"},
    {S::FileExit, "yyyy"},          {S::FilePrint, "yyyy"},         {S::ViewMenu, "yyyy"},
    {S::HelpMenu, "yyyy"},          {S::LevelButtons, "yyyy"},      {S::SnapshotStore, "yyyy"},
    {S::PeakHoldButtons, "nyyy"},   {S::SlideGauges, "nyyy"},       {S::FileOpenProject, "nnyy"},
    {S::FileSaveAs, "nnyy"},        {S::FileOverlapData, "nnyy"},   {S::FileRecentProjects, "nnyy"},
    {S::PlotsMenu, "nnyy"},         {S::ReportsMenu, "nnyy"},       {S::ReportsStatistical, "nnyy"},
    {S::ReportsAlarmLog, "nnyy"},   {S::SaveAlarmLog, "nnyy"},      {S::FileNewProject, "nnny"},
    {S::FileEraseHistory, "nnny"},  {S::EditMenu, "nnny"},          {S::SecurityMenu, "nnny"},
    {S::ContinuousStore, "nnny"},   {S::LimitPointers, "nnny"},     {S::SaveStatisticsReport, "nnny"},
    {S::GenerateLimits, "nnny"},    {S::ManualOutputPulse, "nnny"}, {S::ConnectToServer, "nnny"},
};

TEST(PermissionTable, EachItemIsAllowedFromItsLevelUp) {
    for (const LevelCase& c : kLevelCases) {
        const std::string name(permissionRow(c.item).name);
        for (int level = 0; level <= 3; ++level)
            EXPECT_EQ(allowed(c.item, level), c.levels[level] == 'y') << name << " at level " << level;
        // Levels outside 0..3 must be refused even for the "yyyy" items.
        EXPECT_FALSE(allowed(c.item, -1)) << name;
        EXPECT_FALSE(allowed(c.item, 4)) << name;
    }
}

TEST(PermissionTable, HasOneRowPerItem) {
    std::set<SecuredItem> seen;
    for (const PermissionRow& row : kPermissionTable)
        EXPECT_TRUE(seen.insert(row.item).second) << row.name << " appears twice";
    // Counts the items from the last enumerator, which holds while the values run from 0 without
    // gaps and ConnectToServer stays last.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(S::ConnectToServer) + 1);
    EXPECT_EQ(std::size(kLevelCases), kPermissionTable.size());
}

// Controls enabled in a given condition, compared with what the level alone allows.
struct ConditionCase {
    const char* name;
    // Braced below as {level, acquisition on, network client}.
    PermissionContext context;
    std::set<SecuredItem> disabledBeyondLevel; // allowed by level, disabled by the condition
    std::set<SecuredItem> enabledHere;         // spot checks that must stay enabled
};

TEST(PermissionTable, AcquisitionAndNetworkClientNarrowWhatTheLevelAllows) {
    const ConditionCase cases[] = {
        {"manager, acquisition off",
         {3, false, false},
         {S::SnapshotStore, S::ContinuousStore},
         {S::FileNewProject, S::FileOpenProject, S::FileEraseHistory, S::FileRecentProjects}},
        {"manager, acquisition on",
         {3, true, false},
         {S::FileNewProject, S::FileOpenProject, S::FileEraseHistory, S::FileRecentProjects},
         {S::SnapshotStore, S::ContinuousStore, S::FileSaveAs, S::EditMenu}},
        {"manager, network client",
         {3, false, true},
         {S::SnapshotStore, S::ContinuousStore, S::SecurityMenu, S::FileNewProject, S::FileOpenProject,
          S::FileSaveAs, S::FileOverlapData, S::ReportsStatistical, S::ReportsAlarmLog},
         {S::ReportsMenu, S::PlotsMenu, S::EditMenu, S::FileEraseHistory, S::FileRecentProjects}},
        // Switching acquisition on at level 2 enables snapshot storage but not continuous storage.
        {"technician, acquisition on",
         {2, true, false},
         {S::FileOpenProject, S::FileRecentProjects},
         {S::SnapshotStore, S::FileSaveAs, S::ReportsMenu}},
        {"operator, acquisition on", {0, true, false}, {}, {S::SnapshotStore, S::AcquisitionSwitch}},
    };
    for (const ConditionCase& c : cases) {
        for (const PermissionRow& row : kPermissionTable) {
            const bool byLevel = allowed(row.item, c.context.level);
            // An item missing from the set must match its level exactly, so an unexpected
            // restriction fails as surely as a forgotten one.
            const bool expected = byLevel && !c.disabledBeyondLevel.contains(row.item);
            EXPECT_EQ(enabled(row.item, c.context), expected) << c.name << ": " << row.name;
        }
        // Checked without the baseline: if the level wrongly refused one of these, both sides
        // above would agree on false and the loop would pass.
        for (SecuredItem item : c.enabledHere)
            EXPECT_TRUE(enabled(item, c.context)) << c.name << ": " << permissionRow(item).name;
    }
}

TEST(PermissionTable, ContinuousStorageNeedsTheManagerEvenWithAcquisitionOn) {
    for (int level = 0; level <= 2; ++level)
        EXPECT_FALSE(enabled(S::ContinuousStore, {level, true, false})) << level;
    // The context differs from those above in the level alone, so the level is what refused them.
    EXPECT_TRUE(enabled(S::ContinuousStore, {3, true, false}));
}

TEST(PermissionTable, OutOfRangeLevelEnablesNothing) {
    for (const PermissionRow& row : kPermissionTable) {
        // Acquisition is on in one context and off in the other, because each state disables some
        // items by itself: SnapshotStore when off, FileNewProject when on. Each of them thus meets
        // a context where the level has to refuse it.
        EXPECT_FALSE(enabled(row.item, {-1, true, false})) << row.name;
        EXPECT_FALSE(enabled(row.item, {4, false, false})) << row.name;
    }
}

} // namespace
} // namespace varnek
