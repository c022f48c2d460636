// The SQLite wrapper's codes: an error at a step is never taken for the end
// of the rows or for success.
#include "platform/os/sqlite_database.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

namespace vdz {
namespace {

TEST(SqliteDatabase, AFailedStepReportsItsCodeNotSuccess)
{
    test::TempDir dir;
    int code = 0;
    std::string error;
    const std::unique_ptr<SqliteDatabase> db =
        SqliteDatabase::open(dir / "t.sqlite", SqliteDatabase::Mode::ReadWriteCreate, code, error);
    ASSERT_TRUE(db) << error;
    ASSERT_EQ(db->exec("CREATE TABLE t (name TEXT PRIMARY KEY NOT NULL); INSERT INTO t VALUES ('a');"),
              SqliteDatabase::kOk);

    const std::unique_ptr<SqliteDatabase::Statement> insert = db->prepare("INSERT INTO t VALUES (?1)");
    ASSERT_TRUE(insert);
    insert->bind(1, std::string_view("a"));
    EXPECT_FALSE(insert->step());
    EXPECT_EQ(insert->code(), SqliteDatabase::kConstraint);
    EXPECT_EQ(db->lastCode(), SqliteDatabase::kConstraint);

    insert->reset();
    insert->bind(1, std::string_view("b"));
    EXPECT_FALSE(insert->step());
    EXPECT_EQ(insert->code(), SqliteDatabase::kOk);
    EXPECT_EQ(db->queryText("SELECT count(*) FROM t"), "2");
}

}  // namespace
}  // namespace vdz
