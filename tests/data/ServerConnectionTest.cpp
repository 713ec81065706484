// The connection through a Firebird server on 127.0.0.1 ("host:/path" locations).
#include "DemoDatabase.h"
#include "TSQLConnection.h"
#include "TSQLQuery.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {
TEST(ServerConnection, OpensThroughTheServerAndReportsAWrongPassword) {
    // Skips rather than fails when FB_SERVER is unset, so runs without a server still pass; once a
    // server is requested, one that does not answer is a hard failure.
    if (!DemoDatabase::serverRequested()) GTEST_SKIP() << "FB_SERVER not set";
    ASSERT_TRUE(DemoDatabase::serverAvailable())
        << "no Firebird server answers on " << std::getenv("FB_SERVER") << ":3050";
    DemoDatabase demo(25, 0, DemoDatabase::Server);
    // The location must be a "host:/path" form under the server's temporary directory, which shows
    // DemoDatabase built it in Server mode.
    ASSERT_NE(demo.database().find(":/var/tmp/impimagenes-fb/"), std::string::npos);

    TSQLConnection c;
    demo.configure(c);
    TSQLQuery q(
        "QRepcliente", &c,
        "select arti_cod, arti_des from articulo where arti_foto is null order by arti_cod");
    q.open();
    EXPECT_TRUE(c.connected());
    int rows = 0;
    while (q.next())
        ++rows;
    EXPECT_EQ(rows, 25 - 2); // articles 9 and 19 have a picture
    c.close();

    // The password is changed only after close; the next open must throw and leave the connection
    // closed.
    c.setParam("password", "equivocada");
    try {
        c.open();
        FAIL() << "opened with a wrong password";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(
            e.what(),
            "SQL Server Error: Your user name and password are not defined. Ask your database "
            "administrator to set up a Firebird login.");
    }
    EXPECT_FALSE(c.connected());
}
} // namespace
