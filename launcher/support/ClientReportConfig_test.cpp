// The client report table: one report per row, the later of two rows with one id, nothing before loading.
#include "launcher/support/ClientReportConfig.h"

#include <gtest/gtest.h>

#include "testing/TestPlayer.h"

using Travok::Modules::Update::ClientReportConfig;

namespace {

// Feeds OnLoaded directly, so the table's rules are tested without the resource facade. The steps
// share one table, so their order matters.
TEST(ClientReportConfig, Table) {
    Testing::TestPlayer player;
    EXPECT_FALSE(ClientReportConfig::GetReportConfig(1010)) << "a request before loading gets no row";
    ClientReportConfig::OnLoaded(R"({"ReportConfig": [
        {"event_id": 1010, "loading_type": "boot", "loading_step": "start", "extra_1": "x", "is_key_loading_step": 1},
        {"event_id": 1030, "loading_type": "sdk", "loading_step": "old", "extra_1": "", "is_key_loading_step": 0},
        {"event_id": 1030, "loading_type": "sdk", "loading_step": "new", "extra_1": "", "is_key_loading_step": 1}]})");
    auto first = ClientReportConfig::GetReportConfig(1010);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->loading_step, "start");
    EXPECT_EQ(first->is_key_loading_step, 1);
    EXPECT_FALSE(ClientReportConfig::GetReportConfig(1010)) << "a step is reported at most once per load";
    // Two rows carry id 1030; the map holds one entry per id, so "old" was overwritten while the
    // table was filled.
    auto duplicate = ClientReportConfig::GetReportConfig(1030);
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->loading_step, "new") << "the later row replaces the earlier";

    // A failed load still counts as a load: the table is replaced by an empty one, so IsLoaded is
    // true while no id has a row.
    ClientReportConfig::OnLoaded("{not json");
    EXPECT_TRUE(ClientReportConfig::IsLoaded());
    EXPECT_FALSE(ClientReportConfig::GetReportConfig(1030));
    EXPECT_TRUE(player.Log().Contains("The client report table cannot be read"));
}

}  // namespace
