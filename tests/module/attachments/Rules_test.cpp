// The attachment rules without widgets: size texts, names, folders, the
// address form, permissions, operating states, statements and local names.

#include <gtest/gtest.h>

#include "module/attachments/AttachmentRules.h"
#include "module/attachments/AttachmentStatements.h"
#include "module/attachments/LocalFiles.h"

using namespace otc::attachments;

namespace {

// Pins down the attachment helpers as plain functions: they are called with literal values and
// their results compared, with no window, database or server involved. Rules with many cases sit
// in tables, so a new case is one more row, and the value streamed after the check names the row
// that failed. SQL is compared as text and not executed. The tests share no state, so their order
// doesn't matter.
TEST(AttachmentRules, SizeTexts) {
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {{0, "0字节"},         {1023, "1023字节"},
                 {1024, "1Kb"},        {1536, "1.5Kb"},
                 {1100, "1.07Kb"},     {1048575, "1023.99Kb"},
                 {1048576, "1Mb"},     {1073741823, "1023.99Mb"},
                 {1073741824, "1Gb"},  {5LL * 1073741824 + 1, "5Gb"},
                 {1610612736, "1.5Gb"}};
    // Fractions are cut off after two places, not rounded, and trailing zeros go: 1100 / 1024 =
    // 1.074 gives 1.07Kb, 1048575 / 1024 = 1023.999 stays 1023.99Kb instead of becoming 1024Kb,
    // and 1536 gives 1.5Kb.
    for (const auto& c : cases) EXPECT_EQ(sizeText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

TEST(AttachmentRules, ServerAddressAndUploadFolder) {
    // An IPv6 address has colons of its own, so brackets keep the port apart from it.
    EXPECT_EQ(serverAddressText(QStringLiteral("fe80::1"), 111), QStringLiteral("[fe80::1]:111"));
    EXPECT_EQ(serverAddressText(QStringLiteral(" files.example "), 22), QStringLiteral("files.example:22"));
    EXPECT_EQ(serverAddressText(QStringLiteral("10.1.2.3"), 111), QStringLiteral("10.1.2.3:111"));

    // The root folder already ends in a slash, so joining must not double it; below, /data with
    // and without its last slash gives the same folder.
    EXPECT_EQ(uploadFolder("/", "1", "20240105", "1001"), QStringLiteral("/1/20240105/1001/"));
    EXPECT_EQ(uploadFolder("/data", "1", "20240105", "1001"), QStringLiteral("/data/1/20240105/1001/"));
    EXPECT_EQ(uploadFolder("/data/", "1", "20240105", "1001"), QStringLiteral("/data/1/20240105/1001/"));
}

TEST(AttachmentRules, NamesAndTheirDefaults) {
    for (const char* bad : {"a:b", "a/b", "a\\b", "a|b", "a\"b", "a*b", "a?b", "<a>"})
        EXPECT_TRUE(nameHasForbiddenCharacter(QString::fromUtf8(bad))) << bad;
    // A tab passes here although it is a control character; only the listed punctuation is refused
    // in names.
    for (const char* good : {"合同 正本", "term sheet (v2)", "a\tb", "名称.pdf"})
        EXPECT_FALSE(nameHasForbiddenCharacter(QString::fromUtf8(good))) << good;

    EXPECT_EQ(fileExtension("/tmp/a.b/report.PDF"), QStringLiteral(".PDF"));
    // The dot in the folder a.b must not count: the extension comes from the last path part alone.
    EXPECT_EQ(fileExtension("/tmp/a.b/README"), QString());
    // A doubled extension goes completely, giving a and not a.pdf.
    EXPECT_EQ(defaultAttachmentName("/x/a.pdf.pdf"), QStringLiteral("a"));
    EXPECT_EQ(defaultAttachmentName("/x/README"), QStringLiteral("README"));
}

TEST(AttachmentRules, WhoMayChangeARow) {
    const struct {
        int mode;
        const char* group;
        const char* adder;
        bool allowed;
    } cases[] = {
        {1, "b_20261222_7", "2", false},  // a contract's group: only the adder
        {1, "b_20261222_7", "1", true},  {1, "1_x", "2", true}, {1, "0_tmp", "2", true},
        {1, "3_x", "2", false},          {2, "3_x", "2", true}, {2, "1_x", "2", false},
        {2, "0_tmp", "2", true},         {7, "b_x", "2", true}, {1, "", "2", false},
    };
    // The last argument is the acting operator, 1. In mode 1 a b_ group depends on who added the
    // row, while in mode 7 the same kind of group passes for another adder. An empty group is
    // refused.
    for (const auto& c : cases)
        EXPECT_EQ(mayChangeRow(c.mode, c.group, c.adder, "1"), c.allowed) << c.mode << " " << c.group;
}

TEST(AttachmentRules, OperatingStates) {
    // Packs the seven flags into one string of 0 and 1, so that a failure shows the whole state at
    // once; the digits follow the order noted below.
    auto on = [](const ListActions& a) {
        return QString("%1%2%3%4%5%6%7")
            .arg(a.addButton)
            .arg(a.addMenu)
            .arg(a.modify)
            .arg(a.remove)
            .arg(a.download)
            .arg(a.open)
            .arg(a.invalidate);
    };
    // add button, add item, modify, delete, download, open, invalidate
    EXPECT_EQ(on(actionsForState(1, true, true)), "0000010");
    EXPECT_EQ(on(actionsForState(1, false, true)), "0000000");
    EXPECT_EQ(on(actionsForState(5, true, false)), "1000010");
    // This and the next check differ only in the second argument: without it just the two ways of
    // adding remain, with it all seven actions are on.
    EXPECT_EQ(on(actionsForState(2, false, false)), "1100000");
    EXPECT_EQ(on(actionsForState(2, true, false)), "1111111");
    EXPECT_EQ(on(actionsForState(3, true, false)), "0011111");
    EXPECT_EQ(on(actionsForState(4, false, true)), "1100000");
    EXPECT_EQ(on(actionsForState(0, true, true)), "0000000");
}

TEST(AttachmentStatements, GroupsBecomeOneLiteralEach) {
    // Comparing only the end of the statement leaves its column list free to change.
    const QString base = QStringLiteral(" where   L_MODULE_ID = 1");
    EXPECT_TRUE(sql::listStatement("1", "", "").endsWith(base));
    EXPECT_TRUE(sql::listStatement("1", "b_1", "").endsWith(base + " and   S_GROUP_ID in ('b_1')"));
    EXPECT_TRUE(sql::listStatement("1", "", "a,b").endsWith(base + " and   S_GROUP_ID in ('a','b')"));
    // The single group comes after those of the comma list, whatever the argument order.
    EXPECT_TRUE(sql::listStatement("1", "c", "a,b").endsWith(base + " and   S_GROUP_ID in ('a','b','c')"));
    // A quote inside a group stays inside its literal.
    EXPECT_TRUE(sql::listStatement("1", "x') or (1=1", "").endsWith(" S_GROUP_ID in ('x'') or (1=1')"));
    // A module id that is no number becomes null, and since a comparison with null is not true in
    // SQL, the statement finds no rows.
    EXPECT_TRUE(sql::listStatement("1 or 1=1", "", "").endsWith(" L_MODULE_ID = null"));
}

TEST(LocalFiles, NamesFromTheDatabaseStayInTheirFolder) {
    const struct {
        const char* name;
        const char* extension;
        const char* file;
    } cases[] = {
        {"合同 正本", ".pdf", "合同 正本.pdf"},
        {"../../etc/passwd", ".txt", ".._.._etc_passwd.txt"},
        {"..", ".txt", "GUID.txt"},
        {"", ".txt", "GUID.txt"},
        {"a\\b\nc", ".doc", "a_b_c.doc"},
        {"report", "/../../x", "report"},
        {"report", ".pdf/../x", "report"},
        {"report", ".tar.gz", "report"},
        {"report", "pdf", "report"},
    };
    // Separators and line breaks turn into underscores, a name that is empty or only dots gives
    // way to the fallback, and an extension that isn't one dot and a plain word is dropped: report
    // with .tar.gz stays report.
    for (const auto& c : cases)
        EXPECT_EQ(safeFileName(QString::fromUtf8(c.name), QString::fromUtf8(c.extension), "GUID"),
                  QString::fromUtf8(c.file))
            << c.name << " " << c.extension;

    EXPECT_TRUE(isOwnServerPath("/1/20240105/1001/", "6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    EXPECT_TRUE(isOwnServerPath("/data/1/20240105/1001/", "x"));
    // The first element spells out std::pair because the element type can't be deduced from bare
    // braces.
    for (const auto& [folder, file] : {std::pair{"/1/../../etc/", "passwd"},
                                       {"/1/", "../x"},
                                       {"/1/", ".."},
                                       {"/1/./", "x"},
                                       {"/1\\..\\", "x"},
                                       {"/1/", ""}})
        EXPECT_FALSE(isOwnServerPath(folder, file)) << folder << " " << file;
}

}  // namespace
