#include "base/AppRoutes.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

// A screen that asks for a change before the application has installed its routes gets a clear log line and
// nothing else: no crash, no half-made scene, no save.
TEST(AppRoutesTest, WithoutRoutesAChangeOfScreenIsLoggedAndNotMade) {
    AppRoutes::Install({});
    LogCapture logs;
    AppRoutes::EnterFishing("image/Background_001.jpg", 2);
    AppRoutes::EnterLocationSelect();
    AppRoutes::Finish();
    EXPECT_EQ(logs.lines, (std::vector<std::string>{"AppRoutes: no route to the fishing scene",
                                                    "AppRoutes: no route to the location select scene"}));
}
