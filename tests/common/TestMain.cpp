// Every test executable runs inside one QApplication on Qt's offscreen platform,
// so widget tests press real buttons without a display. --otc-engine=postgresql
// runs its database tests on the test server (common/PgTestServer.h).
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // ctest runs the database and back-end tests a second time on the server.
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--otc-engine=postgresql") qputenv("OTC_TEST_ENGINE", "postgresql");
    return RUN_ALL_TESTS();
}
